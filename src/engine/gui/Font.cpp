/*
 * Turns font files or bytes into faces that stb_truetype can read, and uses them to measure, wrap
 * and rasterize text. Faces pass through MakeFace, which runs FontFileCheck before stb_truetype
 * parses the bytes; a slot with only a file gets there through Loaded, on the first use of its
 * style. Measuring starts at FaceFor, which picks a face for the style, sums integer font units
 * from that face and scales them to pixels. When FaceFor finds no face, the same methods use
 * fractions of the font size instead, so callers need no separate path. The mutable caches inside
 * a face fill up during const calls and carry no lock.
 */
#include "engine/gui/Font.hpp"

#include <fcntl.h>
#include <stb/stb_truetype.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "engine/assets/Resources.hpp"
#include "engine/gui/FontFileCheck.hpp"
#include "engine/platform/Log.hpp"

namespace engine {

// The bytes of a face, which the rasterizer reads for as long as the face lives: a file mapped
// read-only (a face is several hundred kilobytes, which a read would copy into as much fresh
// memory, cleared first), or a copy of bytes given in memory.
class Font::FaceBytes {
 public:
  FaceBytes() = default;
  // copy_ is declared before view_, so it is filled first and the view refers to the copy, not to
  // the caller's bytes.
  explicit FaceBytes(std::span<const std::uint8_t> bytes)
      : copy_(bytes.begin(), bytes.end()), view_(copy_) {}

  /// The file's bytes; empty when it cannot be read or is empty.
  static FaceBytes Map(const std::filesystem::path& file) {
    FaceBytes mapped;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return mapped;
    struct stat status {};
    // Only a regular file with a size above zero is mapped: mmap refuses a length of 0, and the
    // size of a pipe or device says nothing about its contents.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
      const auto size = static_cast<std::size_t>(status.st_size);
      void* bytes = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
      if (bytes != MAP_FAILED) {
        // The mapping outlives the descriptor, so the file can be closed below while the view
        // stays readable until Unmap runs.
        mapped.mapping_ = Mapping(bytes, Unmap{size});
        mapped.view_ = {static_cast<const std::uint8_t*>(bytes), size};
      }
    }
    ::close(fd);
    return mapped;
  }

  std::span<const std::uint8_t> view() const { return view_; }

 private:
  // munmap needs the length as well as the address, so the deleter carries it.
  struct Unmap {
    std::size_t size;
    void operator()(void* bytes) const { ::munmap(bytes, size); }
  };
  using Mapping = std::unique_ptr<void, Unmap>;

  std::vector<std::uint8_t> copy_;  // a move keeps its buffer, so the view stays valid
  Mapping mapping_;
  std::span<const std::uint8_t> view_;
};

// One parsed font. info keeps a raw pointer into the bytes, so both live and die together here;
// the vertical metrics are in unscaled font units, with descent usually negative (below the
// baseline).
struct Font::Face {
  FaceBytes bytes;
  stbtt_fontinfo info{};
  int ascent = 0;
  int descent = 0;
  int lineGap = 0;

  // Pixels per font unit, chosen so that ascent - descent comes out as size pixels.
  float Scale(float size) const { return stbtt_ScaleForPixelHeight(&info, size); }

  // Measuring text is most of a GUI pass, and the font's tables are slow to search: the metrics
  // of the ASCII range are kept once looked up. Main thread only, as the GUI is.
  static constexpr char32_t kCached = 128;
  // Kerning can be zero or negative, so neither can mark an empty slot.
  static constexpr int kUnknown = INT_MIN;
  mutable std::array<int, kCached> glyphs{};  // glyph index + 1; 0 = not looked up
  mutable std::array<int, kCached> advances{};
  mutable std::vector<int> kerning;  // kCached x kCached, kUnknown = not looked up

