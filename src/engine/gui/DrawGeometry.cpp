/*
 * Turns one draw entry into geometry without drawing anything. EntryPlacement maps points both
 * ways between the entry's unrotated space and the screen, BackgroundQuads cuts the texture into a
 * grid of up to three by three pieces, and LayOutText walks wrapped lines to give each code point
 * a pen position. Quads and pens come back unrotated and unmirrored, so a caller still has to pass
 * them through ToScreen. Nothing is kept between calls.
 */
#include "engine/gui/DrawGeometry.hpp"

#include <array>
#include <cmath>

#include "engine/math/Mathf.hpp"

namespace engine {

// Sine and cosine are taken once here, so mapping a point costs only multiplications. The mirror
// factors are 1 or -1, which makes each its own inverse.
EntryPlacement::EntryPlacement(const DrawEntry& e) {
  cx_ = e.rect.x + e.rect.width / 2;
  cy_ = e.rect.y + e.rect.height / 2;
  const float radians = e.rotation * Mathf::Deg2Rad;
  cos_ = std::cos(radians);
  sin_ = std::sin(radians);
  sx_ = e.flipX ? -1.0f : 1.0f;
  sy_ = e.flipY ? -1.0f : 1.0f;
}

// Mirrors first, then turns. With y down a positive angle turns clockwise: at 90 degrees a point
// 10 right of the centre lands 10 below it.
Vector2 EntryPlacement::ToScreen(Vector2 q) const {
  const float dx = (q.x - cx_) * sx_, dy = (q.y - cy_) * sy_;
  return {cx_ + cos_ * dx - sin_ * dy, cy_ + sin_ * dx + cos_ * dy};
}

// Undoes ToScreen in reverse order: the transposed rotation first, then the same mirror factors.
Vector2 EntryPlacement::ToLocal(Vector2 p) const {
  const float dx = p.x - cx_, dy = p.y - cy_;
  return {cx_ + (cos_ * dx + sin_ * dy) * sx_, cy_ + (-sin_ * dx + cos_ * dy) * sy_};
}

std::vector<BackgroundQuad> BackgroundQuads(const DrawEntry& e) {
  std::vector<BackgroundQuad> quads;
  if (!e.texture || e.texture->width() <= 0 || e.texture->height() <= 0) return quads;
  const Rect& r = e.rect;
  const Rect& uv = e.uv;
  const float tw = static_cast<float>(e.texture->width());
  const float th = static_cast<float>(e.texture->height());
  float left = static_cast<float>(e.border.left), right = static_cast<float>(e.border.right);
  float top = static_cast<float>(e.border.top), bottom = static_cast<float>(e.border.bottom);
  // Borders wider than the rectangle shrink by one factor. Borders 20 and 40 in a width of 30 give
  // k = 0.5, so 10 and 20, and the middle column has no width left.
  if (left + right > r.width && left + right > 0) {
    const float k = r.width / (left + right);
    left *= k;
    right *= k;
  }
  if (top + bottom > r.height && top + bottom > 0) {
    const float k = r.height / (top + bottom);
    top *= k;
    bottom *= k;
  }
  const std::array<float, 4> xs{r.x, r.x + left, r.xMax() - right, r.xMax()};
  const std::array<float, 4> ys{r.y, r.y + top, r.yMax() - bottom, r.yMax()};
  // Texture rows go up: the top border is the texture's top.
  const float vTop = uv.y + uv.height;
  // Uses the unshrunk borders, so a squeezed border still shows all its texels. The v values run
  // from top to bottom to match ys.
  const std::array<float, 4> us{uv.x, uv.x + static_cast<float>(e.border.left) / tw,
                                uv.x + uv.width - static_cast<float>(e.border.right) / tw,
                                uv.x + uv.width};
  const std::array<float, 4> vs{vTop, vTop - static_cast<float>(e.border.top) / th,
                                uv.y + static_cast<float>(e.border.bottom) / th, uv.y};
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t col = 0; col < 3; ++col) {
      // Drops pieces without area, such as the border cells of a texture that has no border.
      if (xs[col + 1] - xs[col] <= 0 || ys[row + 1] - ys[row] <= 0) continue;
      quads.push_back({Rect::MinMaxRect(xs[col], ys[row], xs[col + 1], ys[row + 1]), us[col],
                       vs[row], us[col + 1], vs[row + 1]});
    }
  }
  return quads;
}

FontPtr FontOf(const DrawEntry& e) { return e.font ? e.font : Font::Default(); }

std::vector<PlacedGlyph> LayOutText(const DrawEntry& e) {
  std::vector<PlacedGlyph> glyphs;
  const FontPtr font = FontOf(e);
  if (e.text.empty() || !font || e.fontSize <= 0) return glyphs;
  const float size = e.fontSize;
  const Rect block = (e.textRect.width > 0 || e.textRect.height > 0) ? e.textRect : e.rect;
  // The GUI wrapped at the padded width and made the text rectangle as wide as the widest line;
  // wrapping again at that width gives the same lines.
  const auto lines =
      font->WrapLines(e.text, size, e.fontStyle, e.wordWrap ? block.width + 0.01f : 0.0f);
  const float lineHeight = font->LineHeight(size, e.fontStyle);
  const float ascent = font->Ascent(size, e.fontStyle);
  const int column = static_cast<int>(e.alignment) % 3;
  // Columns 0, 1 and 2 become 0, 0.5 and 1, the share of the free width left of the line: a 40
  // wide line in a 100 wide block starts at 30 when centred.
  const float alignX = static_cast<float>(column) * 0.5f;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto cps = Font::DecodeUtf8(lines[i]);
    float pen = block.x + (block.width - font->LineWidth(lines[i], size, e.fontStyle)) * alignX;
    const float baseline = std::round(block.y + static_cast<float>(i) * lineHeight + ascent);
    for (std::size_t c = 0; c < cps.size(); ++c) {
      // Only the stored position is rounded; pen keeps its fraction, so rounding errors do not add
      // up along the line.
      glyphs.push_back({cps[c], {std::round(pen), baseline}});
      pen += font->Advance(cps[c], size, e.fontStyle);
      if (c + 1 < cps.size()) pen += font->Kerning(cps[c], cps[c + 1], size, e.fontStyle);
    }
  }
  return glyphs;
}

}  // namespace engine
