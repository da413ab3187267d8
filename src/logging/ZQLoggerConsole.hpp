#pragma once
// The on-screen log console: its buffers, which the logger fills, and the hosted settings, which
// the start-up host fills. The console's window and its input handling come later; for now the
// component only carries its scene settings.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/platform/Log.hpp"

namespace ZQLogging {

class ZQLoggerConsole : public engine::Component {
 public:
  /// One console line.
  struct Log {
    /// "[yyyy-MM-dd HH:mm:ss] " or empty.
    std::string timestamp;
    std::string message;
    std::string stackTrace;
    engine::LogType type = engine::LogType::Log;
    /// In `logs` always 1; in `collapsedLogs` the number of equal lines among `logs`.
    int logCount = 1;
  };

  // --- Scene settings ---------------------------------------------------------------------------
  bool enableConsole = false;
  /// Font size of the lines, in pixels.
  int fontSize = 25;
  /// Show the lines' timestamps; in the editor the logger also stamps new lines.
  bool useTimestamp = false;
  /// Draw only the list of lines, without the window.
  bool lightweight = false;
  /// Key code that shows and hides the console (the back-quote key).
  int toggleKey = 96;
  /// Squared acceleration, in g², above which a shake toggles the console.
  float shakeAcceleration = 5;

  // --- Hosted settings (the start-up host fills them)
  // ---------------------------------------------
  /// The start-up host runs.
  static inline bool customCodeEnable = false;
  /// The start-up host has finished its start-up.
  static inline bool customCodeIsInit = false;
  static inline bool ccEnableConsole = false;
  static inline int ccFontSize = 25;
  /// Nothing fills it, so under the host it stays false.
  static inline bool ccUseTimestamp = false;
  /// Nothing fills it, so under the host it stays false.
  static inline bool ccLightweightConsole = false;
  static inline int ccToggleKey = 96;
  static inline float ccShakeAcceleration = 5;

  // --- Shared buffers (the logger fills them)
  // -----------------------------------------------------
  /// Recent lines in arrival order, at most 30; none until first used.
  static inline std::optional<std::vector<Log>> logs;
  /// One entry per distinct (message, stack trace) among the recent lines, at most 30.
  static inline std::optional<std::vector<Log>> collapsedLogs;

  /// The live console, empty when there is none.
  static inline engine::Ref<ZQLoggerConsole> Instance;

  /// Empties both buffers when they exist.
  static void ClearLogs();
  /// Back to the process-start state (for test fixtures): hosted settings, buffers, instance.
  static void ResetStatics();
};

}  // namespace ZQLogging