  /// The glyph of a code point; the character map may name glyphs the font does not have,
  /// which the rasterizer's metrics would read past their table, so those become glyph 0.
  int FindGlyph(char32_t codepoint) const {
    const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
    return glyph > 0 && glyph < info.numGlyphs ? glyph : 0;
  }
  int Glyph(char32_t codepoint) const {
    if (codepoint >= kCached) return FindGlyph(codepoint);
    int& slot = glyphs[codepoint];
    if (slot == 0) {
      // The index is stored plus one, so a missing character (glyph 0) is kept as 1 and not
      // searched for again. The advance is filled in the same step, which Advance relies on.
      slot = FindGlyph(codepoint) + 1;
      int bearing = 0;
      stbtt_GetGlyphHMetrics(&info, slot - 1, &advances[codepoint], &bearing);
    }
    return slot - 1;
  }
  /// Advance width in font units.
  int Advance(char32_t codepoint) const {
    if (codepoint < kCached) {
      // Called for its side effect: it makes sure advances holds this character's value.
      Glyph(codepoint);
      return advances[codepoint];
    }
    int advance = 0;
    int bearing = 0;
    stbtt_GetGlyphHMetrics(&info, Glyph(codepoint), &advance, &bearing);
    return advance;
  }
  /// Kerning of the pair in font units.
  int Kerning(char32_t first, char32_t second) const {
    if (first >= kCached || second >= kCached)
      return stbtt_GetGlyphKernAdvance(&info, Glyph(first), Glyph(second));
    // The table of 128 x 128 = 16384 entries is allocated only when the first ASCII pair is asked
    // for. Rows are the first character: 'A' (65) before 'V' (86) is entry 65 * 128 + 86 = 8406.
    if (kerning.empty()) kerning.assign(static_cast<std::size_t>(kCached) * kCached, kUnknown);
    int& slot = kerning[static_cast<std::size_t>(first) * kCached + second];
    if (slot == kUnknown) slot = stbtt_GetGlyphKernAdvance(&info, Glyph(first), Glyph(second));
    return slot;
  }
};

namespace {

// Fixed-advance metrics used when no face is loaded, as fractions of the font size.
constexpr float kFallbackAdvance = 0.6f;
constexpr float kFallbackAscent = 0.8f;
constexpr float kFallbackLineHeight = 1.15f;

std::vector<std::filesystem::path> FontFolders() {
  std::vector<std::filesystem::path> folders;
  // The folder from the environment comes first, so its files win over the system's.
  if (const char* dir = std::getenv("ARTILLERY_FONT_DIR"); dir != nullptr && *dir != '\0') {
    folders.emplace_back(dir);
  }
  folders.emplace_back("/usr/share/fonts/truetype/dejavu");
  folders.emplace_back("/usr/share/fonts/TTF");
  folders.emplace_back("/usr/share/fonts/dejavu");
  return folders;
}

std::filesystem::path FindFontFile(const std::string& file) {
  for (const auto& folder : FontFolders()) {
    // With an error code, a missing or unreadable folder counts as "not here" instead of throwing.
    // An empty result means no folder has the file, which a slot reads as having no face.
    std::error_code ec;
    if (std::filesystem::is_regular_file(folder / file, ec)) return folder / file;
  }
  return {};
}

}  // namespace

Font::~Font() = default;

// The file is fixed at creation; a face without one was given at creation too.
bool Font::hasGlyphs() const { return !faces_[0].file.empty() || faces_[0].face != nullptr; }

const Font::Face* Font::Loaded(std::size_t i) const {
  FaceSlot& slot = faces_[i];
  // Each slot is tried once. A file that fails leaves the face null for good, so its error is
  // logged once and later calls go straight to the next choice in FaceFor.
  std::call_once(slot.once, [&] {
    if (slot.face || slot.file.empty()) return;
    auto bytes = FaceBytes::Map(slot.file);
    if (bytes.view().empty()) {
      Log::Error("Font: cannot read " + slot.file.string());
      return;
    }
    slot.face = MakeFace(std::move(bytes), slot.file.stem().string());
  });
  return slot.face.get();
}

// The style's value is the slot index. Bold italic tries its own face, then bold, then regular;
// bold and italic go straight to regular. Null means that regular is missing too, and callers then
// use the fallback metrics.
const Font::Face* Font::FaceFor(FontStyle style) const {
  const auto i = static_cast<std::size_t>(style);
  if (const Face* face = Loaded(i)) return face;
  if (style == FontStyle::BoldAndItalic) {
    if (const Face* bold = Loaded(1)) return bold;
  }
  return Loaded(0);
}

std::shared_ptr<Font> Font::Fallback() {
  std::shared_ptr<Font> font(new Font());
  font->name_ = "fallback";
  return font;
}

