/*
 * Moves visibility and the log hook together: start claims the single instance and, when enabled,
 * turns both on; each update may flip both or, once the console is disabled, turn both off and
 * drop the buffers. Lines travel from the engine's log through the static logger into the static
 * buffers, and the GUI passes read them back row by row. Under the host, the hosted settings are
 * copied over the scene's own before those are tested, at start and again in each update.
 */
#include "logging/ZQLoggerConsole.hpp"

#include <memory>
#include <string_view>

#include "engine/assets/Resources.hpp"
#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/gui/GUI.hpp"
#include "engine/gui/GUILayout.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "logging/ZQLogger.hpp"

namespace ZQLogging {

namespace {

using engine::GUILayout;

constexpr int kCheckboxSize = 200;

// Built at the first call, so its use does not depend on the order of static initialisation.
const ZQLogger& ConsoleLogger() {
  static const ZQLogger logger("ZQLoggerConsole: ");
  return logger;
}

template <class T>
void CopyIfDiffers(T& field, const T& value) {
  if (field != value) field = value;
}

// Levels not named here, ordinary lines among them, fall through to white.
engine::Color RowColor(engine::LogType type) {
  switch (type) {
    case engine::LogType::Error:
    case engine::LogType::Exception:
      return engine::Color::red();
    case engine::LogType::Warning:
      return engine::Color::yellow();
    default:
      return engine::Color::white();
  }
}

/// The image decoded from the text asset at `path`; none (with a warning) when the asset is
/// missing or its bytes are no image.
engine::TexturePtr DecodeImageAsset(std::string_view path) {
  auto texture = std::make_shared<engine::Texture2D>(kCheckboxSize, kCheckboxSize);
  const auto asset = engine::Resources::LoadText(path);
  if (!asset) {
    ConsoleLogger().LogWarning("no image asset " + std::string(path));
    return nullptr;
  }
  if (!texture->LoadImage(asset->bytes)) {
    ConsoleLogger().LogWarning(std::string(path) + " is not an image");
    return nullptr;
  }
  texture->SetName(std::string(path));
  return texture;
}

// The drag area's height in whole pixels: a twentieth of the screen's width.
int TitleBarPixels() { return engine::Screen::width() / 20; }

}  // namespace

// The height is fixed here: a screen 1080 wide gives 54 pixels, and a later change of resolution
// does not alter it.
ZQLoggerConsole::ZQLoggerConsole()
    : titleBarRect_(0, 0, 10000, static_cast<float>(TitleBarPixels())) {}

void ZQLoggerConsole::BindFields(engine::FieldBinder& b) {
  b.Field("enableConsole", enableConsole);
  b.Field("fontSize", fontSize);
  b.Field("useTimestamp", useTimestamp);
  b.Field("lightweight", lightweight);
  b.Field("toggleKey", toggleKey);
  b.Field("shakeAcceleration", shakeAcceleration);
}

bool ZQLoggerConsole::Init() {
  // Tested before anything else, so a duplicate leaves the settings, the hook and the first
  // console's `Instance` alone.
  if (Instance) {
    engine::Destroy(&sceneObject());
    return false;
  }
  Instance = engine::Ref<ZQLoggerConsole>(this);
  engine::DontDestroyOnLoad(&sceneObject());
  // Has to precede the test of `enableConsole`, which this call may overwrite.
  if (customCodeEnable) TakeHostedSettings();
  if (!enableConsole) {
    SetHooked(false);
    return true;
  }
  SetHooked(true);
  visible_ = true;
  return true;
}

void ZQLoggerConsole::OnStart() {
  // The images come after Init, so a missing asset costs only the images; a hidden console
  // decodes them when it is first shown.
  if (Init() && visible_) LoadCheckboxImages();
}

void ZQLoggerConsole::LoadCheckboxImages() {
  // Set before decoding, so a missing or bad asset is warned about once and not again in every GUI
  // pass.
  imagesLoaded_ = true;
  checkboxFalseImage = DecodeImageAsset("Image/checkbox_false");
  checkboxTrueImage = DecodeImageAsset("Image/checkbox_true");
  if (auto* renderer = GetComponent<engine::SpriteRenderer>()) {
    renderer->material.mainTexture = checkboxFalseImage;
    renderer->material.mainTexture = checkboxTrueImage;
  }
}

void ZQLoggerConsole::TakeHostedSettings() {
  CopyIfDiffers(enableConsole, ccEnableConsole);
  CopyIfDiffers(fontSize, ccFontSize);
  CopyIfDiffers(useTimestamp, ccUseTimestamp);
  CopyIfDiffers(lightweight, ccLightweightConsole);
  CopyIfDiffers(toggleKey, ccToggleKey);
  CopyIfDiffers(shakeAcceleration, ccShakeAcceleration);
}

// Safe to repeat with the same value. A token of 0 stands for "not registered", so the code relies
// on `AddHandler` handing out non-zero tokens.
void ZQLoggerConsole::SetHooked(bool hooked) {
  // Without this test a second registration would overwrite the first token, and that handler
  // could no longer be removed.
  if (hooked == (logHookToken_ != 0)) return;
  if (hooked) {
    // The lambda captures nothing, so the handler holds no pointer to this component; lines go to
    // the static logger.
    logHookToken_ = engine::Log::AddHandler(
        [](const std::string& message, const std::string& stackTrace, engine::LogType type) {
          ZQLogger::Logger.HandleLog(message, stackTrace, type);
        });
  } else {
    engine::Log::RemoveHandler(logHookToken_);
    logHookToken_ = 0;
  }
}

void ZQLoggerConsole::OnUpdate() {
  // Repeated in each update, so the host can change a setting while the game runs; values set on
  // the component itself are overwritten again.
  if (customCodeEnable) TakeHostedSettings();
  if (enableConsole) {
    const bool keyDown = engine::Input::GetKeyDown(static_cast<engine::KeyCode>(toggleKey));
    // Compares squares and so needs no root: at the default 5, an acceleration of (0, 2, 2) gives
    // 8 and toggles, while a device at rest gives about 1.
    const bool shaken = engine::Input::acceleration().sqrMagnitude() > shakeAcceleration;
    if (keyDown || shaken) {
      visible_ = !visible_;
      SetHooked(visible_);
    }
  } else {
    // Enabling the console again later does not bring it back by itself; it stays hidden until the
    // key or a shake flips this.
    visible_ = false;
    // A disabled console must not go on hearing the log: showing it again would hook twice.
    SetHooked(false);
    // Removes the buffers altogether, unlike `ClearLogs`; `DrawLogs` makes new ones when it needs
    // them.
    logs.reset();
    collapsedLogs.reset();
  }
}

// A duplicate destroyed by `Init` never got a token, so for it this does nothing and the first
// console's hook stays.
void ZQLoggerConsole::OnDestroy() { SetHooked(false); }

void ZQLoggerConsole::OnGui() {
  if (!visible_) return;
  // Covers a console that was hidden at start and has just been toggled on.
  if (!imagesLoaded_) LoadCheckboxImages();
  if (lightweight) {
    DrawLogs();
    return;
  }
  const auto width = static_cast<float>(engine::Screen::width());
  const auto height = static_cast<float>(engine::Screen::height());
  // The position is set on the first pass only, so a dragged window stays where it was put; later
  // passes recompute just its size.
  if (!windowPlaced_) {
    windowPlaced_ = true;
    windowRect_ = {static_cast<float>(margin), static_cast<float>(margin), width - 2 * margin,
                   height - 2 * margin};
  }
  const bool half = windowSize_ == WindowSize::HalfSize;
  // Half sizes are whole pixels, as the screen's own figures are.
  const int halfScreenWidth = engine::Screen::width() / 2;
  const int halfScreenHeight = engine::Screen::height() / 2;
  // Portrait halves the height, landscape the width. A strip of a fifteenth of the window's longer
  // side is left free, except in half-size portrait. In landscape at 1920 x 1080, full size, the
  // width is 1880, the strip 125.3 and the height 1080 - 40 - 125.3 = 914.7.
  if (width < height) {
    bannerSpace_ = windowRect_.height / 15;
    windowRect_.height = half ? static_cast<float>(halfScreenHeight - 2 * margin)
                              : height - 2 * margin - bannerSpace_;
  } else {
    bannerSpace_ = windowRect_.width / 15;
    windowRect_.width = (half ? static_cast<float>(halfScreenWidth) : width) - 2 * margin;
    windowRect_.height = height - 2 * margin - bannerSpace_;
  }
  // The returned rectangle carries any drag, so it must be stored for the move to last until the
  // next pass.
  windowRect_ = engine::GUI::Window(
      windowID, windowRect_, [this](int id) { ConsoleWindow(id); }, windowTitle);
}

void ZQLoggerConsole::ConsoleWindow(int /*windowId*/) {
  if (!visible_) return;
  DrawLogs();
  DrawControls();
  engine::GUI::DragWindow(titleBarRect_);
}

void ZQLoggerConsole::DrawControls() {
  engine::GUI::contentColor = engine::Color::white();
  // Button height, and the size of the square size toggle, follow the window's width: 1880 gives
  // 125.3 pixels and a font size of 62.
  const float h = windowRect_.width / 15;
  // A copy of the skin's style, so the font size set below does not spread to other buttons.
  if (!buttonStyle_) buttonStyle_ = engine::GUI::Skin().button;
  buttonStyle_->fontSize = static_cast<int>(h * 0.5f);
  const auto& style = *buttonStyle_;

  GUILayout::BeginHorizontal();
  const bool full = windowSize_ == WindowSize::FullScreen;
  const bool wantFull =
      GUILayout::Toggle(full, full ? "FS" : "1/2", style,
                        {GUILayout::ExpandWidth(false), GUILayout::MinHeight(h),
                         GUILayout::MaxHeight(h), GUILayout::MinWidth(h), GUILayout::MaxWidth(h)});
  if (wantFull != full) windowSize_ = wantFull ? WindowSize::FullScreen : WindowSize::HalfSize;

  // The image shows the state before this pass's click; a click changes it from the next pass on.
  const engine::GUIContent collapse(" " + collapseLabel.text,
                                    isCollapsed_ ? checkboxTrueImage : checkboxFalseImage,
                                    collapseLabel.tooltip);
  isCollapsed_ = GUILayout::Toggle(isCollapsed_, collapse, style,
                                   {GUILayout::ExpandWidth(false), GUILayout::MinHeight(h),
                                    GUILayout::MinWidth(h), GUILayout::MaxHeight(h)});
  showStackTrace_ = GUILayout::Toggle(
      showStackTrace_, stackTraceLabel, style,
      {GUILayout::ExpandWidth(false), GUILayout::MinHeight(h), GUILayout::MaxHeight(h)});
  if (GUILayout::Button(clearLabel, style, {GUILayout::MinHeight(h), GUILayout::MaxHeight(h)})) {
    ClearLogs();
  }
  GUILayout::EndHorizontal();
}

void ZQLoggerConsole::DrawLogs() {
  if (!logs) logs.emplace();
  if (!collapsedLogs) collapsedLogs.emplace();
  // The skin's own label style: its font size is set once, and its colour row by row, so labels
  // drawn after the console in the same pass take the last row's colour.
  auto& label = engine::GUI::Skin().label;
  // Done once per console, so a font size that changes after the first drawing has no effect.
  if (!labelStyleMade_) {
    labelStyleMade_ = true;
    label.fontSize = fontSize;
  }
  const float countSide = windowRect_.width / 20;
  const int lightweightPixels = engine::Screen::width() / 2;
  const auto lightweightWidth = static_cast<float>(lightweightPixels);
  scrollPosition_ = GUILayout::BeginScrollView(scrollPosition_);
  // Nothing in this loop may write to the log: the hook could add the line to the very vector
  // being walked and invalidate the iteration.
  for (const auto& entry : isCollapsed_ ? *collapsedLogs : *logs) {
    label.normal.textColor = RowColor(entry.type);
    // A stack trace takes the place of the whole line, timestamp included. Collapsed rows show no
    // timestamp, as one row stands for several moments. The conditional yields a temporary string,
    // which the reference keeps alive for the row.
    const std::string& text = showStackTrace_                   ? entry.stackTrace
                              : (!isCollapsed_ && useTimestamp) ? entry.timestamp + entry.message
                                                                : entry.message;
    GUILayout::BeginHorizontal();
    if (lightweight) {
      GUILayout::Label(text, label, {GUILayout::Width(lightweightWidth)});
    } else {
      GUILayout::Label(text, label);
    }
    if (isCollapsed_) {
      GUILayout::Box(std::to_string(entry.logCount),
                     {GUILayout::ExpandWidth(false), GUILayout::MinHeight(countSide),
                      GUILayout::MinWidth(countSide)});
    }
    GUILayout::EndHorizontal();
  }
  GUILayout::EndScrollView();
}

void ZQLoggerConsole::ClearLogs() {
  if (logs) logs->clear();
  if (collapsedLogs) collapsedLogs->clear();
}

// The values repeat the initialisers in the header and must be kept in step with them. A live
// console's hook is not removed here, since its token belongs to the object.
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
  checkboxTrueImage.reset();
  checkboxFalseImage.reset();
}

}  // namespace ZQLogging
