#pragma once
// Checks a TrueType file before the rasterizer sees it. The rasterizer reads table offsets,
// counts and glyph data straight from the bytes without bounds checks, so every structure it
// will read (table directory, head, hhea, maxp, hmtx, loca, glyf, the cmap subtable it picks,
// kern or GPOS pair kerning) is checked here against the file's size, and composite glyphs
// against cycles and depth.

#include <cstdint>
#include <span>
#include <string>

namespace engine {

class FontFileCheck {
 public:
  /// Most levels of composite glyphs within composite glyphs.
  static constexpr int kMaxCompositeDepth = 8;
  /// Most outline points one glyph may expand to, counting its components.
  static constexpr std::int64_t kMaxGlyphPoints = 1 << 16;

  /// Empty when the rasterizer can read `bytes` safely; otherwise what is wrong, for a log line.
  static std::string Fault(std::span<const std::uint8_t> bytes);
};

}  // namespace engine
