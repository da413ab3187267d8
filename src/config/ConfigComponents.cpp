/*
 * Links the component's type to the text name by which scene files can refer to it.
 */
#include "config/ConfigComponents.hpp"

#include "config/ZQParseJsonConfig.hpp"
#include "engine/core/ComponentRegistry.hpp"

namespace ZQConfigsParser {

void RegisterConfigComponents() {
  engine::ComponentRegistry::Register<ZQParseJsonConfig>("ZQParseJsonConfig");
}

}  // namespace ZQConfigsParser
