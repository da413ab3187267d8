/*
 * Maps the name "EventManager" to its component type in the engine's component registry.
 */
#include "analytics/AnalyticsComponents.hpp"

#include "analytics/EventManager.hpp"
#include "engine/core/ComponentRegistry.hpp"

namespace Tallyo {

void RegisterAnalyticsComponents() {
  engine::ComponentRegistry::Register<EventManager>("EventManager");
}

}  // namespace Tallyo
