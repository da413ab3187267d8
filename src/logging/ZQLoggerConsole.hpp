#pragma once
// The on-screen log console: a movable window over the game with the recent log lines, coloured
// by level, and a row of controls (full or half size, collapse repeats, stack traces, clear).
// The back-quote key or a shake of the device shows and hides it; while it is visible the
// logger's `HandleLog` hears the engine's log. The buffers are static and filled by the logger;
// the hosted settings are filled by the start-up host, which creates the console last.
//
// Screen rectangles are GUI pixels, origin top-left. One console lives per process: a second one
// destroys its own object; the first survives scene loads. `ResetStatics()` is for fixtures.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/gui/GUIContent.hpp"
#include "engine/gui/GUIStyle.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Texture2D.hpp"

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

  /// The two sizes of the window.
  enum class WindowSize { FullScreen = 0, HalfSize = 1 };

  /// Title of the window.
  static constexpr const char* windowTitle = "ZQLoggerConsole";
  /// Pixels between the window and the screen's edges.
  static constexpr int margin = 20;
  /// Identifier of the window in the GUI.
  static constexpr int windowID = 123456;

  // --- Scene settings ---------------------------------------------------------------------------
  bool enableConsole = false;
  /// Font size of the lines, in pixels; read when the lines are first drawn.
  int fontSize = 25;
  /// Show the lines' timestamps; in the editor the logger also stamps new lines.
  bool useTimestamp = false;
  /// Draw only the list of lines, without the window.
  bool lightweight = false;
  /// Key code that shows and hides the console (the back-quote key).
  int toggleKey = 96;
  /// Squared acceleration, in g², above which a shake toggles the console (every frame above).
  float shakeAcceleration = 5;

  // --- Hosted settings (the start-up host fills them) -------------------------------------------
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

  // --- Shared buffers (the logger fills them) ---------------------------------------------------
  /// Recent lines in arrival order, at most 30; none until first used.
  static inline std::optional<std::vector<Log>> logs;
  /// One entry per distinct (message, stack trace) among the recent lines, at most 30.
  static inline std::optional<std::vector<Log>> collapsedLogs;

  /// The live console, empty when there is none.
  static inline engine::Ref<ZQLoggerConsole> Instance;
  /// 200 x 200 images of the collapse toggle, decoded from the text assets "Image/checkbox_true"
  /// and "Image/checkbox_false" at the start of a visible console, else when it is first shown;
  /// none when an asset is missing or bad.
  static inline engine::TexturePtr checkboxTrueImage;
  static inline engine::TexturePtr checkboxFalseImage;

  /// Contents of the row's buttons: text and tooltip.
  static inline const engine::GUIContent clearLabel{"Clear", nullptr,
                                                    "Clear the contents of the console."};
  static inline const engine::GUIContent stackTraceLabel{"StackTrace", nullptr,
                                                         "Show log stack traces."};
  static inline const engine::GUIContent collapseLabel{"Collapse", nullptr,
                                                       "Hide repeated messages."};

  ZQLoggerConsole();

  void BindFields(engine::FieldBinder& binder) override;

  /// Claims `Instance` (or destroys this duplicate), takes the hosted settings under the host,
  /// and shows the console with its log hook when it is enabled. False for a duplicate.
  bool Init();
  /// Empties both buffers when they exist.
  static void ClearLogs();

  /// Whether the window or list is shown.
  bool visible() const { return visible_; }
  /// Whether the logger's `HandleLog` hears the engine's log now.
  bool hooked() const { return logHookToken_ != 0; }
  WindowSize windowSize() const { return windowSize_; }
  bool isCollapsed() const { return isCollapsed_; }
  bool showStackTrace() const { return showStackTrace_; }
  /// Where the window was last drawn (moved by dragging its title bar); zero before.
  const engine::Rect& windowRect() const { return windowRect_; }
  /// The drag area of the window, window coordinates: 10000 wide, a twentieth of the screen
  /// width at construction high.
  const engine::Rect& titleBarRect() const { return titleBarRect_; }

  /// Back to the process-start state (for test fixtures): hosted settings, buffers, instance,
  /// images.
  static void ResetStatics();

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnGui() override;
  void OnDestroy() override;

 private:
  void LoadCheckboxImages();
  void TakeHostedSettings();
  void SetHooked(bool hooked);
  void ConsoleWindow(int windowId);
  void DrawControls();
  void DrawLogs();

  bool visible_ = false;
  bool isCollapsed_ = false;
  bool showStackTrace_ = false;
  WindowSize windowSize_ = WindowSize::FullScreen;
  engine::Vector2 scrollPosition_;
  engine::Rect windowRect_;
  engine::Rect titleBarRect_;
  bool windowPlaced_ = false;
  float bannerSpace_ = 0;
  bool labelStyleMade_ = false;
  bool imagesLoaded_ = false;  // the checkbox images were decoded (or found missing)
  std::optional<engine::GUIStyle> buttonStyle_;
  int logHookToken_ = 0;
};

}  // namespace ZQLogging
