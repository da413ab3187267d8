#include "logging/ZQLoggerConsole.hpp"

namespace ZQLogging {

void ZQLoggerConsole::ClearLogs() {
  if (logs) logs->clear();
  if (collapsedLogs) collapsedLogs->clear();
}

void ZQLoggerConsole::ResetStatics() {
  customCodeEnable = false;
  customCodeIsInit = false;
  ccEnableConsole = false;
  ccFontSize = 25;
  ccUseTimestamp = false;
  ccLightweightConsole = false;
  ccToggleKey = 96;
  ccShakeAcceleration = 5;
  logs.reset();
  collapsedLogs.reset();
  Instance.Reset();
}

}  // namespace ZQLogging
