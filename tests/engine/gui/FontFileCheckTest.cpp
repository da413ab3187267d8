// Font files checked before the rasterizer reads them: damaged tables are refused with a reason
// (and the text falls back to the default face), sound fonts load and draw.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Resources.hpp"
#include "engine/gui/Font.hpp"
#include "engine/gui/FontFileCheck.hpp"
#include "engine/platform/Log.hpp"
#include "support/TestFolder.hpp"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

/// The generated four-glyph font: .notdef, 'A' a triangle, 'B' a square, 'C' a composite of 'B';
/// a kerning pair A-B; long 'loca' offsets; a format 4 character map of two segments.
Bytes TinyFont() {
  const auto bytes =
      Resources::ReadFile(std::filesystem::path(ARTILLERY_GENERATED_DIR) / "samples" / "tiny.ttf");
  EXPECT_TRUE(bytes);
  return bytes ? *bytes : Bytes{};
}

std::uint32_t Get32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v >> 8);
  b[at + 1] = static_cast<std::uint8_t>(v);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, static_cast<std::uint16_t>(v >> 16));
  Put16(b, at + 2, static_cast<std::uint16_t>(v));
}

/// Byte position of the directory record of `tag`.
std::size_t Record(const Bytes& font, const char* tag) {
  const std::size_t count = font[4] << 8 | font[5];
  for (std::size_t i = 0; i < count; ++i) {
    if (std::memcmp(font.data() + 12 + i * 16, tag, 4) == 0) return 12 + i * 16;
  }
  ADD_FAILURE() << "no table " << tag;
  return 0;
}
std::size_t Table(const Bytes& font, const char* tag) { return Get32(font, Record(font, tag) + 8); }
/// Where glyph `g` starts, through 'loca' (long offsets).
std::size_t Glyph(const Bytes& font, int g) {
  return Table(font, "glyf") + Get32(font, Table(font, "loca") + 4 * static_cast<std::size_t>(g));
}
// Offsets inside the format 4 subtable of two segments (the map's only subtable starts at 12).
std::size_t Cmap(const Bytes& font, std::size_t at) { return Table(font, "cmap") + 12 + at; }

struct Damage {
  const char* label;
  std::function<void(Bytes&)> apply;
  const char* reason;
};

TEST(FontFileCheckTest, RefusesEveryDamagedTableItWouldRead) {
  const Damage cases[] = {
      {"cut short", [](Bytes& f) { f.resize(60); }, "bytes long"},
      {"directory past the end", [](Bytes& f) { Put16(f, 4, 0xFFFF); }, "bytes long"},
      {"table past the end", [](Bytes& f) { Put32(f, Record(f, "hmtx") + 12, 0x10000); },
       "the file is"},
      {"no character map", [](Bytes& f) { std::memcpy(f.data() + Record(f, "cmap"), "xmap", 4); },
       "no 'cmap' table"},
      {"outlines that are not TrueType",
       [](Bytes& f) { std::memcpy(f.data() + Record(f, "glyf"), "CFF ", 4); }, "no 'glyf' table"},
      {"unknown index format", [](Bytes& f) { Put16(f, Table(f, "head") + 50, 7); },
       "index format 7"},
      {"no horizontal metrics", [](Bytes& f) { Put16(f, Table(f, "hhea") + 34, 0); },
       "no horizontal metrics"},
      {"ascent on the descent",
       [](Bytes& f) {
         Put16(f, Table(f, "hhea") + 4, 0);
         Put16(f, Table(f, "hhea") + 6, 0);
       },
       "ascent is not above"},
      {"no glyphs", [](Bytes& f) { Put16(f, Table(f, "maxp") + 4, 0); }, "counts no glyphs"},
      {"more glyphs than metrics", [](Bytes& f) { Put16(f, Table(f, "maxp") + 4, 400); },
       "'hmtx' is"},
      {"glyph count at offset 0 (no count: 65535 glyphs)",
       [](Bytes& f) { Put32(f, Record(f, "maxp") + 8, 0); }, "'hmtx' is"},
      {"metrics at offset 0", [](Bytes& f) { Put32(f, Record(f, "hhea") + 8, 0); },
       "no 'hhea' table"},
      {"glyph past its table", [](Bytes& f) { Put32(f, Table(f, "loca") + 16, 0x7FFFFFF0); },
       "'glyf' is"},
      {"glyph ending before its start",
       [](Bytes& f) {
         const std::size_t loca = Table(f, "loca");
         const std::uint32_t second = Get32(f, loca + 8);
         Put32(f, loca + 8, Get32(f, loca + 4));
         Put32(f, loca + 4, second);
       },
       "ends before it starts"},
      {"points past the glyph", [](Bytes& f) { Put16(f, Glyph(f, 2) + 10, 0x4000); }, "glyph 2 is"},
      {"instructions past the glyph", [](Bytes& f) { Put16(f, Glyph(f, 1) + 12, 0x4000); },
       "glyph 1 is"},
      {"composite of itself", [](Bytes& f) { Put16(f, Glyph(f, 3) + 12, 3); },
       "glyph 3 is a component of itself"},
      {"component beyond the glyphs", [](Bytes& f) { Put16(f, Glyph(f, 3) + 12, 200); },
       "names glyph 200 of 4"},
      {"component by point numbers", [](Bytes& f) { Put16(f, Glyph(f, 3) + 10, 0x0001); },
       "by point numbers"},
      {"map subtable past the end", [](Bytes& f) { Put32(f, Table(f, "cmap") + 8, 0x100000); },
       "'cmap' is"},
      {"unsupported map format", [](Bytes& f) { Put16(f, Cmap(f, 0), 2); },
       "format 2 is not supported"},
      {"lying search parameters", [](Bytes& f) { Put16(f, Cmap(f, 12), 0x4000); },
       "search parameters do not match its 2 segments"},
      {"glyph ids past the map",
       [](Bytes& f) { Put16(f, Cmap(f, 14 + 2 + 2 * 2 + 2 * 2 + 2 * 2), 0x2000); },
       "the 'cmap' subtable is"},
      {"kerning pairs past the table", [](Bytes& f) { Put16(f, Table(f, "kern") + 10, 900); },
       "'kern' is"},
  };
  const Bytes good = TinyFont();
  ASSERT_EQ(FontFileCheck::Fault(good), "");
  for (const Damage& c : cases) {
    Bytes font = good;
    c.apply(font);
    const std::string fault = FontFileCheck::Fault(font);
    EXPECT_NE(fault.find(c.reason), std::string::npos) << c.label << ": \"" << fault << "\"";
  }
}

