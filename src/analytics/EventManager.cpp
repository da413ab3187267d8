#include "analytics/EventManager.hpp"

namespace Tallyo {

void EventManager::ResetStatics() {
  customCodeEnable = false;
  ccDebugMode = false;
  ccDebugMenu = false;
}

}  // namespace Tallyo
