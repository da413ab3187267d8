#pragma once
// Where a draw-list entry's pixels go, computed once for every renderer: the placement of the
// entry's own space on screen (mirrored, then turned clockwise about its rectangle's centre),
// the quads of its (nine-sliced) background, and the pen positions of its text's glyphs
// (lines wrapped and aligned as the GUI measured them, baselines on whole pixels, kerning).
// The OpenGL renderer turns these into vertices and the software rasterizer into pixels.
// Coordinates are GUI pixels, origin top-left, y down.

#include <vector>

#include "engine/gui/DrawList.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Vector2.hpp"

namespace engine {

/// The map from an entry's own (unrotated, unmirrored) space to the screen and back.
class EntryPlacement {
 public:
  explicit EntryPlacement(const DrawEntry& entry);
  /// A point of the entry's own space on screen.
  Vector2 ToScreen(Vector2 local) const;
  /// A screen point in the entry's own space.
  Vector2 ToLocal(Vector2 screen) const;

 private:
  float cx_ = 0, cy_ = 0;
  float cos_ = 1, sin_ = 0;
  float sx_ = 1, sy_ = 1;
};

/// One piece of a background: `rect` in the entry's own space shows the texture between
/// (u0, vTop) at its top-left corner and (u1, vBottom) at its bottom-right (0..1, v up).
struct BackgroundQuad {
  Rect rect;
  float u0 = 0, vTop = 1, u1 = 1, vBottom = 0;
};

/// The pieces of the entry's background texture: one for a texture without a border, up to
/// nine for a bordered one (borders keep their texel size; a rectangle too small for them
/// shrinks them evenly; empty pieces are left out). Empty without a texture.
std::vector<BackgroundQuad> BackgroundQuads(const DrawEntry& entry);

/// One glyph of a laid-out text: the code point and its pen position on the baseline (whole
/// pixels), in the entry's own space. The glyph's bitmap goes at pen + its offset.
struct PlacedGlyph {
  char32_t codepoint = 0;
  Vector2 pen;
};

/// The entry's text laid out with its font (the default font when it has none): the lines the
/// GUI wrapped, each aligned in the text rectangle (the entry's rectangle when that is empty).
/// Empty without text or with a font size of 0.
std::vector<PlacedGlyph> LayOutText(const DrawEntry& entry);

/// The font an entry's text is drawn with: its own, else the default font.
FontPtr FontOf(const DrawEntry& entry);

}  // namespace engine