// Damage found by the check never reaches the rasterizer: the face is refused with a warning and
// text is drawn with the default face instead.
TEST(FontFileCheckTest, ARefusedFaceFallsBackToTheDefaultWithAWarning) {
  Bytes font = TinyFont();
  Put16(font, Glyph(font, 3) + 12, 3);  // 'C' made of itself: the rasterizer would never return
  Log::ClearCaptured();
  EXPECT_EQ(Font::FromBytes(font, "looped"), nullptr);
  bool warned = false;
  for (const auto& entry : Log::Captured()) {
    warned |= entry.type == LogType::Warning &&
              entry.message.find(
                  "\"looped\" is refused (glyph 3 is a component of itself); its "
                  "text falls back to the default face") != std::string::npos;
  }
  EXPECT_TRUE(warned);
}

TEST(FontFileCheckTest, SoundFontsPassAndDraw) {
  const auto tiny = Font::FromBytes(TinyFont(), "tiny");
  ASSERT_TRUE(tiny);
  const float scale = 10.0f / 1000.0f;  // 10 px over ascent 800 minus descent -200
  EXPECT_FLOAT_EQ(tiny->Advance(U'A', 10), 700 * scale);
  EXPECT_FLOAT_EQ(tiny->Kerning(U'A', U'B', 10), -80 * scale);
  EXPECT_GT(tiny->Rasterize(U'A', 20).alpha.size(), 0u);
  EXPECT_GT(tiny->Rasterize(U'C', 20).alpha.size(), 0u);  // the composite
  EXPECT_EQ(tiny->Rasterize(U'Z', 20).alpha.size(), 0u);  // not in the map: the empty .notdef

  for (const char* system : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                             "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"}) {
    const auto bytes = Resources::ReadFile(system);
    if (!bytes) continue;  // packages the build installs; absent ones are reported elsewhere
    EXPECT_EQ(FontFileCheck::Fault(*bytes), "") << system;
  }
}

// A character map may name a glyph beyond the font's count; its metrics would be read past the
// end of 'hmtx', so it is drawn as glyph 0.
TEST(FontFileCheckTest, MappedGlyphsBeyondTheCountAreGlyphZero) {
  Bytes font = TinyFont();
  Put16(font, Cmap(font, 14 + 2 + 2 * 2 + 2 * 2), static_cast<std::uint16_t>(1000 - 'A'));
  const auto face = Font::FromBytes(font, "far");
  ASSERT_TRUE(face);
  EXPECT_FLOAT_EQ(face->Advance(U'A', 10), 500 * 10.0f / 1000.0f);  // .notdef's advance
  EXPECT_EQ(face->Rasterize(U'A', 20).alpha.size(), 0u);
}

// Faces given as files are read and checked when their style is first measured, so a style
// nobody uses costs nothing, and damage is still found before the rasterizer sees it.
TEST(FontFileCheckTest, FaceFilesAreCheckedOnTheFirstUseOfTheirStyle) {
  const test_support::TestFolder folder("engine-gui");
  Bytes looped = TinyFont();
  Put16(looped, Glyph(looped, 3) + 12, 3);
  const auto font = Font::FromFilesOnFirstUse(
      "tiny", {folder.Write("regular.ttf", TinyFont()), folder.Write("bold.ttf", looped),
               folder / "missing.ttf", std::filesystem::path()});
  ASSERT_TRUE(font);
  EXPECT_TRUE(font->hasGlyphs());
  EXPECT_EQ(Font::FromFilesOnFirstUse("none", {}), nullptr);

  struct Case {
    FontStyle style;
    const char* logged;  // a piece of the line the first use logs; empty: none
  };
  const float regularAdvance = 700 * 10.0f / 1000.0f;
  for (const Case& c :
       {Case{FontStyle::Normal, ""},
        Case{FontStyle::Bold, "\"bold\" is refused (glyph 3 is a component"},
        Case{FontStyle::Italic, "cannot read"}, Case{FontStyle::BoldAndItalic, ""}}) {
    Log::ClearCaptured();
    EXPECT_FLOAT_EQ(font->Advance(U'A', 10, c.style), regularAdvance) << int(c.style);
    std::string lines;
    for (const auto& entry : Log::Captured()) lines += entry.message + "\n";
    if (*c.logged == '\0') {
      EXPECT_EQ(lines.find("Font:"), std::string::npos) << int(c.style) << ": " << lines;
    } else {
      EXPECT_NE(lines.find(c.logged), std::string::npos) << int(c.style) << ": " << lines;
    }
    Log::ClearCaptured();
    font->Advance(U'B', 10, c.style);
    EXPECT_TRUE(Log::Captured().empty()) << "a face is read once";
  }
}

}  // namespace
}  // namespace engine