std::shared_ptr<Font::Face> Font::MakeFace(FaceBytes bytes, const std::string& name) {
  if (const std::string fault = FontFileCheck::Fault(bytes.view()); !fault.empty()) {
    Log::Warning("Font: \"" + name + "\" is refused (" + fault +
                 "); its text falls back to the default face");
    return nullptr;
  }
  auto face = std::make_shared<Face>();
  // The bytes move into the face before their address is taken, because stbtt_InitFont stores that
  // address in info.
  face->bytes = std::move(bytes);
  const std::uint8_t* data = face->bytes.view().data();
  const int offset = face->bytes.view().empty() ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
  if (offset < 0 || stbtt_InitFont(&face->info, data, offset) == 0) {
    Log::Error("Font: \"" + name + "\" is no TrueType font");
    return nullptr;
  }
  stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
  return face;
}

std::shared_ptr<Font> Font::FromFace(std::shared_ptr<Face> face, std::string name) {
  if (!face) return nullptr;
  std::shared_ptr<Font> font(new Font());
  font->name_ = std::move(name);
  // Only the regular slot is filled; the other styles reach this face through FaceFor.
  font->faces_[0].face = std::move(face);
  return font;
}

std::shared_ptr<Font> Font::FromBytes(std::span<const std::uint8_t> bytes, std::string name) {
  // A separate statement, so that MakeFace has finished reading name before it is moved from.
  auto face = MakeFace(FaceBytes(bytes), name);
  return FromFace(std::move(face), std::move(name));
}

std::shared_ptr<Font> Font::FromFile(const std::string& path) {
  auto bytes = FaceBytes::Map(path);
  if (bytes.view().empty()) {
    Log::Error("Font: cannot read " + path);
    return nullptr;
  }
  std::string name = std::filesystem::path(path).stem().string();
  auto face = MakeFace(std::move(bytes), name);
  return FromFace(std::move(face), std::move(name));
}

std::shared_ptr<Font> Font::FromFilesOnFirstUse(std::string name,
                                                std::array<std::filesystem::path, 4> files) {
  if (files[0].empty()) return nullptr;
  std::shared_ptr<Font> font(new Font());
  font->name_ = std::move(name);
  // A slot holds a once_flag, which cannot be moved or copied, so the files are put into the
  // existing slots.
  for (std::size_t i = 0; i < files.size(); ++i) font->faces_[i].file = std::move(files[i]);
  return font;
}

std::shared_ptr<Font> Font::Default() {
  static std::once_flag once;
  static std::shared_ptr<Font> font;
  std::call_once(once, [] {
    // A screen's text is mostly in one or two styles: the others are never read.
    font = FromFilesOnFirstUse(
        "DejaVuSans",
        {FindFontFile("DejaVuSans.ttf"), FindFontFile("DejaVuSans-Bold.ttf"),
         FindFontFile("DejaVuSans-Oblique.ttf"), FindFontFile("DejaVuSans-BoldOblique.ttf")});
    if (!font) {
      Log::Error(
          "Font: DejaVuSans.ttf not found (install fonts-dejavu-core or set "
          "ARTILLERY_FONT_DIR); text is measured with fixed-advance metrics");
      font = Fallback();
    }
  });
  return font;
}

// The lead byte gives the number of continuation bytes, and each of those adds six bits: E2 82 AC
// starts as 0x2, becomes 0x82, then 0x20AC.
std::u32string Font::DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // A sequence that needs more bytes than are left ends the decoding with one U+FFFD; the check
    // also keeps the loop below inside text.
    if (i + static_cast<std::size_t>(extra) >= text.size()) {
      out.push_back(U'\uFFFD');
      break;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh: C3
      // 41 gives U+FFFD and then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

float Font::Advance(char32_t codepoint, float size, FontStyle style) const {
  const Face* face = FaceFor(style);
  // Rounded to whole pixels: at size 16, 9.6 becomes 10 for every character.
  if (face == nullptr) return std::round(size * kFallbackAdvance);
  return static_cast<float>(face->Advance(codepoint)) * face->Scale(size);
}

float Font::Kerning(char32_t first, char32_t second, float size, FontStyle style) const {
  const Face* face = FaceFor(style);
  if (face == nullptr) return 0.0f;
  return static_cast<float>(face->Kerning(first, second)) * face->Scale(size);
}

float Font::LineWidth(std::string_view line, float size, FontStyle style) const {
  const auto cps = DecodeUtf8(line);
  const Face* face = FaceFor(style);
  if (face == nullptr) {
    float width = 0.0f;
    for (const char32_t cp : cps) width += Advance(cp, size, style);
    return width;
  }
  // Whole font units first, scaled once.
  long units = 0;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    units += face->Advance(cps[i]);
    // Kerning belongs between two characters, so the last one adds none.
    if (i + 1 < cps.size()) units += face->Kerning(cps[i], cps[i + 1]);
  }
  return static_cast<float>(units) * face->Scale(size);
}

