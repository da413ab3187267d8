/*
 * Measures GUI content and places its text for a style. CalcSize, CalcHeight and TextRect split
 * text through the resolved font's WrapLines and size the image through ImageSize, so the room
 * reserved and the place the text gets rest on the same numbers. The image takes its width from
 * the left of the text. Nothing is cached: each call measures again.
 */
#include "engine/gui/GUIStyle.hpp"

#include <algorithm>

namespace engine {
namespace {

float TextWidth(const GUIStyle& style, const std::vector<std::string>& lines) {
  float width = 0.0f;
  for (const auto& line : lines) {
    width = std::max(
        width, style.resolvedFont().LineWidth(line, style.resolvedFontSize(), style.fontStyle));
  }
  return width;
}

// An image is drawn at its own size, but never taller than the text beside it when there is text.
Vector2 ImageSize(const GUIStyle& style, const GUIContent& content) {
  if (!content.image) return {};
  Vector2 size{static_cast<float>(content.image->width()),
               static_cast<float>(content.image->height())};
  if (!content.text.empty() && size.y > style.lineHeight() && size.y > 0.0f) {
    // Both sides scale by the same factor to keep the proportions: a 64x32 image beside a 16 pixel
    // line becomes 32x16.
    size = {size.x * style.lineHeight() / size.y, style.lineHeight()};
  }
  return size;
}

}  // namespace

const Font& GUIStyle::resolvedFont() const { return font ? *font : *Font::Default(); }

float GUIStyle::resolvedFontSize() const {
  return static_cast<float>(fontSize > 0 ? fontSize : Font::kDefaultSize);
}

float GUIStyle::lineHeight() const {
  return resolvedFont().LineHeight(resolvedFontSize(), fontStyle);
}

Vector2 GUIStyle::CalcSize(const GUIContent& content) const {
  Vector2 size;
  if (!content.text.empty()) {
    const auto lines = resolvedFont().WrapLines(content.text, resolvedFontSize(), fontStyle, 0.0f);
    size = {TextWidth(*this, lines), lineHeight() * static_cast<float>(lines.size())};
  }
  const Vector2 image = ImageSize(*this, content);
  size.x += image.x;
  size.y = std::max(size.y, image.y);
  size.x += static_cast<float>(padding.horizontal());
  size.y += static_cast<float>(padding.vertical());
  // Fixed sizes replace the whole sum, padding included.
  if (fixedWidth > 0.0f) size.x = fixedWidth;
  if (fixedHeight > 0.0f) size.y = fixedHeight;
  return size;
}

float GUIStyle::CalcHeight(const GUIContent& content, float width) const {
  if (fixedHeight > 0.0f) return fixedHeight;
  const Vector2 image = ImageSize(*this, content);
  float textHeight = 0.0f;
  if (!content.text.empty()) {
    // With width 100, 10 of horizontal padding and a 16 pixel image, 74 pixels remain for the
    // words.
    const float inner =
        wordWrap ? width - static_cast<float>(padding.horizontal()) - image.x : 0.0f;
    // 0 asks for no wrapping, so a wrap width that shrinks to zero or below is raised to 1.
    const auto lines = resolvedFont().WrapLines(content.text, resolvedFontSize(), fontStyle,
                                                wordWrap ? std::max(inner, 1.0f) : 0.0f);
    textHeight = lineHeight() * static_cast<float>(lines.size());
  }
  return std::max(textHeight, image.y) + static_cast<float>(padding.vertical());
}

Rect GUIStyle::TextRect(const Rect& rect, const GUIContent& content) const {
  Rect inner = padding.Remove(rect);
  const Vector2 image = ImageSize(*this, content);
  inner.x += image.x;
  inner.width -= image.x;
  const auto lines = resolvedFont().WrapLines(content.text, resolvedFontSize(), fontStyle,
                                              wordWrap ? std::max(inner.width, 1.0f) : 0.0f);
  const Vector2 size{TextWidth(*this, lines), lineHeight() * static_cast<float>(lines.size())};
  // The enum value is row * 3 + column: LowerCenter, 7, gives column 1 and row 2, so fx is 0.5 and
  // fy is 1.
  const int anchor = static_cast<int>(alignment);
  const int column = anchor % 3;
  const int row = anchor / 3;
  const float fx = static_cast<float>(column) * 0.5f;
  const float fy = static_cast<float>(row) * 0.5f;
  // Text larger than the inner rectangle makes the spare room negative, so centred text sticks out
  // equally on both sides.
  return {inner.x + (inner.width - size.x) * fx, inner.y + (inner.height - size.y) * fy, size.x,
          size.y};
}

const GUIStyle& GUIStyle::none() {
  static const GUIStyle style = [] {
    GUIStyle s("none");
    s.stretchWidth = false;
    return s;
  }();
  return style;
}

}  // namespace engine
