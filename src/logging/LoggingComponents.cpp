/*
 * Makes the console component known to the engine's registry under its type name.
 */
#include "logging/LoggingComponents.hpp"

#include "engine/core/ComponentRegistry.hpp"
#include "logging/ZQLoggerConsole.hpp"

namespace ZQLogging {

void RegisterLoggingComponents() {
  engine::ComponentRegistry::Register<ZQLoggerConsole>("ZQLoggerConsole");
}

}  // namespace ZQLogging