float Font::LineHeight(float size, FontStyle style) const {
  const Face* face = FaceFor(style);
  if (face == nullptr) return std::round(size * kFallbackLineHeight);
  // As ascent - descent scales to size, this is size plus the scaled line gap.
  return static_cast<float>(face->ascent - face->descent + face->lineGap) * face->Scale(size);
}

float Font::Ascent(float size, FontStyle style) const {
  const Face* face = FaceFor(style);
  if (face == nullptr) return std::round(size * kFallbackAscent);
  return static_cast<float>(face->ascent) * face->Scale(size);
}

Vector2 Font::Measure(std::string_view text, float size, FontStyle style) const {
  // A maxWidth of 0 turns off wrapping at spaces. Empty text still yields one line, so its height
  // is one line height, not zero.
  const auto lines = WrapLines(text, size, style, 0.0f);
  float width = 0.0f;
  for (const auto& line : lines) width = std::max(width, LineWidth(line, size, style));
  return {width, LineHeight(size, style) * static_cast<float>(lines.size())};
}

// Fills each line greedily. With the fallback at size 16 (10 pixels a character) and maxWidth 50,
// "ab cd ef" is 80 wide; "ab cd" is exactly 50 and stays, and adding "ef" would exceed it, giving
// "ab cd" and "ef".
std::vector<std::string> Font::WrapLines(std::string_view text, float size, FontStyle style,
                                         float maxWidth) const {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const auto end = text.find('\n', start);
    const std::string_view paragraph =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (maxWidth <= 0.0f || LineWidth(paragraph, size, style) <= maxWidth) {
      lines.emplace_back(paragraph);
    } else {
      std::string current;
      std::size_t pos = 0;
      // The last word ends at size(), which sets pos to size() + 1 and stops the loop; pos equal
      // to size() is a trailing space, followed by an empty word.
      while (pos <= paragraph.size()) {
        auto space = paragraph.find(' ', pos);
        if (space == std::string_view::npos) space = paragraph.size();
        const std::string_view word = paragraph.substr(pos, space - pos);
        std::string candidate =
            current.empty() ? std::string(word) : current + " " + std::string(word);
        // An empty current line accepts any word, so one that is too wide gets its own line
        // without an empty line before it.
        if (!current.empty() && LineWidth(candidate, size, style) > maxWidth) {
          lines.push_back(current);
          current = std::string(word);
        } else {
          current = std::move(candidate);
        }
        pos = space + 1;
      }
      lines.push_back(current);
    }
    // Checked after the paragraph is added, so text ending in '\n' gives a last empty line.
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

GlyphBitmap Font::Rasterize(char32_t codepoint, float size, FontStyle style) const {
  GlyphBitmap glyph;
  const Face* face = FaceFor(style);
  if (face == nullptr) return glyph;
  const float scale = face->Scale(size);
  const int index = face->Glyph(codepoint);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The box is relative to the pen on the baseline with y down, so y0 is negative for a glyph that
  // rises above it.
  stbtt_GetGlyphBitmapBox(&face->info, index, scale, scale, &x0, &y0, &x1, &y1);
  // A glyph box many times the font size only comes from a damaged face; drawn, it could ask for
  // gigabytes.
  const int most = std::max(64, static_cast<int>(std::ceil(size)) * 8);
  if (x1 - x0 > most || y1 - y0 > most) return glyph;
  glyph.width = std::max(0, x1 - x0);
  glyph.height = std::max(0, y1 - y0);
  glyph.offsetX = x0;
  glyph.offsetY = y0;
  // Sized before the rasterizer writes into it, one byte a pixel with no padding, hence the width
  // passed as stride. A space has an empty box and keeps no bytes.
  glyph.alpha.assign(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height),
                     0);
  if (glyph.width > 0 && glyph.height > 0) {
    stbtt_MakeGlyphBitmap(&face->info, glyph.alpha.data(), glyph.width, glyph.height, glyph.width,
                          scale, scale, index);
  }
  return glyph;
}

}  // namespace engine
