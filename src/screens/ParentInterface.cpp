/*
 * Derives a screen's named rectangles from the screen size and the shared button size, then lets
 * the subclass add its own layout through Init. OnStart and the debug re-layout follow the same
 * order: shared styles and sizes first, rectangles next, then muting, then Init, since each layout
 * step reads what the earlier ones set. The size snapshot comes last and is what OnUpdate compares
 * against. Drawing and style calls hold no state here and pass straight to Interface.
 */
#include "screens/ParentInterface.hpp"

#include <cmath>
#include <functional>

#include "engine/assets/Resources.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/gui/GUI.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Screen.hpp"
#include "screens/Interface.hpp"
#include "screens/MusicPlayer.hpp"
#include "screens/ScreenSize.hpp"
#include "screens/SoundPlayer.hpp"

namespace {

// Depth-first over the active objects of the scene, roots in scene order; stops when `visit`
// returns true.
engine::SceneObject* FindInScene(const std::function<bool(engine::SceneObject&)>& visit) {
  // Held in a std::function captured by reference so that the lambda can call itself for the
  // children.
  std::function<engine::SceneObject*(engine::SceneObject*)> walk =
      [&](engine::SceneObject* object) -> engine::SceneObject* {
    // Returning here skips the whole subtree, so children of an object about to be destroyed are
    // not visited either.
    if (object == nullptr || !object->activeInHierarchy() || object->destroyPending())
      return nullptr;
    if (visit(*object)) return object;
    for (auto* child : object->children()) {
      if (auto* found = walk(child)) return found;
    }
    return nullptr;
  };
  for (auto* root : engine::Scenes::GetRootObjects()) {
    if (auto* found = walk(root)) return found;
  }
  return nullptr;
}

}  // namespace

ParentInterface::ParentInterface() = default;

void ParentInterface::BindFields(engine::FieldBinder& binder) {
  binder.Field("UserFontColor", UserFontColor);
  binder.Field("Mode", Mode, InterfaceModeNames());
  binder.Field("DebugMode", DebugMode);
  binder.Field("LeftUpText", LeftUpText);
  binder.Field("CenterText", CenterText);
}

void ParentInterface::OnStart() {
  Interface::SetFontColor(UserFontColor);
  InitRects();
  SetSounds();
  Init();
  if (DebugMode) lastScreen = {0.0f, 0.0f, ScreenWidth(), ScreenHeight()};
}

void ParentInterface::OnUpdate() {
  if (DebugMode && (lastScreen.width != ScreenWidth() || lastScreen.height != ScreenHeight())) {
    // Must come before InitRects, which takes its button and banner sizes from Interface.
    Interface::Reinit();
    InitRects();
    SetSounds();
    Init();
    lastScreen = {0.0f, 0.0f, ScreenWidth(), ScreenHeight()};
  }
}

// Leaves out Init and the size snapshot, so a subclass can call it from its own Init without
// recursion.
void ParentInterface::ParentInit() {
  InitRects();
  SetSounds();
}

void ParentInterface::InitRects() {
  const float dx = Interface::defaultButtonSizeX();
  const float dy = Interface::defaultButtonSizeY();
  // Integer halves: an odd screen size puts the centre half a pixel to the left / up.
  const int halfWPixels = engine::Screen::width() / 2;
  const float halfW = static_cast<float>(halfWPixels);
  const int halfHPixels = engine::Screen::height() / 2;
  const float halfH = static_cast<float>(halfHPixels);
  if (Interface::BannerShow) {
    bannerRect = {0.0f, ScreenHeight() - Interface::bannerSizeY(), Interface::bannerSizeX(),
                  Interface::bannerSizeY()};
  }
  // The banner height is subtracted without testing BannerShow, so the space kept free depends on
  // what bannerSizeY returns.
  fullScreen = {0.0f, 0.0f, ScreenWidth(), ScreenHeight() - Interface::bannerSizeY()};
  // Set before its neighbours, which are placed from it with a gap of half a button. With halfW
  // 512 and dx 100 the three start at x = 462, 312 and 612.
  centerButton = {halfW - 0.5f * dx, halfH - 0.5f * dy, dx, dy};
  centerLeftButton = {centerButton.x - dx - 0.5f * dx, centerButton.y, dx, dy};
  centerRightButton = {centerButton.x + centerButton.width + 0.5f * dx, centerButton.y, dx, dy};
  leftTopButton = {10.0f, 10.0f, dx, dy};
  rightTopButton = {ScreenWidth() - dx - 10.0f, 10.0f, dx, dy};
  // Two buttons high, ending a quarter button above the middle: with halfH 384 and dy 100 it runs
  // from 159 to 359.
  centerTextRect = {0.0f, halfH - 2.25f * dy, ScreenWidth(), 2.0f * dy};
  leftTextRect = {0.125f * dx, 0.125f * dy, dx, dy};
  topTextRect = {halfW - 0.125f * dx, 0.125f * dy, dx, dy};
  // The vertical offset uses the width unit: both units are equal here.
  leftBottomButton = {10.0f, fullScreen.height - dx - 10.0f, dx, dy};
  // Measured from fullScreen, not the screen, so the bottom buttons stay above the banner strip.
  // On a 1024x768 screen with a 50 high banner and 100 pixel buttons, y is 718 - 100 - 10 = 608.
  rightBottomButton = {fullScreen.width - dx - 10.0f, fullScreen.height - dx - 10.0f, dx, dy};
}

