#pragma once
// How a GUI control looks: background per state, text colour, font, alignment, spacing.
// Rectangles are in GUI pixels (origin top-left, y down).

#include <string>

#include "engine/gui/Font.hpp"
#include "engine/gui/GUIContent.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Rect.hpp"
#include "engine/render/Texture2D.hpp"

namespace engine {

/// Nine-way alignment; the values are the platform's and must not be renumbered.
enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

/// Text that does not fit: drawn past the rectangle or cut at its edge.
enum class TextClipping { Overflow = 0, Clip = 1 };

/// Insets in pixels.
struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  /// The rectangle shrunk by these insets.
  Rect Remove(const Rect& r) const {
    return {r.x + static_cast<float>(left), r.y + static_cast<float>(top),
            r.width - static_cast<float>(horizontal()), r.height - static_cast<float>(vertical())};
  }
};

/// Look of one state (normal, hover, active, on...).
struct GUIStyleState {
  /// Nine-sliced with the style's border; null = no background.
  TexturePtr background;
  Color textColor = Color::black();
};

class GUIStyle {
 public:
  GUIStyle() = default;
  explicit GUIStyle(std::string name_) : name(std::move(name_)) {}

  std::string name;
  GUIStyleState normal, hover, active, focused;
  /// States of a control that is on (a toggle that is set).
  GUIStyleState onNormal, onHover, onActive, onFocused;
  /// Nine-slice border of the background, texture pixels.
  RectOffset border;
  /// Space between the control's edge and its content.
  RectOffset padding;
  /// Space kept around the control by the layout helper.
  RectOffset margin;
  /// Null = the default font.
  FontPtr font;
  /// Pixels; 0 = the font's default size.
  int fontSize = 0;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = false;
  TextClipping clipping = TextClipping::Overflow;
  /// Whether the layout helper may widen / heighten the control.
  bool stretchWidth = true;
  bool stretchHeight = false;
  /// Pixels; 0 = measured from the content.
  float fixedWidth = 0.0f;
  float fixedHeight = 0.0f;

  /// The font this style draws with (never null).
  const Font& resolvedFont() const;
  /// The size in pixels the font is drawn at.
  float resolvedFontSize() const;
  /// Height of one line of text, pixels.
  float lineHeight() const;

  /// Size the content needs: text on one line (or its '\n' lines) and image, plus padding;
  /// fixed sizes win.
  Vector2 CalcSize(const GUIContent& content) const;
  /// Height the content needs at `width`, wrapping words when wordWrap is on.
  float CalcHeight(const GUIContent& content, float width) const;
  /// Where the text block of `content` sits inside `rect` after padding and alignment.
  Rect TextRect(const Rect& rect, const GUIContent& content) const;

  /// A style that draws nothing and has no spacing.
  static const GUIStyle& none();
};

}  // namespace engine
