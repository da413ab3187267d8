/*
 * Runs the GUI pass: BeginPass snapshots the pointer and resets the per-pass state, each control
 * call tests that snapshot, answers at once and appends draw entries, and EndPass drops a finished
 * press and sorts the entries. A rectangle starts local to the innermost group, gains that group's
 * origin, and is then mapped to the screen by GUI::matrix; hit tests go the other way and take the
 * pointer back through the inverse matrix. One GuiState, beside GUI's public statics, carries
 * state between calls. A press is tied to its control by an id counted in call order, so while a
 * press lasts the calls must come in the same order in each pass. Begin and End calls must nest,
 * since they push and pop one shared group stack.
 */
#include "engine/gui/GUI.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "engine/assets/Resources.hpp"
#include "engine/core/Engine.hpp"
#include "engine/gui/GUILayout.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Check.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Screen.hpp"

namespace engine {
namespace {

constexpr float kWheelPixels = 20.0f;  // scroll distance of one wheel step
constexpr float kPi = 3.14159265358979f;

// Filled once by BeginPass and constant for the rest of the pass, so all controls of a pass judge
// the same input.
struct Pointer {
  Vector2 position;  // GUI coordinates, top-left origin, before the matrix
  Vector2 delta;
  bool down = false;
  bool up = false;
  bool held = false;
  Vector2 wheel;
};

// Origin and clip are both kept in absolute coordinates before the matrix, so a nested clip can be
// intersected with its parent's directly.
struct Group {
  Vector2 origin;  // where local (0, 0) lies, before the matrix
  bool hasClip = false;
  Rect clip;  // before the matrix
};

// Kept from pass to pass under the window's id. The rectangle and order of one pass decide in the
// next BeginPass which window is under the pointer.
struct WindowState {
  Rect screenRect;  // after the matrix, as last drawn
  int order = 0;
  // Collected by DragWindow while the window function runs, then added to the returned rectangle
  // and cleared at the end of the same Window call.
  Vector2 pendingMove;
  // Set by Window and cleared by BeginPass, which erases the records that were not drawn in
  // between.
  bool seen = false;
};

struct ScrollFrame {
  int id = 0;
  bool hovered = false;
};

struct GuiState {
  bool inPass = false;
  int nextId = 0;
  // Survives BeginPass, which is how a press spans several passes; 0 means that no control holds
  // the pointer.
  int activeId = 0;
  bool activeSeen = false;
  // Set once the press of this pass has a taker, so controls called later leave it alone.
  bool claimed = false;
  Pointer pointer;
  std::vector<Group> groups;
  std::vector<ScrollFrame> scrolls;
  std::map<int, WindowState> windows;
  int windowOrder = 0;
  int currentWindow = 0;
  int hoveredWindow = 0;
  // Grab offset of the active slider's thumb, pixels along its track.
  float sliderGrab = 0.0f;
  DrawList list;
  std::shared_ptr<GUISkin> defaultSkin;
};

GuiState& S() {
  static GuiState state;
  return state;
}

// Turns a negative size into the same area with a positive one: x 100 and width -40 become x 60
// and width 40. The flags are toggled, not set, so the caller must initialise them.
Rect Normalized(Rect r, bool& flipX, bool& flipY) {
  if (r.width < 0) {
    r.x += r.width;
    r.width = -r.width;
    flipX = !flipX;
  }
  if (r.height < 0) {
    r.y += r.height;
    r.height = -r.height;
    flipY = !flipY;
  }
  return r;
}

Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.xMin(), b.xMin());
  const float y0 = std::max(a.yMin(), b.yMin());
  const float x1 = std::min(a.xMax(), b.xMax());
  const float y1 = std::min(a.yMax(), b.yMax());
  // Clamping at zero makes disjoint rectangles give an empty one: spans 0..10 and 20..30 yield x0
  // = 20, x1 = 10 and width 0 instead of -10.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool IsIdentity(const Matrix4x4& m) { return m == Matrix4x4::Identity(); }

Vector2 Apply(const Matrix4x4& m, Vector2 p) {
  const Vector3 q = m.MultiplyPoint3x4({p.x, p.y, 0.0f});
  return {q.x, q.y};
}

struct Placed {
  Rect rect;
  float rotation = 0.0f;
  bool flipX = false;
  bool flipY = false;
  float scale = 1.0f;  // vertical scale, for font sizes
};

// A rectangle before the matrix -> the screen: centre mapped by the matrix, sides scaled by
// the lengths of the matrix's axes, rotation from its y axis and a mirror when it flips.
Placed Place(Rect abs) {
  Placed out;
  abs = Normalized(abs, out.flipX, out.flipY);
  const Matrix4x4& m = GUI::matrix;
  if (IsIdentity(m)) {
    out.rect = abs;
    return out;
  }
  const float a = m(0, 0), b = m(0, 1), c = m(1, 0), d = m(1, 1);
  // The columns of the 2x2 part are the images of the x and y axes, so their lengths are the two
  // scale factors, whatever the rotation.
  const float sx = std::hypot(a, c);
  const float sy = std::hypot(b, d);
  const Vector2 centre = Apply(m, abs.center());
  out.rect = {centre.x - abs.width * sx / 2, centre.y - abs.height * sy / 2, abs.width * sx,
              abs.height * sy};
  // For a quarter turn b = -1 and d = 0, so atan2(1, 0) gives 90 degrees.
  float rotation = std::atan2(-b, d) * 180.0f / kPi;
  // Rounding in the matrix can leave a tiny angle; snapping it to zero keeps upright rectangles
  // exactly upright.
  if (std::abs(rotation) < 1e-4f) rotation = 0.0f;
  out.rotation = rotation;
  // A negative determinant means the matrix mirrors. One horizontal flip is enough for both
  // directions: a vertical mirror has d = -1, which already came out above as a half turn, and a
  // half turn plus a horizontal flip is a vertical mirror.
  if (a * d - b * c < 0) out.flipX = !out.flipX;
  out.scale = sy;
  return out;
}

// Gives the upright box around the four mapped corners, because a clip is stored as a plain Rect.
// Under rotation it is larger than the area itself: a 100 x 100 square turned by 45 degrees gets a
// box about 141 wide.
Rect BoundsOnScreen(const Rect& abs) {
  const Matrix4x4& m = GUI::matrix;
  if (IsIdentity(m)) return abs;
  const Vector2 p[4] = {Apply(m, {abs.xMin(), abs.yMin()}), Apply(m, {abs.xMax(), abs.yMin()}),
                        Apply(m, {abs.xMin(), abs.yMax()}), Apply(m, {abs.xMax(), abs.yMax()})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const auto& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

// With no group open it returns a fixed group at the origin without a clip, so callers need no
// special case. The reference may point into the groups vector and must not be used after a push
// or pop.
const Group& Top() {
  static const Group screen{};
  return S().groups.empty() ? screen : S().groups.back();
}

Rect ToAbs(const Rect& local) {
  const Vector2 o = Top().origin;
  return {local.x + o.x, local.y + o.y, local.width, local.height};
}

// The pointer in the space of rectangles before the matrix.
Vector2 PointerBeforeMatrix() {
  const Matrix4x4& m = GUI::matrix;
  if (IsIdentity(m)) return S().pointer.position;
  // Moving the pointer back, rather than the rectangles forward, lets hit tests stay plain
  // Contains checks even when the matrix rotates.
  const Matrix4x4 inverse = m.inverse();
  return Apply(inverse, S().pointer.position);
}

// Movement of the pointer in the space before the matrix.
Vector2 PointerDeltaBeforeMatrix() {
  const Matrix4x4& m = GUI::matrix;
  if (IsIdentity(m)) return S().pointer.delta;
  // A movement is a direction, so it is transformed as a vector; the matrix's translation must not
  // be added to it.
  const Vector3 d = m.inverse().MultiplyVector({S().pointer.delta.x, S().pointer.delta.y, 0.0f});
  return {d.x, d.y};
}

// A control reacts when it is enabled, belongs to the window under the pointer and is hit inside
// both its group's clip and its own rectangle. Outside windows currentWindow is 0, which matches
// hoveredWindow only when no window lies under the pointer, so windows shield what is beneath
// them.
bool Hover(const Rect& local) {
  auto& s = S();
  if (!GUI::enabled || s.currentWindow != s.hoveredWindow) return false;
  const Vector2 p = PointerBeforeMatrix();
  const Group& g = Top();
  if (g.hasClip && !g.clip.Contains(p)) return false;
  bool fx = false, fy = false;
  return Normalized(ToAbs(local), fx, fy).Contains(p);
}

// Counts from 1 because 0 stands for no control. A control that is skipped or added shifts the ids
// of those after it.
int NextId() { return ++S().nextId; }

// Takes the pointer when it went down on this control in this pass.
bool Claim(int id, bool hover) {
  auto& s = S();
  // The claimed flag makes the first hovered control in call order win where several overlap.
  if (s.pointer.down && hover && !s.claimed) {
    s.activeId = id;
    s.claimed = true;
    if (s.currentWindow != 0) GUI::BringWindowToFront(s.currentWindow);
  }
  const bool active = s.activeId == id;
  // Tells EndPass that the holder was still drawn; without it the press would be dropped at the
  // end of the pass.
  if (active) s.activeSeen = true;
  return active;
}

void Release(int id) {
  if (S().activeId == id) S().activeId = 0;
}

// One press of the pointer on a control, the same for buttons, toggles, repeat buttons, sliders
// and window drags: taken when the pointer goes down on the control, held while the pointer is
// held, let go when it comes up (the control is still `active` in that pass, so it can react).
struct Press {
  bool hover = false;
  bool active = false;  // the control holds the pointer in this pass
  bool began = false;   // ... and took it in this pass
  bool up = false;      // ... and the pointer came up in this pass
};

Press TrackPress(int id, const Rect& local) {
  auto& s = S();
  Press press;
  press.hover = Hover(local);
  // Must be read before Claim, which may set activeId to this id; otherwise a new press could not
  // be told from a continued one.
  const bool wasActive = s.activeId == id;
  press.active = Claim(id, press.hover);
  press.began = press.active && !wasActive;
  press.up = press.active && s.pointer.up;
  // Runs after active and up are stored, so the caller still sees them in the releasing pass. A
  // button that goes down and up within one pass therefore reports began and up together and still
  // counts as a click. Testing held as well frees the control when no release was reported.
  if (press.active && (s.pointer.up || !s.pointer.held)) Release(id);
  return press;
}

Color Faded(Color c) {
  if (!GUI::enabled) c.a *= 0.5f;
  return c;
}

// Picks the look for drawing. The hover look is withheld while another control holds the pointer,
// so dragging a slider across a button does not light the button up.
const GUIStyleState& StateOf(const GUIStyle& style, bool hover, bool active, bool on) {
  const GUIStyleState& normal = on ? style.onNormal : style.normal;
  const GUIStyleState* chosen = &normal;
  if (active && hover)
    chosen = on ? &style.onActive : &style.active;
  else if (hover && (S().activeId == 0 || active))
    chosen = on ? &style.onHover : &style.hover;
  // A hover or active state without a background is replaced as a whole, so its text colour is
  // dropped too.
  if (!chosen->background) chosen = &normal;
  // A style with no background for its on states falls back to the plain normal state, text colour
  // included.
  if (on && !chosen->background && !style.onNormal.background) return style.normal;
  return *chosen;
}

DrawEntry BaseEntry(DrawKind kind, int id, const Rect& local) {
  const Placed placed = Place(ToAbs(local));
  DrawEntry e;
  e.kind = kind;
  e.id = id;
  e.rect = placed.rect;
  e.rotation = placed.rotation;
  e.flipX = placed.flipX;
  e.flipY = placed.flipY;
  e.depth = GUI::depth;
  e.window = S().currentWindow;
  const Group& g = Top();
  if (g.hasClip) {
    e.hasClip = true;
    // The group's clip is kept before the matrix, while entries hold screen coordinates, so it is
    // converted here.
    e.clip = BoundsOnScreen(g.clip);
  }
  return e;
}

// One entry with the style's background of the chosen state and the content's text.
void DrawStyled(DrawKind kind, int id, const Rect& local, const GUIContent& content,
                const GUIStyle& style, bool hover, bool active, bool on) {
  const GUIStyleState& state = StateOf(style, hover, active, on);
  DrawEntry e = BaseEntry(kind, id, local);
  if (state.background) {
    e.texture = state.background;
    e.textureName = state.background->name();
    e.border = style.border;
  }
  e.tint = Faded(GUI::color * GUI::backgroundColor);
  e.text = content.text;
  // The style's own font comes first, then the skin's, then the built-in default.
  e.font = style.font ? style.font : (GUI::Skin().font ? GUI::Skin().font : Font::Default());
  const Placed placed = Place(ToAbs(local));
  // Text grows with the matrix's vertical scale: size 16 under a scale of 2 is recorded as 32.
  e.fontSize = style.resolvedFontSize() * placed.scale;
  e.fontStyle = style.fontStyle;
  e.alignment = style.alignment;
  e.wordWrap = style.wordWrap;
  e.textColor = Faded(state.textColor * GUI::color * GUI::contentColor);
  if (!content.text.empty()) {
    e.textRect = Place(ToAbs(style.TextRect(local, content))).rect;
  }
  if (style.clipping == TextClipping::Clip) {
    const Rect own = BoundsOnScreen(ToAbs(local));
    // Narrows the group's clip instead of replacing it, so text cannot show outside an enclosing
    // group.
    e.clip = e.hasClip ? Intersect(e.clip, own) : own;
    e.hasClip = true;
  }
  S().list.Add(std::move(e));
  if (content.image) {
    // The image sits at the left of the padded rectangle, or fills it when there is no text.
    Rect inner = style.padding.Remove(local);
    if (!content.text.empty()) {
      // Beside text the image is one line high and keeps its aspect: a 32 x 16 image with line
      // height 20 in a 30 high area becomes 40 x 20, moved down by 5.
      const float h = std::min(inner.height, style.lineHeight());
      const float w = content.image->height() > 0 ? h * static_cast<float>(content.image->width()) /
                                                        static_cast<float>(content.image->height())
                                                  : h;
      inner = {inner.x, inner.y + (inner.height - h) / 2, w, h};
    }
    const Color saved = GUI::color;
    // DrawTexture tints with GUI::color alone, so contentColor is folded into it for this call and
    // the caller's colour is put back afterwards.
    GUI::color = GUI::color * GUI::contentColor;
    GUI::DrawTexture(inner, content.image, ScaleMode::ScaleToFit);
    GUI::color = saved;
    // DrawTexture records a Texture entry with id 0; the entry it just added is relabelled so that
    // it belongs to this control. This relies on the image being non-null, as checked above, since
    // a null texture adds no entry.
    S().list.entries().back().kind = DrawKind::Image;
    S().list.entries().back().id = id;
  }
}

// Maps a value to a thumb position and, while pressed, the pointer back to a value. The thumb
// travels over `range`, the track less the thumb's length: with a track of 200 and a thumb of 20,
// a pointer at 100 that grabbed the thumb 10 from its edge gives t = 90 / 180 = 0.5, which is 5 on
// a scale of 0 to 10.
float SliderImpl(const Rect& rect, float value, float start, float end, const GUIStyle& slider,
                 const GUIStyle& thumb, bool horizontal) {
  auto& s = S();
  const int id = NextId();
  bool fx = false, fy = false;
  const Rect track = Normalized(rect, fx, fy);
  const float along = horizontal ? track.width : track.height;
  // Without a fixed size the thumb is as long as the track is thick, which makes it square.
  float thumbSize = horizontal ? (thumb.fixedWidth > 0 ? thumb.fixedWidth : track.height)
                               : (thumb.fixedHeight > 0 ? thumb.fixedHeight : track.width);
  thumbSize = std::min(thumbSize, along);
  const float range = along - thumbSize;
  const float lo = std::min(start, end), hi = std::max(start, end);
  auto toT = [&](float v) {
    // Works for a reversed scale too, since both differences change sign; equal ends would divide
    // by zero and are put at 0.
    return start == end ? 0.0f : std::clamp((v - start) / (end - start), 0.0f, 1.0f);
  };
  auto thumbRect = [&](float t) {
    return horizontal ? Rect{track.x + t * range, track.y, thumbSize, track.height}
                      : Rect{track.x, track.y + t * range, track.width, thumbSize};
  };
  const Press press = TrackPress(id, track);
  const bool hover = press.hover, active = press.active;
  // The track is in group coordinates, so the group's origin is taken off the pointer as well.
  const Vector2 p = PointerBeforeMatrix() - Top().origin;
  const float pointerAlong = horizontal ? p.x : p.y;
  const float trackStart = horizontal ? track.x : track.y;
  float newValue = std::clamp(value, lo, hi);
  if (press.began) {
    const Rect current = thumbRect(toT(newValue));
    const bool onThumb = current.Contains(p);
    // A press on the thumb remembers where it was grabbed, so the thumb does not jump. A press
    // elsewhere on the track uses half the thumb's length, which centres the thumb under the
    // pointer at once. One shared slot is enough because one control holds the pointer at a time.
    s.sliderGrab = onThumb ? pointerAlong - (horizontal ? current.x : current.y) : thumbSize / 2;
  }
  // When the thumb fills the track there is nowhere to move, and dividing by range would fail, so
  // the value is kept.
  if (active && range > 0) {
    const float t = std::clamp((pointerAlong - s.sliderGrab - trackStart) / range, 0.0f, 1.0f);
    newValue = start + t * (end - start);
  }
  // Also true without a press when the caller's value lay outside the scale and was clamped.
  if (newValue != value) GUI::changed = true;
  DrawStyled(DrawKind::Slider, id, track, {}, slider, hover, active, false);
  DrawStyled(DrawKind::Thumb, id, thumbRect(toT(newValue)), {}, thumb, hover, active, false);
  return newValue;
}

// A scroll bar along `bar` and its thumb: as long as the visible share of the content, placed
// by how far it is scrolled (0..maxScroll).
void DrawScrollbar(int id, const Rect& bar, bool horizontal, float visible, float content,
                   float scroll, float maxScroll, const GUIStyle& barStyle,
                   const GUIStyle& thumbStyle) {
  DrawStyled(DrawKind::Scrollbar, id, bar, {}, barStyle, false, false, false);
  // With 100 of 400 pixels visible on a bar of 100, the thumb is 25 long; scrolled to 150 of 300
  // it starts at 0.5 * 75 = 37.5.
  const float share = content > 0 ? std::min(1.0f, visible / content) : 1.0f;
  const float t = maxScroll > 0 ? scroll / maxScroll : 0.0f;
  const float along = horizontal ? bar.width : bar.height;
  const float thumb = along * share;
  const float offset = (along - thumb) * t;
  const Rect thumbRect = horizontal ? Rect{bar.x + offset, bar.y, thumb, bar.height}
                                    : Rect{bar.x, bar.y + offset, bar.width, thumb};
  DrawStyled(DrawKind::Thumb, id, thumbRect, {}, thumbStyle, false, false, false);
}

}  // namespace

GUISkin& GUI::Skin() {
  if (skin) return *skin;
  // Created on first use and then kept in the state until Reset.
  if (!S().defaultSkin) S().defaultSkin = GUISkin::CreateDefault();
  return *S().defaultSkin;
}

void GUI::Box(const Rect& rect, const GUIContent& content) { Box(rect, content, Skin().box); }
void GUI::Box(const Rect& rect, const GUIContent& content, const GUIStyle& style) {
  // Boxes and labels draw with id 0 and take none from the counter, so adding one does not shift
  // the ids of the controls after it.
  DrawStyled(DrawKind::Box, 0, rect, content, style, false, false, false);
}

void GUI::Label(const Rect& rect, const GUIContent& content) { Label(rect, content, Skin().label); }
void GUI::Label(const Rect& rect, const GUIContent& content, const GUIStyle& style) {
  DrawStyled(DrawKind::Label, 0, rect, content, style, false, false, false);
}

bool GUI::Button(const Rect& rect, const GUIContent& content) {
  return Button(rect, content, Skin().button);
}
bool GUI::Button(const Rect& rect, const GUIContent& content, const GUIStyle& style) {
  const int id = NextId();
  // The press is tracked before drawing, so the entry shows the state of this pass.
  const Press press = TrackPress(id, rect);
  DrawStyled(DrawKind::Button, id, rect, content, style, press.hover, press.active, false);
  return press.up && press.hover;  // a click is a press and a release inside
}

bool GUI::RepeatButton(const Rect& rect, const GUIContent& content) {
  return RepeatButton(rect, content, Skin().button);
}
bool GUI::RepeatButton(const Rect& rect, const GUIContent& content, const GUIStyle& style) {
  const int id = NextId();
  const Press press = TrackPress(id, rect);
  DrawStyled(DrawKind::RepeatButton, id, rect, content, style, press.hover, press.active, false);
  // Testing held as well makes the answer false in the pass where the button has come up, although
  // the control is still active there.
  return press.active && press.hover && S().pointer.held;
}

bool GUI::Toggle(const Rect& rect, bool value, const GUIContent& content) {
  return Toggle(rect, value, content, Skin().toggle);
}
bool GUI::Toggle(const Rect& rect, bool value, const GUIContent& content, const GUIStyle& style) {
  const int id = NextId();
  const Press press = TrackPress(id, rect);
  if (press.up && press.hover) {
    // Flipped before drawing, so the new state shows in the same pass.
    value = !value;
    changed = true;
  }
  DrawStyled(DrawKind::Toggle, id, rect, content, style, press.hover, press.active, value);
  return value;
}

float GUI::HorizontalSlider(const Rect& rect, float value, float left, float right) {
  return HorizontalSlider(rect, value, left, right, Skin().horizontalSlider,
                          Skin().horizontalSliderThumb);
}
float GUI::HorizontalSlider(const Rect& rect, float value, float left, float right,
                            const GUIStyle& slider, const GUIStyle& thumb) {
  return SliderImpl(rect, value, left, right, slider, thumb, true);
}
float GUI::VerticalSlider(const Rect& rect, float value, float top, float bottom) {
  return VerticalSlider(rect, value, top, bottom, Skin().verticalSlider,
                        Skin().verticalSliderThumb);
}
float GUI::VerticalSlider(const Rect& rect, float value, float top, float bottom,
                          const GUIStyle& slider, const GUIStyle& thumb) {
  return SliderImpl(rect, value, top, bottom, slider, thumb, false);
}

void GUI::DrawTexture(const Rect& rect, const TexturePtr& texture, ScaleMode scaleMode,
                      bool alphaBlend, float imageAspect) {
  if (!texture) return;
  bool fx = false, fy = false;
  const Rect r = Normalized(rect, fx, fy);
  // If the texture has no height either, the aspect stays at or below zero and the image is
  // stretched over the rectangle.
  if (imageAspect <= 0.0f && texture->height() > 0) {
    imageAspect = static_cast<float>(texture->width()) / static_cast<float>(texture->height());
  }
  Rect drawn = r;
  Rect uv{0, 0, 1, 1};
  if (imageAspect > 0.0f && r.height > 0.0f && scaleMode != ScaleMode::StretchToFill) {
    const float rectAspect = r.width / r.height;
    if (scaleMode == ScaleMode::ScaleToFit) {
      if (rectAspect > imageAspect) {
        // A square image in a 200 x 100 rectangle becomes 100 x 100 and starts 50 from the left.
        const float w = r.height * imageAspect;
        drawn = {r.x + (r.width - w) / 2, r.y, w, r.height};
      } else {
        const float h = r.width / imageAspect;
        drawn = {r.x, r.y + (r.height - h) / 2, r.width, h};
      }
    } else if (rectAspect > imageAspect) {  // crop top and bottom
      // A square image over a 200 x 100 rectangle shows half of its height: uv y runs from 0.25 to
      // 0.75.
      const float visible = imageAspect / rectAspect;
      uv = {0, (1 - visible) / 2, 1, visible};
    } else {  // crop left and right
      const float visible = rectAspect / imageAspect;
      // A square image over a 100 x 200 rectangle shows the middle half of its width, from 0.25 to
      // 0.75.
      uv = {(1 - visible) / 2, 0, visible, 1};
    }
  }
  // Mirroring is re-applied after the fit so the image flips inside its own rectangle.
  if (fx) {
    // The negative width carries the mirror into BaseEntry, where Place normalizes it again and
    // sets flipX.
    drawn.x += drawn.width;
    drawn.width = -drawn.width;
  }
  if (fy) {
    drawn.y += drawn.height;
    drawn.height = -drawn.height;
  }
  DrawEntry e = BaseEntry(DrawKind::Texture, 0, drawn);
  e.texture = texture;
  e.textureName = texture->name();
  e.uv = uv;
  e.alphaBlend = alphaBlend;
  e.tint = Faded(color);
  S().list.Add(std::move(e));
}

Rect GUI::Window(int id, const Rect& rect, const std::function<void(int)>& func,
                 const GUIContent& title) {
  return Window(id, rect, func, title, Skin().window);
}

Rect GUI::Window(int id, const Rect& rect, const std::function<void(int)>& func,
                 const GUIContent& title, const GUIStyle& style) {
  auto& s = S();
  // References into a std::map survive insertions, so this one stays valid while func opens
  // further windows.
  WindowState& state = s.windows[id];
  // A new window goes on top of the existing ones, unless BringWindowToFront has already given it
  // an order.
  if (!state.seen && state.order == 0) state.order = ++s.windowOrder;
  state.seen = true;
  const int outerWindow = s.currentWindow;
  // Has to be set before Hover and the drawing below, which both read it; the outer value is
  // restored at the end, so windows may nest.
  s.currentWindow = id;
  // Windows live in screen space, whatever groups are open around the call.
  s.groups.push_back({{0, 0}, false, {}});
  const int frameId = NextId();
  const bool hover = Hover(rect);
  DrawStyled(DrawKind::Window, frameId, rect, title, style, hover, false, false);
  state.screenRect = BoundsOnScreen(rect);
  bool fx = false, fy = false;
  const Rect body = Normalized(rect, fx, fy);
  // Puts (0, 0) of the window function at the window's corner and clips its content to the window.
  s.groups.push_back({body.position(), true, body});
  if (s.pointer.down && hover) BringWindowToFront(id);
  GUILayout::BeginWindowArea(style.padding.Remove({0, 0, body.width, body.height}));
  if (func) func(id);
  GUILayout::EndWindowArea();
  s.groups.pop_back();
  // The window's body takes a press that none of its controls took.
  if (s.pointer.down && hover && !s.claimed) s.claimed = true;
  s.groups.pop_back();
  s.currentWindow = outerWindow;
  // The frame was already drawn at `rect`, so a drag becomes visible in the next pass, provided
  // the caller passes the returned rectangle back in.
  Rect moved = rect;
  moved.x += state.pendingMove.x;
  moved.y += state.pendingMove.y;
  state.pendingMove = {};
  return moved;
}

void GUI::DragWindow(const Rect& dragRect) {
  auto& s = S();
  if (!ENGINE_CHECK(s.currentWindow != 0, "GUI: DragWindow called outside a window function"))
    return;
  // Takes part in the first-come claim like other controls, so call it after the window's
  // controls; a large drag area called first would take their presses.
  const Press press = TrackPress(NextId(), dragRect);
  // The pass in which the press began is skipped, because its delta may include movement from
  // before the button went down.
  if (press.active && !press.began)
    s.windows[s.currentWindow].pendingMove += PointerDeltaBeforeMatrix();
}

// The oversized area is cut down to the window by the group clip that Hover tests.
void GUI::DragWindow() { DragWindow({0, 0, 1e6f, 1e6f}); }

// Orders only grow, so the window raised last has the highest.
void GUI::BringWindowToFront(int id) { S().windows[id].order = ++S().windowOrder; }

Vector2 GUI::BeginScrollView(const Rect& rect, Vector2 scroll, const Rect& viewRect,
                             bool alwaysShowHorizontal, bool alwaysShowVertical) {
  auto& s = S();
  GUISkin& sk = Skin();
  const int id = NextId();
  const bool hover = Hover(rect);
  const float barW = sk.verticalScrollbar.fixedWidth > 0 ? sk.verticalScrollbar.fixedWidth : 12.0f;
  const float barH =
      sk.horizontalScrollbar.fixedHeight > 0 ? sk.horizontalScrollbar.fixedHeight : 12.0f;
  bool needV = alwaysShowVertical || viewRect.height > rect.height;
  const bool needH = alwaysShowHorizontal || viewRect.width > rect.width - (needV ? barW : 0.0f);
  // The two bars depend on each other, since each takes room from the other axis. With a 100 x 100
  // view, 12 pixel bars and 120 x 95 content, the width needs a horizontal bar, which leaves 88 of
  // height, so a vertical bar is needed too. No further round is required: this step can add the
  // vertical bar only when the horizontal one is already there.
  needV = needV || viewRect.height > rect.height - (needH ? barH : 0.0f);
  const Rect clip{rect.x, rect.y, rect.width - (needV ? barW : 0.0f),
                  rect.height - (needH ? barH : 0.0f)};
  const Vector2 maxScroll{std::max(0.0f, viewRect.width - clip.width),
                          std::max(0.0f, viewRect.height - clip.height)};
  const Vector2 before = scroll;
  // The view takes a press in EndScrollView, so dragging starts in the pass after it.
  if (s.activeId == id) {
    s.activeSeen = true;
    // Subtracted so that the content follows the pointer: moving it down by 10 lowers scroll.y by
    // 10.
    scroll -= PointerDeltaBeforeMatrix();
    if (!s.pointer.held) Release(id);
  }
  if (hover && (s.pointer.wheel.x != 0 || s.pointer.wheel.y != 0)) {
    scroll.x -= s.pointer.wheel.x * kWheelPixels;
    scroll.y -= s.pointer.wheel.y * kWheelPixels;
  }
  // Clamping after drag and wheel also pulls the position back when the content has shrunk since
  // the last pass.
  scroll.x = std::clamp(scroll.x, 0.0f, maxScroll.x);
  scroll.y = std::clamp(scroll.y, 0.0f, maxScroll.y);
  // Compared after clamping, so pushing against an end does not count as a change.
  if (!(scroll == before)) changed = true;

  DrawStyled(DrawKind::ScrollView, id, rect, {}, sk.scrollView, hover, false, false);
  if (needV) {
    DrawScrollbar(id, {clip.xMax(), rect.y, barW, clip.height}, false, clip.height, viewRect.height,
                  scroll.y, maxScroll.y, sk.verticalScrollbar, sk.verticalScrollbarThumb);
  }
  if (needH) {
    DrawScrollbar(id, {rect.x, clip.yMax(), clip.width, barH}, true, clip.width, viewRect.width,
                  scroll.x, maxScroll.x, sk.horizontalScrollbar, sk.horizontalScrollbarThumb);
  }
  const Rect absClip = ToAbs(clip);
  const Group& parent = Top();
  Group g;
  // Places the content point viewRect position + scroll at the clip's corner: with the clip at x
  // 50, viewRect.x 0 and scroll.x 30 the origin is 20, so content at 30 lands on 50.
  g.origin = {absClip.x - scroll.x - viewRect.x, absClip.y - scroll.y - viewRect.y};
  g.hasClip = true;
  g.clip = parent.hasClip ? Intersect(parent.clip, absClip) : absClip;
  s.groups.push_back(g);
  // EndScrollView is not given the rectangle, so the hover result is saved for it here.
  s.scrolls.push_back({id, hover});
  return scroll;
}

void GUI::EndScrollView() {
  auto& s = S();
  if (!ENGINE_CHECK(!s.scrolls.empty(), "GUI: EndScrollView without BeginScrollView")) return;
  const ScrollFrame frame = s.scrolls.back();
  s.scrolls.pop_back();
  if (!s.groups.empty()) s.groups.pop_back();
  // Dragging the content: only where no control inside took the press.
  if (s.pointer.down && frame.hovered && !s.claimed) {
    // Inner views end before outer ones, so the innermost view under the pointer takes the drag.
    // activeSeen has to be set here as well, or EndPass would drop the press in this same pass.
    s.activeId = frame.id;
    s.claimed = true;
    s.activeSeen = true;
  }
}

void GUI::BeginGroup(const Rect& rect) {
  bool fx = false, fy = false;
  const Rect abs = Normalized(ToAbs(rect), fx, fy);
  const Group& parent = Top();
  Group g;
  // The origin is the unclipped corner, so content keeps its place when the parent cuts the group:
  // a parent clip of 0..100 and a child at 80 with size 50 leave a clip of 80..100 but an origin
  // of 80.
  g.origin = abs.position();
  g.hasClip = true;
  g.clip = parent.hasClip ? Intersect(parent.clip, abs) : abs;
  S().groups.push_back(g);
}

void GUI::EndGroup() {
  if (!ENGINE_CHECK(!S().groups.empty(), "GUI: EndGroup without BeginGroup")) return;
  S().groups.pop_back();
}

void GUI::RotateAroundPivot(float angle, Vector2 pivot) {
  // The matrix acts on absolute coordinates, so the pivot is made absolute first.
  const Vector2 p = pivot + Top().origin;
  const float r = angle * kPi / 180.0f;
  Matrix4x4 rotation = Matrix4x4::Identity();
  rotation(0, 0) = std::cos(r);
  rotation(0, 1) = -std::sin(r);
  rotation(1, 0) = std::sin(r);
  rotation(1, 1) = std::cos(r);
  // Read from the right: the earlier matrix applies first, then the pivot moves to the origin, the
  // rotation happens and the pivot moves back. At 90 degrees (1, 0) goes to (0, 1), which points
  // down the screen and so turns clockwise.
  matrix = Matrix4x4::Translate({p.x, p.y, 0}) * rotation * Matrix4x4::Translate({-p.x, -p.y, 0}) *
           matrix;
}

void GUI::ScaleAroundPivot(Vector2 scale, Vector2 pivot) {
  const Vector2 p = pivot + Top().origin;
  // The same sandwich as in RotateAroundPivot: scaling x by -1 about 50 sends 60 to 40.
  matrix = Matrix4x4::Translate({p.x, p.y, 0}) * Matrix4x4::Scale({scale.x, scale.y, 1}) *
           Matrix4x4::Translate({-p.x, -p.y, 0}) * matrix;
}

Vector2 GUI::mousePosition() { return S().pointer.position; }
int GUI::hotControl() { return S().activeId; }
bool GUI::inPass() { return S().inPass; }

// Has to run before the controls of a pass. activeId and the window records are kept on purpose,
// as they link this pass to the one before.
void GUI::BeginPass() {
  auto& s = S();
  s.inPass = true;
  s.nextId = 0;
  s.claimed = false;
  s.activeSeen = false;
  s.groups.clear();
  s.scrolls.clear();
  s.currentWindow = 0;
  s.list.Clear();
  matrix = Matrix4x4::Identity();
  color = backgroundColor = contentColor = Color::white();
  enabled = true;
  changed = false;

  const float h = static_cast<float>(Screen::height());
  const Vector2 mouse = Input::mousePosition();
  const Vector2 delta = Input::mouseDelta();
  // Input counts y upwards from the bottom while the GUI counts down from the top: at height 600 a
  // mouse y of 580 becomes 20. The vertical delta changes sign for the same reason.
  s.pointer.position = {mouse.x, h - mouse.y};
  s.pointer.delta = {delta.x, -delta.y};
  s.pointer.down = Input::GetMouseButtonDown(0);
  s.pointer.up = Input::GetMouseButtonUp(0);
  s.pointer.held = Input::GetMouseButton(0);
  s.pointer.wheel = Input::mouseScrollDelta();

  // Windows of the last pass decide who may react: the topmost one under the pointer.
  s.hoveredWindow = 0;
  int best = -1;
  for (auto it = s.windows.begin(); it != s.windows.end();) {
    if (!it->second.seen) {
      // A window that was not drawn in the last pass loses its order, so it comes back on top as a
      // new one. erase returns the next element, which keeps the loop valid.
      it = s.windows.erase(it);
      continue;
    }
    it->second.seen = false;
    if (it->second.screenRect.Contains(s.pointer.position) && it->second.order > best) {
      best = it->second.order;
      s.hoveredWindow = it->first;
    }
    ++it;
  }
  GUILayout::BeginPass();
}

void GUI::EndPass() {
  auto& s = S();
  GUILayout::EndPass();
  if (!ENGINE_CHECK(s.groups.empty() && s.scrolls.empty(),
                    "GUI: a group, window or scroll view was not closed in the GUI pass")) {
    // Unclosed groups are discarded, so a missing End call does not leave its record behind.
    s.groups.clear();
    s.scrolls.clear();
  }
  // A control that was not drawn in this pass, or whose press is over, lets the pointer go.
  if (s.activeId != 0 && (!s.activeSeen || !s.pointer.held)) s.activeId = 0;
  // Entries outside windows get order 0 while window orders start at 1, which places them beneath
  // the windows.
  s.list.OrderBackToFront([&](int window) {
    auto it = s.windows.find(window);
    return it == s.windows.end() ? 0 : it->second.order;
  });
  s.inPass = false;
}

const DrawList& GUI::drawList() { return S().list; }

void GUI::Reset() {
  // Replaces the whole state, including the default skin; GUI's public statics lie outside it and
  // are reset one by one below.
  S() = GuiState{};
  skin.reset();
  depth = 0;
  matrix = Matrix4x4::Identity();
  color = backgroundColor = contentColor = Color::white();
  enabled = true;
  changed = false;
  GUILayout::Reset();
}

void InstallGui(Engine& engine) {
  // Font assets ("Fonts/<name>") for the screens that pick their own face.
  ResourceLoaders::RegisterLoader<Font>({".ttf", ".otf"}, [](const std::filesystem::path& file) {
    return std::shared_ptr<const Font>(Font::FromFile(file.string()));
  });
  // Hooks are appended, so a second call on the same engine would run BeginPass and EndPass twice
  // around the same OnGui calls.
  engine.hooks().guiBegin.emplace_back([] { GUI::BeginPass(); });
  engine.hooks().guiEnd.emplace_back([] { GUI::EndPass(); });
}

}  // namespace engine