void ParentInterface::SetSounds() {
  // A source created after this call keeps its state until the next layout calls SetSounds again.
  if (SoundPlayer::Enabled) return;
  // Music keeps playing; nothing here switches the other sources back on.
  for (auto* source : engine::FindObjectsOfType<engine::AudioSource>()) {
    // GetComponent looks on the source's own object, so a source is spared only if a MusicPlayer
    // sits beside it.
    if (source->GetComponent<MusicPlayer>() == nullptr) source->SetEnabled(false);
  }
}

void ParentInterface::DrawBanner() {
  if (Interface::BannerShow) engine::GUI::DrawTexture(bannerRect, Banner);
}

float ParentInterface::FontCoeff() const {
  // FontCoeff is read directly as a variable, so initialization has to come first. The shadow
  // shift and the style getters below keep the same order.
  Interface::EnsureInitialized();
  return Interface::FontCoeff;
}
engine::Color ParentInterface::FontColor() const { return Interface::FontColor(); }
engine::Color ParentInterface::ShadowColor() const { return Interface::ShadowColor(); }
float ParentInterface::ShadowShift() const {
  Interface::EnsureInitialized();
  return Interface::ShadowShift;
}
// Returns a reference to Interface's own style, not a copy, so a later change to the shared style
// shows through it.
const engine::GUIStyle& ParentInterface::defaultStyle() const {
  Interface::EnsureInitialized();
  return Interface::defaultStyle;
}
const engine::GUIStyle& ParentInterface::TextStyle() const {
  Interface::EnsureInitialized();
  return Interface::TextStyle;
}
const engine::GUIStyle& ParentInterface::ShadowTextStyle() const {
  Interface::EnsureInitialized();
  return Interface::ShadowTextStyle;
}

engine::FontPtr ParentInterface::userFont() const {
  Interface::EnsureInitialized();
  // Without a registered font loader the result is null and no load is attempted.
  if (!engine::ResourceLoaders::IsRegistered<engine::Font>()) return nullptr;
  // The cast only drops const and copies no font: a change made through the result reaches every
  // holder of that same object.
  return std::const_pointer_cast<engine::Font>(
      engine::Resources::Load<engine::Font>("Fonts/" + Interface::UserFontName));
}

void ParentInterface::ShadowLabel(const engine::Rect& rect, const std::string& text) {
  Interface::ShadowLabel(rect, text);
}
void ParentInterface::ShadowLabel(const engine::Rect& rect, const std::string& text,
                                  engine::TextAnchor anchor) {
  Interface::ShadowLabel(rect, text, anchor);
}
void ParentInterface::ShadowLabel(const engine::Rect& rect, const std::string& text,
                                  const engine::GUIStyle& style,
                                  const engine::GUIStyle& shadow_style) {
  Interface::ShadowLabel(rect, text, style, shadow_style);
}
bool ParentInterface::DrawPartedButton(const engine::Rect& centerRect,
                                       const engine::TexturePtr& leftPart,
                                       const engine::TexturePtr& rightPart,
                                       const engine::TexturePtr& centerPart,
                                       const std::string& text, float rightWidth) {
  return Interface::DrawPartedButton(centerRect, leftPart, rightPart, centerPart, text, rightWidth);
}
bool ParentInterface::RepeatButton(const engine::Rect& rect, const engine::TexturePtr& texture) {
  return Interface::RepeatButton(rect, texture);
}
bool ParentInterface::Button(const engine::Rect& rect, const engine::TexturePtr& texture,
                             bool onEnd) {
  return Interface::Button(rect, texture, onEnd);
}

engine::Vector2 ParentInterface::ConvertCoords(engine::Vector2 source) {
  // With a height of 768, y = 700 becomes 68. The absolute value folds positions above the top
  // edge back down, so y = 800 gives 32 and not -32.
  return {source.x, std::abs(ScreenHeight() - source.y)};
}

engine::Vector2 ParentInterface::GetMouseCoords() {
  return ConvertCoords(engine::Input::mousePosition());
}

// Both sides are in GUI coordinates here; the raw input position would test the wrong end of the
// screen.
bool ParentInterface::OnBanner() const { return bannerRect.Contains(GetMouseCoords()); }

bool ParentInterface::FindObject(std::string_view subname) const {
  return GetObject(subname) != nullptr;
}

engine::SceneObject* ParentInterface::GetObject(std::string_view subname) const {
  // The scene is walked anew on each call, up to the first match. An empty subname is found in any
  // name, so it gives the first active object.
  return FindInScene([subname](engine::SceneObject& object) {
    return object.name().find(subname) != std::string::npos;
  });
}
