#pragma once
// Immediate-mode GUI on rectangles, run once per frame in the GUI pass (components' OnGui).
//
// Conventions: rectangles are GUI pixels with the origin at the top-left corner, y down,
// relative to the innermost group, scroll view or window. `GUI::matrix` then maps them to the
// screen (rotations in degrees, clockwise on screen). Nothing is drawn here: every call appends
// an entry to the pass's DrawList (cleared when the pass begins) that a renderer or a test reads.
//
// Pointer: the left mouse button at Input's mouse position (converted to top-left). Controls get
// ids by call order within a pass; the control under the pointer when the button goes down
// becomes active (the first one in call order wins) and keeps the pointer until it is released,
// so a press on one button and a release on another clicks neither. Windows drawn in the last
// pass shield what lies under them: only controls of the topmost window under the pointer react.

#include <functional>
#include <memory>

#include "engine/gui/DrawList.hpp"
#include "engine/gui/GUIContent.hpp"
#include "engine/gui/GUISkin.hpp"
#include "engine/gui/GUIStyle.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/render/Texture2D.hpp"

namespace engine {

class Engine;

/// How DrawTexture fits a texture into a rectangle of another aspect.
enum class ScaleMode {
  /// Fill the rectangle, distorting the image.
  StretchToFill = 0,
  /// Fill the rectangle keeping the aspect; the overflow is cropped (the entry's uv).
  ScaleAndCrop = 1,
  /// The largest centred rectangle of the image's aspect inside the rectangle.
  ScaleToFit = 2,
};

class GUI {
 public:
  /// Applied to every rectangle; identity at the start of each pass.
  static inline Matrix4x4 matrix = Matrix4x4::Identity();
  /// Tints backgrounds and content; white at the start of each pass.
  static inline Color color = Color::white();
  /// Tints backgrounds only.
  static inline Color backgroundColor = Color::white();
  /// Tints text and images only.
  static inline Color contentColor = Color::white();
  /// Disabled controls draw faded and ignore the pointer; true at the start of each pass.
  static inline bool enabled = true;
  /// Lower depth draws on top of higher; recorded per entry. Not reset by the pass.
  static inline int depth = 0;
  /// Set when a control changed its value in this pass (toggles, sliders, scroll views).
  static inline bool changed = false;
  /// The styles used when a call names none; null = the default skin.
  static inline std::shared_ptr<GUISkin> skin;

  /// The current skin (the default one when `skin` is null).
  static GUISkin& Skin();

  static void Box(const Rect& rect, const GUIContent& content);
  static void Box(const Rect& rect, const GUIContent& content, const GUIStyle& style);
  static void Label(const Rect& rect, const GUIContent& content);
  static void Label(const Rect& rect, const GUIContent& content, const GUIStyle& style);
  /// True in the pass in which a press that began on the button is released on it.
  static bool Button(const Rect& rect, const GUIContent& content);
  static bool Button(const Rect& rect, const GUIContent& content, const GUIStyle& style);
  /// True in every pass while a press that began on the button is held on it.
  static bool RepeatButton(const Rect& rect, const GUIContent& content);
  static bool RepeatButton(const Rect& rect, const GUIContent& content, const GUIStyle& style);
  /// Returns the new value: flipped by a click.
  static bool Toggle(const Rect& rect, bool value, const GUIContent& content);
  static bool Toggle(const Rect& rect, bool value, const GUIContent& content,
                     const GUIStyle& style);
  /// `left` at the left end, `right` at the right end (either may be larger); dragging the
  /// thumb or pressing the track moves the value.
  static float HorizontalSlider(const Rect& rect, float value, float left, float right);
  static float HorizontalSlider(const Rect& rect, float value, float left, float right,
                                const GUIStyle& slider, const GUIStyle& thumb);
  /// `top` at the top end, `bottom` at the bottom end.
  static float VerticalSlider(const Rect& rect, float value, float top, float bottom);
  static float VerticalSlider(const Rect& rect, float value, float top, float bottom,
                              const GUIStyle& slider, const GUIStyle& thumb);
  /// A negative width or height mirrors the image. `imageAspect` 0 = the texture's own aspect.
  /// A null texture draws nothing.
  static void DrawTexture(const Rect& rect, const TexturePtr& texture,
                          ScaleMode scaleMode = ScaleMode::StretchToFill, bool alphaBlend = true,
                          float imageAspect = 0.0f);

  /// A movable window: draws its frame and title, runs `func(id)` with rectangles relative to
  /// the window's top-left corner (layout calls fill the window less its style's padding,
  /// which leaves room for the title), and returns the rectangle the
  /// caller must pass next time (moved by DragWindow). `rect` ignores enclosing groups.
  static Rect Window(int id, const Rect& rect, const std::function<void(int)>& func,
                     const GUIContent& title);
  static Rect Window(int id, const Rect& rect, const std::function<void(int)>& func,
                     const GUIContent& title, const GUIStyle& style);
  /// Inside a window function: pressing in `dragRect` (window coordinates) and moving drags
  /// the window.
  static void DragWindow(const Rect& dragRect);
  /// The whole window is the drag area.
  static void DragWindow();
  /// Draws the window above the others from the next pass on.
  static void BringWindowToFront(int id);

  /// Content in `viewRect` coordinates, scrolled by the returned position (pixels, clamped to
  /// the content) and clipped to `rect` less its scrollbars. The position moves by dragging
  /// inside the view (where no control took the press) and by the mouse wheel.
  static Vector2 BeginScrollView(const Rect& rect, Vector2 scrollPosition, const Rect& viewRect,
                                 bool alwaysShowHorizontal = false,
                                 bool alwaysShowVertical = false);
  static void EndScrollView();
  /// Rectangles inside are relative to `rect`, and clipped to it.
  static void BeginGroup(const Rect& rect);
  static void EndGroup();

  /// matrix = rotation by `angle` degrees (clockwise on screen) about `pivot` (GUI
  /// coordinates of the current group) * matrix.
  static void RotateAroundPivot(float angle, Vector2 pivot);
  /// matrix = scale about `pivot` * matrix; a negative x mirrors left to right.
  static void ScaleAroundPivot(Vector2 scale, Vector2 pivot);

  /// Pointer position in GUI coordinates of the screen (top-left origin, no matrix).
  static Vector2 mousePosition();
  /// Id of the control that holds the pointer, 0 = none.
  static int hotControl();
  /// True between the pass's begin and end.
  static bool inPass();

  /// The pass: resets ids, matrix, colours, `enabled`, `changed` and clears the draw list.
  static void BeginPass();
  /// Closes open groups and layouts, puts windows above the rest (by focus) and sorts by depth.
  static void EndPass();
  /// What the last (or current) pass drew. Transient: valid until the next pass begins.
  static const DrawList& drawList();
  /// Forgets windows, active controls, layout records and the skin; for fixtures.
  static void Reset();

 private:
  friend class GUILayout;
};

/// Makes `engine` run the GUI pass around its components' OnGui. Call once per engine.
void InstallGui(Engine& engine);

}  // namespace engine
