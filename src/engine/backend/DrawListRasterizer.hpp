#pragma once
// A software picture of a GUI draw list: what a window would show, made without a display, for
// screenshots of headless runs and for tests that look at pixels. Pixels are RGBA8 with rows
// top-down and the origin at the top-left corner, the same space as the draw list's rectangles.
//
// Entries are drawn in list order, which the GUI leaves back to front. Their geometry (placement,
// background pieces, glyph positions) comes from DrawGeometry, as for the OpenGL renderer.
// Textures are sampled bilinearly through each piece's uv rectangle, tinted and alpha-blended;
// a Box without a texture is a solid box of its tint; other entries without a texture draw only
// their text.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/gui/DrawList.hpp"
#include "engine/math/Color.hpp"

namespace engine {

class DrawListRasterizer {
 public:
  /// Dark grey, what shows where nothing is drawn.
  static constexpr Color kClearColor{0.18f, 0.18f, 0.18f, 1.0f};

  /// A width x height picture (pixels; negative sizes count as 0) filled with kClearColor.
  DrawListRasterizer(int width, int height);

  /// A picture of `list` on a width x height screen.
  static DrawListRasterizer Render(const DrawList& list, int width, int height);

  /// Fills every pixel with `color`.
  void Clear(const Color& color = kClearColor);
  /// Draws every entry of `list` on top of what is there, in list order.
  void Draw(const DrawList& list);
  /// Draws one entry on top of what is there.
  void Draw(const DrawEntry& entry);

  int width() const { return width_; }
  int height() const { return height_; }
  /// The pixel at (x, y), origin top-left; transparent black outside the picture.
  Color32 PixelAt(int x, int y) const;
  /// RGBA8 bytes, rows top-down, 4 bytes per pixel.
  const std::vector<std::uint8_t>& rgba() const { return rgba_; }

  /// Writes the picture as a PNG file; false when it cannot be written.
  [[nodiscard]] bool WritePng(const std::filesystem::path& path) const;

 private:
  void DrawBackground(const DrawEntry& entry);
  void DrawText(const DrawEntry& entry);
  void Blend(int x, int y, const Color& color, bool alphaBlend);

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> rgba_;
};

}  // namespace engine
