#pragma once

namespace ZQLogging {

/// Registers the logging subsystem's scene components ("ZQLoggerConsole") by type name.
void RegisterLoggingComponents();

}  // namespace ZQLogging
