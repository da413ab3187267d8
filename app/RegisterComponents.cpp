/*
 * Gathers the subsystems' separate registration functions behind one call that keeps no state of
 * its own and only fixes their order.
 */
#include "app/RegisterComponents.hpp"

#include "ads/AdsComponents.hpp"
#include "analytics/AnalyticsComponents.hpp"
#include "config/ConfigComponents.hpp"
#include "controls/ControlsComponents.hpp"
#include "gameplay/GameplayComponents.hpp"
#include "host/HostComponents.hpp"
#include "logging/LoggingComponents.hpp"
#include "screens/ScreensComponents.hpp"

namespace app {

// Has to run before a scene is loaded, because scene files refer to component types by name; main
// calls it once, before it constructs the engine and opens scene 0.
void RegisterComponents() {
  // One call per subsystem, in dependency order.
  ZQLogging::RegisterLoggingComponents();
  ZQConfigsParser::RegisterConfigComponents();
  ZQEvents::RegisterAdsComponents();
  Tallyo::RegisterAnalyticsComponents();
  CustomCode::RegisterHostComponents();
  RegisterScreensComponents();
  RegisterControlsComponents();
  RegisterGameplayComponents();
}

}  // namespace app
