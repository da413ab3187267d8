/*
 * Paints GUI entries into a byte buffer on the CPU. Draw takes an entry's background first and its
 * text second; both hand a rectangle in entry space and a callback to ForEachPixel, which finds
 * the covered pixels and maps their centres back into that rectangle. The callback works out a
 * colour, from Sample for images or from glyph coverage for text, and Blend writes it into rgba_.
 * Blend mixes with what is already there, so the order of calls decides what lies on top.
 */
#include "engine/backend/DrawListRasterizer.hpp"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/gui/DrawGeometry.hpp"
#include "engine/gui/Font.hpp"

namespace engine {
namespace {

// Half-open on the right and bottom, so rectangles that share an edge never both claim a pixel:
// with [0, 10) and [10, 20), x = 10 belongs to the second.
bool Inside(const Rect& r, Vector2 p) {
  return p.x >= r.x && p.x < r.xMax() && p.y >= r.y && p.y < r.yMax();
}

// Calls f(x, y, local) for every pixel whose centre falls inside `local` (entry space) once
// placed on screen, and inside the entry's clip rectangle when it has one.
template <typename F>
void ForEachPixel(int width, int height, const DrawEntry& e, const EntryPlacement& placement,
                  const Rect& local, F&& f) {
  // Also protects the callers' divisions by the rectangle's width and height.
  if (local.width <= 0 || local.height <= 0) return;
  // The placement may turn the rectangle, so the bounding box is taken over its four placed
  // corners.
  const Vector2 corners[4] = {placement.ToScreen({local.x, local.y}),
                              placement.ToScreen({local.xMax(), local.y}),
                              placement.ToScreen({local.x, local.yMax()}),
                              placement.ToScreen({local.xMax(), local.yMax()})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const auto& c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  if (e.hasClip) {
    x0 = std::max(x0, e.clip.x);
    x1 = std::min(x1, e.clip.xMax());
    y0 = std::max(y0, e.clip.y);
    y1 = std::min(y1, e.clip.yMax());
  }
  // Rounded outwards and cut to the picture: x0 = 2.3 and x1 = 5.6 give columns 2 to 5. The exact
  // tests follow per pixel, and Blend relies on the cut because it checks no bounds.
  const int px0 = std::max(0, static_cast<int>(std::floor(x0)));
  const int px1 = std::min(width, static_cast<int>(std::ceil(x1)));
  const int py0 = std::max(0, static_cast<int>(std::floor(y0)));
  const int py1 = std::min(height, static_cast<int>(std::ceil(y1)));
  for (int y = py0; y < py1; ++y) {
    for (int x = px0; x < px1; ++x) {
      const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
      // The box was rounded outwards, so the clip is tested again: a clip starting at 2.6 leaves
      // column 2 in the box, but its centre 2.5 is outside.
      if (e.hasClip && !Inside(e.clip, {cx, cy})) continue;
      const Vector2 q = placement.ToLocal({cx, cy});
      if (Inside(local, q)) f(x, y, q);
    }
  }
}

// Bilinear sample at texel coordinates (texel i spans [i, i + 1), y up), clamped to the edge;
// interpolated premultiplied so transparent texels leave no dark fringe.
Color Sample(const Texture2D& t, float x, float y) {
  const auto& px = t.rgba();
  const int w = t.width(), h = t.height();
  // Texel centres lie at i + 0.5. x = 3.5 gives fx = 3 and reads texel 3 alone; x = 4 gives 3.5
  // and mixes texels 3 and 4 equally.
  const float fx = x - 0.5f, fy = y - 0.5f;
  const float flx = std::floor(fx), fly = std::floor(fy);
  const float tx = fx - flx, ty = fy - fly;
  const int ix = static_cast<int>(flx), iy = static_cast<int>(fly);
  float r = 0, g = 0, b = 0, a = 0;
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 2; ++i) {
      const float weight = (i ? tx : 1 - tx) * (j ? ty : 1 - ty);
      if (weight <= 0) continue;
      const int sx = std::clamp(ix + i, 0, w - 1), sy = std::clamp(iy + j, 0, h - 1);
      const std::uint8_t* p = &px[(static_cast<std::size_t>(sy) * w + sx) * 4];
      const float pa = p[3] / 255.0f * weight;
      r += p[0] / 255.0f * pa;
      g += p[1] / 255.0f * pa;
      b += p[2] / 255.0f * pa;
      a += pa;
    }
  }
  if (a <= 0) return Color::clear();
  // Back to straight alpha, which Blend expects. Halfway between opaque red and a transparent
  // texel the sums are r = 0.5 and a = 0.5, giving full red at half alpha.
  return {r / a, g / a, b / a, a};
}

}  // namespace

DrawListRasterizer::DrawListRasterizer(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      rgba_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4) {
  Clear();
}

DrawListRasterizer DrawListRasterizer::Render(const DrawList& list, int width, int height) {
  DrawListRasterizer picture(width, height);
  picture.Draw(list);
  return picture;
}

void DrawListRasterizer::Clear(const Color& color) {
  const Color32 c = Color32::FromColor(color);
  for (std::size_t i = 0; i < rgba_.size(); i += 4) {
    rgba_[i] = c.r;
    rgba_[i + 1] = c.g;
    rgba_[i + 2] = c.b;
    rgba_[i + 3] = c.a;
  }
}

