#pragma once
// A TrueType font for the GUI: measures text and rasterises glyphs. The same code measures in
// every backend, so a layout computed headless is the layout a window shows.
//
// Sizes are pixel sizes: a font size of 16 makes ascent + descent 16 pixels high. The default
// font is DejaVu Sans (regular, bold, oblique faces) found on the system, each face read and
// checked on its first use; when the files are missing, one error is logged and text is measured
// with a fixed-advance metric, so layouts still work (the desktop then shows no glyphs).

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.hpp"

namespace engine {

/// Style of a run of text; the values are the platform's.
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

/// A glyph's coverage bitmap; one byte (0..255) per pixel, rows top-down.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  /// Offset of the bitmap's top-left corner from the pen position on the baseline (y down).
  int offsetX = 0;
  int offsetY = 0;
  std::vector<std::uint8_t> alpha;
};

class Font {
 public:
  /// Font size used when a style says 0.
  static constexpr int kDefaultSize = 16;

  /// The shared DejaVu font (loaded once per process).
  static std::shared_ptr<Font> Default();
  /// A font from a .ttf/.otf file, used for every style; null (and an error logged) when the
  /// file is missing or no font.
  [[nodiscard]] static std::shared_ptr<Font> FromFile(const std::string& path);
  /// A font of face files: regular, bold, italic, bold italic (empty: none; a style without a
  /// face uses the nearest one). Each face is read and checked on the first use of its style, a
  /// bad one logged then and measured as the fallback. Null without a regular file.
  [[nodiscard]] static std::shared_ptr<Font> FromFilesOnFirstUse(
      std::string name, std::array<std::filesystem::path, 4> files);
  /// A font from TrueType bytes; null (and an error logged) when they are no font.
  [[nodiscard]] static std::shared_ptr<Font> FromBytes(std::span<const std::uint8_t> bytes,
                                                       std::string name);
  /// A font without faces: fixed-advance metrics only.
  static std::shared_ptr<Font> Fallback();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return name_; }
  /// False when the font measures with the fixed-advance fallback. A regular face found on disk
  /// counts, though it is read only on first use (and measures with the fallback if it is bad).
  bool hasGlyphs() const;

  /// Width and height in pixels of `text` on one line per '\n'.
  Vector2 Measure(std::string_view text, float size, FontStyle style = FontStyle::Normal) const;
  /// Width of one line (no line breaks considered).
  float LineWidth(std::string_view line, float size, FontStyle style = FontStyle::Normal) const;
  /// Distance between baselines, pixels.
  float LineHeight(float size, FontStyle style = FontStyle::Normal) const;
  /// Distance from the top of a line to its baseline, pixels.
  float Ascent(float size, FontStyle style = FontStyle::Normal) const;
  /// Splits `text` into lines at '\n' and, when maxWidth > 0, at spaces so each line fits
  /// (a single word wider than maxWidth stays whole).
  std::vector<std::string> WrapLines(std::string_view text, float size, FontStyle style,
                                     float maxWidth) const;

  /// Pen advance of one code point, pixels.
  float Advance(char32_t codepoint, float size, FontStyle style = FontStyle::Normal) const;
  /// Kerning between two code points, pixels (added to the advance of the first).
  float Kerning(char32_t first, char32_t second, float size,
                FontStyle style = FontStyle::Normal) const;
  /// Coverage bitmap of one glyph; empty in the fallback.
  GlyphBitmap Rasterize(char32_t codepoint, float size, FontStyle style = FontStyle::Normal) const;

  /// Decodes UTF-8; bad bytes become U+FFFD.
  static std::u32string DecodeUtf8(std::string_view text);

 private:
  struct Face;
  class FaceBytes;
  /// A face given at once, or a file read on the first use of its style.
  struct FaceSlot {
    std::filesystem::path file;
    std::once_flag once;
    std::shared_ptr<Face> face;
  };
  Font() = default;
  const Face* FaceFor(FontStyle style) const;
  /// The face of slot `i`, read and checked on the first call; null when there is none.
  const Face* Loaded(std::size_t i) const;
  /// A font of the one face `face`; null when the face is.
  static std::shared_ptr<Font> FromFace(std::shared_ptr<Face> face, std::string name);
  /// The checked face of `bytes`; null (and the reason logged) when they are no usable font.
  static std::shared_ptr<Face> MakeFace(FaceBytes bytes, const std::string& name);

  std::string name_;
  // Regular, bold, italic, bold italic; missing ones fall back to the nearest loaded face.
  mutable std::array<FaceSlot, 4> faces_;
};

using FontPtr = std::shared_ptr<Font>;

}  // namespace engine
