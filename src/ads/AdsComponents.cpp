/*
 * Makes the plug-in's component available to scene files by its name.
 */
#include "ads/AdsComponents.hpp"

#include "ads/ZQEvents.hpp"
#include "engine/core/ComponentRegistry.hpp"

namespace ZQEvents {

void RegisterAdsComponents() { engine::ComponentRegistry::Register<ZQEvents>("ZQEvents"); }

}  // namespace ZQEvents
