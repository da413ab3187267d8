#include "host/CustomQualitySetup.hpp"

namespace CustomQualitySetup {

void CustomQualitySetup::ResetStatics() {
  ccCustomMode = false;
  customCodeEnable = false;
}

}  // namespace CustomQualitySetup