void DrawListRasterizer::Draw(const DrawList& list) {
  for (const auto& entry : list.entries()) Draw(entry);
}

void DrawListRasterizer::Draw(const DrawEntry& entry) {
  DrawBackground(entry);
  if (!entry.text.empty()) DrawText(entry);
}

Color32 DrawListRasterizer::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

bool DrawListRasterizer::WritePng(const std::filesystem::path& path) const {
  if (width_ == 0 || height_ == 0) return false;
  return stbi_write_png(path.string().c_str(), width_, height_, 4, rgba_.data(), width_ * 4) != 0;
}

// The caller must pass a pixel inside the picture. Without alphaBlend the colour's alpha is
// ignored and the pixel becomes opaque.
void DrawListRasterizer::Blend(int x, int y, const Color& color, bool alphaBlend) {
  std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  const float a = alphaBlend ? std::clamp(color.a, 0.0f, 1.0f) : 1.0f;
  if (a <= 0) return;
  auto mix = [a](float src, std::uint8_t dst) {
    // White at alpha 0.5 over black gives v = 0.5, which is 127.5 and rounds to 128.
    const float v = std::clamp(src, 0.0f, 1.0f) * a + dst / 255.0f * (1 - a);
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
  };
  p[0] = mix(color.r, p[0]);
  p[1] = mix(color.g, p[1]);
  p[2] = mix(color.b, p[2]);
  // Coverage adds up rather than averaging, so an opaque pixel stays at 255 whatever is drawn over
  // it.
  p[3] = static_cast<std::uint8_t>(std::lround((a + p[3] / 255.0f * (1 - a)) * 255.0f));
}

void DrawListRasterizer::DrawBackground(const DrawEntry& e) {
  const EntryPlacement placement(e);
  if (!e.texture) {
    if (e.kind != DrawKind::Box) return;
    ForEachPixel(width_, height_, e, placement, e.rect,
                 [&](int x, int y, Vector2) { Blend(x, y, e.tint, e.alphaBlend); });
    return;
  }
  const Texture2D& t = *e.texture;
  const float tw = static_cast<float>(t.width()), th = static_cast<float>(t.height());
  for (const BackgroundQuad& quad : BackgroundQuads(e)) {
    const Rect& r = quad.rect;
    ForEachPixel(width_, height_, e, placement, r, [&](int x, int y, Vector2 q) {
      const float fx = (q.x - r.x) / r.width, fy = (q.y - r.y) / r.height;
      const float u = (quad.u0 + (quad.u1 - quad.u0) * fx) * tw;
      // vTop belongs to the smaller y, since entry space grows downwards while Sample's y grows
      // upwards.
      const float v = (quad.vTop + (quad.vBottom - quad.vTop) * fy) * th;
      Blend(x, y, Sample(t, u, v) * e.tint, e.alphaBlend);
    });
  }
}

void DrawListRasterizer::DrawText(const DrawEntry& e) {
  const FontPtr font = FontOf(e);
  if (!font) return;
  const EntryPlacement placement(e);
  // The codepoint is key enough because size and style are fixed within one entry; a repeated
  // letter is rasterised once per call.
  std::unordered_map<char32_t, GlyphBitmap> bitmaps;
  for (const PlacedGlyph& glyph : LayOutText(e)) {
    auto found = bitmaps.find(glyph.codepoint);
    if (found == bitmaps.end())
      found =
          bitmaps
              .emplace(glyph.codepoint, font->Rasterize(glyph.codepoint, e.fontSize, e.fontStyle))
              .first;
    const GlyphBitmap& g = found->second;
    if (g.width <= 0 || g.height <= 0) continue;
    const float gx = glyph.pen.x + static_cast<float>(g.offsetX);
    const float gy = glyph.pen.y + static_cast<float>(g.offsetY);
    const Rect box{gx, gy, static_cast<float>(g.width), static_cast<float>(g.height)};
    ForEachPixel(width_, height_, e, placement, box, [&](int x, int y, Vector2 q) {
      // Coverage sampled bilinearly so that rotated text stays smooth; unrotated text lands on
      // texel centres and reads the bitmap as it is.
      const float fx = q.x - gx - 0.5f, fy = q.y - gy - 0.5f;
      // floor, not a plain cast, which would round towards zero: fx = -0.3 must give ix = -1 and
      // tx = 0.7.
      const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
      const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
      float coverage = 0;
      for (int j = 0; j < 2; ++j) {
        for (int k = 0; k < 2; ++k) {
          const float weight = (k ? tx : 1 - tx) * (j ? ty : 1 - ty);
          const int sx = ix + k, sy = iy + j;
          // Neighbours outside the bitmap count as no coverage instead of being clamped as in
          // Sample, so the glyph's border fades out.
          if (weight <= 0 || sx < 0 || sy < 0 || sx >= g.width || sy >= g.height) continue;
          coverage += weight * g.alpha[static_cast<std::size_t>(sy) * g.width + sx] / 255.0f;
        }
      }
      // Text is blended even when the entry's background is not, since coverage is carried in the
      // alpha.
      if (coverage > 0) Blend(x, y, e.textColor.WithAlpha(e.textColor.a * coverage), true);
    });
  }
}

}  // namespace engine
