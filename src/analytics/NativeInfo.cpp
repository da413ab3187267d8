/*
 * Fills and clears the process-wide identity texts that `NativeBridge` hands out.
 */
#include "analytics/NativeInfo.hpp"

namespace Tallyo {

void NativeInfo::SetParams(std::string _appID, std::string _payment) {
  // Replaces any earlier value, even with an empty one.
  appId = std::move(_appID);
  payment = std::move(_payment);
}

void NativeInfo::ResetStatics() {
  appId.clear();
  statUrl.clear();
  deviceInfo.clear();
  geoInfo.clear();
  appInfo.clear();
  payment.clear();
  ALLOWED_TYPES_OF_PAYMENT.clear();
}

}  // namespace Tallyo
