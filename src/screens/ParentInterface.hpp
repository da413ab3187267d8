#pragma once
// Base component of every immediate-mode screen (main menu, in-game HUD, example screen). It
// keeps the screen's `Mode`, lays out a fixed set of named rectangles from the shared unit
// button size (Interface), mutes the scene's sound sources when sound effects are off, draws
// the banner strip and forwards to the shared drawing operations. In debug mode it lays itself
// out again on the frame after the screen size changes.
//
// Rectangles are GUI pixels: origin top-left, y down. Positions from input are bottom-up and
// converted with ConvertCoords.

#include <string>
#include <string_view>

#include "engine/core/Component.hpp"
#include "engine/gui/Font.hpp"
#include "engine/gui/GUIStyle.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/render/Texture2D.hpp"
#include "screens/InterfaceMode.hpp"

class ParentInterface : public engine::Component {
 public:
  // --- Fields, in declaration order ---------------------------------------------------------
  /// This screen's label colour; pushed into Interface's FontColor at start.
  engine::Color UserFontColor = engine::Color::white();
  /// The screen's current mode; subclasses switch on it, the base never changes it.
  InterfaceMode Mode = InterfaceMode::None;
  /// Lay out again after a screen-size change.
  bool DebugMode = true;
  /// The banner strip; set only while a banner is shown.
  engine::Rect bannerRect;
  /// The usable area above the banner strip.
  engine::Rect fullScreen;
  engine::Rect centerButton;
  engine::Rect centerLeftButton;
  engine::Rect centerRightButton;
  engine::Rect leftTopButton;
  engine::Rect rightTopButton;
  engine::Rect leftBottomButton;
  engine::Rect rightBottomButton;
  /// Full-width text band above the middle.
  engine::Rect centerTextRect;
  /// Small text box at the top left.
  engine::Rect leftTextRect;
  /// Small text box at the top centre.
  engine::Rect topTextRect;
  /// Shown in leftTextRect by the HUD; empty = nothing.
  std::string LeftUpText;
  /// Shown in topTextRect by the HUD; empty = nothing.
  std::string CenterText;
  /// Drawn into the banner strip; subclasses load it. Null draws nothing.
  engine::TexturePtr Banner;
  /// (0, 0, W, H) as of the last layout; debug mode only.
  engine::Rect lastScreen;

  ParentInterface();

  /// Scene fields: "UserFontColor", "Mode", "DebugMode", "LeftUpText", "CenterText".
  void BindFields(engine::FieldBinder& binder) override;

  /// The subclass's layout hook; runs after the named rectangles at start and after each re-layout.
  virtual void Init() {}
  /// InitRects then SetSounds.
  void ParentInit();
  /// Computes the named rectangles from the current screen and Interface's unit sizes.
  void InitRects();
  /// With sound effects off, disables every audio source of the scene except the music player's.
  void SetSounds();
  /// Draws Banner stretched into bannerRect while a banner is shown. GUI pass only.
  void DrawBanner();

  // --- Read-through to Interface --------------------------------------------------------------
  float FontCoeff() const;
  engine::Color FontColor() const;
  engine::Color ShadowColor() const;
  float ShadowShift() const;
  const engine::GUIStyle& defaultStyle() const;
  const engine::GUIStyle& TextStyle() const;
  const engine::GUIStyle& ShadowTextStyle() const;
  /// The font asset "Fonts/" + Interface's UserFontName, or null.
  engine::FontPtr userFont() const;

  // --- Named rectangles -----------------------------------------------------------------------
  engine::Rect CenterButton() const { return centerButton; }
  void SetCenterButton(const engine::Rect& r) { centerButton = r; }
  engine::Rect CenterLeftButton() const { return centerLeftButton; }
  void SetCenterLeftButton(const engine::Rect& r) { centerLeftButton = r; }
  engine::Rect CenterRightButton() const { return centerRightButton; }
  void SetCenterRightButton(const engine::Rect& r) { centerRightButton = r; }
  engine::Rect LeftTopButton() const { return leftTopButton; }
  void SetLeftTopButton(const engine::Rect& r) { leftTopButton = r; }
  engine::Rect RightTopButton() const { return rightTopButton; }
  void SetRightTopButton(const engine::Rect& r) { rightTopButton = r; }
  engine::Rect LeftBottomButton() const { return leftBottomButton; }
  void SetLeftBottomButton(const engine::Rect& r) { leftBottomButton = r; }
  engine::Rect RightBottomButton() const { return rightBottomButton; }
  void SetRightBottomButton(const engine::Rect& r) { rightBottomButton = r; }
  engine::Rect CenterTextRect() const { return centerTextRect; }
  void SetCenterTextRect(const engine::Rect& r) { centerTextRect = r; }
  engine::Rect LeftTextRect() const { return leftTextRect; }
  void SetLeftTextRect(const engine::Rect& r) { leftTextRect = r; }
  engine::Rect TopTextRect() const { return topTextRect; }
  void SetTopTextRect(const engine::Rect& r) { topTextRect = r; }

  // --- Drawing forwards (GUI pass only) -------------------------------------------------------
  void ShadowLabel(const engine::Rect& rect, const std::string& text);
  void ShadowLabel(const engine::Rect& rect, const std::string& text, engine::TextAnchor anchor);
  void ShadowLabel(const engine::Rect& rect, const std::string& text, const engine::GUIStyle& style,
                   const engine::GUIStyle& shadow_style);
  bool DrawPartedButton(const engine::Rect& centerRect, const engine::TexturePtr& leftPart,
                        const engine::TexturePtr& rightPart, const engine::TexturePtr& centerPart,
                        const std::string& text, float rightWidth);
  bool RepeatButton(const engine::Rect& rect, const engine::TexturePtr& texture);
  bool Button(const engine::Rect& rect, const engine::TexturePtr& texture, bool onEnd = false);

  // --- Helpers --------------------------------------------------------------------------------
  /// A bottom-up position to GUI coordinates: (x, |H - y|).
  static engine::Vector2 ConvertCoords(engine::Vector2 source);
  /// The mouse position in GUI coordinates.
  static engine::Vector2 GetMouseCoords();
  /// The mouse lies inside bannerRect (always false without a banner).
  bool OnBanner() const;
  /// Some active object of the scene has a name containing `subname` (case-sensitive).
  bool FindObject(std::string_view subname) const;
  /// The first active object, in scene order (depth-first), whose name contains `subname`; null
  /// when none. Transient: do not keep the pointer.
  engine::SceneObject* GetObject(std::string_view subname) const;

 protected:
  /// Shared styles in UserFontColor, InitRects, SetSounds, Init, then the size snapshot.
  void OnStart() override;
  /// Debug mode: after a screen-size change, Interface::Reinit, InitRects, SetSounds, Init.
  void OnUpdate() override;
};
