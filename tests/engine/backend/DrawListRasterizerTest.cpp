/*
 * Checks, pixel by pixel, the pictures made from hand-built draw lists. Small helpers build one
 * entry each, a test adjusts the entry and adds it to a DrawList, Render turns the list into a
 * picture, and the picture is read back through PixelAt, either at single probes or by counting
 * pixels in an area. Picture rows count down from the top while texture rows count up from the
 * bottom, so tests that decode a PNG into a texture must flip y. The last group exists only when
 * ARTILLERY_BINARY is defined: it runs the game headless and inspects the screenshot it leaves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "engine/backend/DrawListRasterizer.hpp"
#include "engine/gui/Font.hpp"
#include "support/RunProcess.hpp"
#include "support/TestFolder.hpp"

namespace {

using engine::Color;
using engine::Color32;
using engine::DrawEntry;
using engine::DrawKind;
using engine::DrawList;
using engine::DrawListRasterizer;
using engine::Rect;

// The clear colour already converted to bytes, so it can be compared exactly with PixelAt and with
// decoded PNG pixels.
const Color32 kClear = Color32::FromColor(DrawListRasterizer::kClearColor);
const Color32 kRed{255, 0, 0};
const Color32 kGreen{0, 255, 0};
const Color32 kBlue{0, 0, 255};
const Color32 kWhite{255, 255, 255};

// 2x2 texture: bottom row red, green; top row blue, white (texture rows go up), so drawn
// upright it shows blue | white over red | green.
engine::TexturePtr Pattern() {
  auto t = std::make_shared<engine::Texture2D>(2, 2);
  t->SetPixel(0, 0, Color::red());
  t->SetPixel(1, 0, Color::green());
  t->SetPixel(0, 1, Color::blue());
  t->SetPixel(1, 1, Color::white());
  t->SetName("pattern");
  return t;
}

// Leaves every other field at its default, so a test sets only what it is about (rotation, clip,
// depth) on the returned entry. The entry has to be changed before Add, or through the list's
// entries() afterwards.
DrawEntry Box(Rect rect, Color tint) {
  DrawEntry e;
  e.kind = DrawKind::Box;
  e.rect = rect;
  e.tint = tint;
  return e;
}

DrawEntry Textured(Rect rect, engine::TexturePtr texture) {
  DrawEntry e;
  e.kind = DrawKind::Texture;
  e.rect = rect;
  e.texture = std::move(texture);
  return e;
}

// A label laid out the way GUIStyle::TextRect places it: the text block aligned in `rect`.
DrawEntry Label(Rect rect, const std::string& text, engine::TextAnchor alignment, Color color,
                float size = 16) {
  // Fills both the entry's own rectangle and textRect, because the tests compare drawn glyphs with
  // the measured block and not with the larger label rectangle.
  DrawEntry e;
  e.kind = DrawKind::Label;
  e.rect = rect;
  e.text = text;
  e.font = engine::Font::Default();
  e.fontSize = size;
  e.alignment = alignment;
  e.textColor = color;
  const engine::Vector2 block = e.font->Measure(text, size);
  // The arithmetic below needs the anchors numbered row by row, three to a row: the remainder by 3
  // is the column and the quotient is the row.
  const int anchor = static_cast<int>(alignment);
  // Column or row 0, 1 or 2 times 0.5 gives 0, half or all of the spare space. For anchor value 4
  // both are 1, so a 40 wide block in a 160 wide rectangle at x 20 starts at 20 + 120 * 0.5 = 80.
  e.textRect = {rect.x + (rect.width - block.x) * static_cast<float>(anchor % 3) * 0.5f,
                rect.y + (rect.height - block.y) * static_cast<float>(anchor / 3) * 0.5f, block.x,
                block.y};
  return e;
}

// A 1x1 texture of one colour.
engine::TexturePtr Solid(Color color) {
  // With a single texel the bilinear filter has no second colour to mix in, so any point of the
  // drawn rectangle gives exactly this colour.
  auto t = std::make_shared<engine::Texture2D>(1, 1);
  t->SetPixel(0, 0, color);
  return t;
}

// One pixel to look at, in picture coordinates: x to the right and y down from the top-left
// corner.
struct Probe {
  int x, y;
  Color32 expected;
};

// Sampling is bilinear, so a probe a few pixels off a texel centre reads a trace of its neighbour.
bool NearRgba(Color32 a, Color32 b) {
  // Allows a difference of 10 per channel: 245 passes for 255, 244 does not. This also absorbs
  // rounding in blended colours. Alpha is held to the same limit as the colours.
  auto close = [](int x, int y) { return std::abs(x - y) <= 10; };
  return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

void ExpectPixels(const DrawListRasterizer& picture, const std::vector<Probe>& probes) {
  for (const auto& p : probes) {
    const Color32 got = picture.PixelAt(p.x, p.y);
    // EXPECT rather than ASSERT, so one wrong pixel does not hide the others. The channels are
    // cast to int because a byte would be printed as a character.
    EXPECT_TRUE(NearRgba(got, p.expected))
        << "at " << p.x << "," << p.y << " got " << int(got.r) << "," << int(got.g) << ","
        << int(got.b) << "," << int(got.a);
  }
}

// Calls f(x, y) for the pixels of the picture whose centres lie in `area`.
template <typename F>
void ForEachIn(const DrawListRasterizer& picture, Rect area, F&& f) {
  // Pixel y has its centre at y + 0.5, so ceil(edge - 0.5) is the first pixel whose centre is at
  // or past the edge. An area from 10 to 30 visits 10 to 29; one starting at 10.6 begins at 11,
  // since 10.5 lies outside. The end is exclusive, so areas that touch share no pixel. Clamping to
  // the picture lets callers pass areas that run past its edges.
  for (int y = std::max(0, static_cast<int>(std::ceil(area.y - 0.5f)));
       y < std::min(picture.height(), static_cast<int>(std::ceil(area.yMax() - 0.5f))); ++y) {
    for (int x = std::max(0, static_cast<int>(std::ceil(area.x - 0.5f)));
         x < std::min(picture.width(), static_cast<int>(std::ceil(area.xMax() - 0.5f))); ++x) {
      f(x, y);
    }
  }
}

// Pixels inside `area` that show `color` more than the background (text colour is green).
int GreenPixels(const DrawListRasterizer& picture, Rect area) {
  int count = 0;
  ForEachIn(picture, area, [&](int x, int y) {
    const Color32 c = picture.PixelAt(x, y);
    // Blending pure green over the background raises green and can only lower red and blue, so
    // partly covered glyph edges count too once green has risen by more than 20. Fainter traces
    // are left out.
    if (c.g > kClear.g + 20 && c.r <= kClear.r && c.b <= kClear.b) ++count;
  });
  return count;
}

// Pixels inside `area` that differ from the clear colour.
int DrawnPixels(const DrawListRasterizer& picture, Rect area) {
  int count = 0;
  // The comparison is exact, without the tolerance of NearRgba, so even the faintest anti-aliased
  // pixel counts. That is what lets a result of 0 prove an area untouched.
  ForEachIn(picture, area, [&](int x, int y) { count += !(picture.PixelAt(x, y) == kClear); });
  return count;
}

// Besides the background, this fixes the buffer size at four bytes per pixel and expects a read
// outside the picture, on either side, to give transparent black.
TEST(DrawListRasterizer, EmptyListIsTheClearColourEverywhere) {
  const auto picture = DrawListRasterizer::Render(DrawList{}, 32, 16);
  EXPECT_EQ(picture.rgba().size(), 32u * 16u * 4u);
  ExpectPixels(picture, {{0, 0, kClear}, {31, 15, kClear}});
  EXPECT_EQ(picture.PixelAt(32, 0), (Color32{0, 0, 0, 0}));
  EXPECT_EQ(picture.PixelAt(-1, 3), (Color32{0, 0, 0, 0}));
}

// A box at 10 with size 20 owns pixels 10 to 29. The probes sit on both sides of its edges, so a
// shift by a single pixel fails.
TEST(DrawListRasterizer, SolidBoxCoversExactlyItsRectangle) {
  DrawList list;
  list.Add(Box({10, 10, 20, 20}, Color::red()));
  ExpectPixels(DrawListRasterizer::Render(list, 64, 64), {{10, 10, kRed},
                                                          {29, 29, kRed},
                                                          {20, 20, kRed},
                                                          {9, 10, kClear},
                                                          {30, 20, kClear},
                                                          {20, 30, kClear}});
}

TEST(DrawListRasterizer, OnlyBoxesWithoutATextureAreFilled) {
  // Buttons drawn with an empty style carry no background: only their image shows.
  DrawList list;
  DrawEntry button = Box({0, 0, 20, 20}, Color::white());
  // Only the kind differs from a box that would be filled white, so the clear pixel below comes
  // from the kind alone.
  button.kind = DrawKind::Button;
  list.Add(button);
  ExpectPixels(DrawListRasterizer::Render(list, 32, 32), {{10, 10, kClear}});
}

// The pattern drawn into an 80x80 rectangle at (20, 20); probes at the centres of its quadrants.
struct Orientation {
  // Serves as the printed value and as the suffix of the test name, so it has to be unique and
  // made of letters and digits only.
  const char* name;
  float rotation;
  bool flipX, flipY;
  Color32 topLeft, topRight, bottomLeft, bottomRight;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing parameter would be
// printed as raw bytes.
void PrintTo(const Orientation& o, std::ostream* out) { *out << o.name; }

class PatternOrientation : public ::testing::TestWithParam<Orientation> {};

// Each texel covers 40 pixels, so the texel centres fall at 40 and 80, where the filter adds
// almost nothing from the neighbours. The square keeps its bounds under quarter turns, so the
// probes at 19 and 100 must stay clear in every case.
TEST_P(PatternOrientation, QuadrantsLandWhereTheTransformPutsThem) {
  const Orientation& o = GetParam();
  DrawList list;
  DrawEntry e = Textured({20, 20, 80, 80}, Pattern());
  e.rotation = o.rotation;
  e.flipX = o.flipX;
  e.flipY = o.flipY;
  list.Add(e);
  ExpectPixels(DrawListRasterizer::Render(list, 120, 120), {{40, 40, o.topLeft},
                                                            {80, 40, o.topRight},
                                                            {40, 80, o.bottomLeft},
                                                            {80, 80, o.bottomRight},
                                                            {19, 60, kClear},
                                                            {100, 60, kClear},
                                                            {60, 19, kClear},
                                                            {60, 100, kClear}});
}

// Turning blue, white over red, green clockwise moves the bottom-left red to the top left and the
// top-left blue to the top right. The last row fixes the order of the two steps: mirroring first
// gives green, white over red, blue, while turning first would give blue, red over white, green.
INSTANTIATE_TEST_SUITE_P(
    DrawListRasterizer, PatternOrientation,
    ::testing::Values(Orientation{"upright", 0, false, false, kBlue, kWhite, kRed, kGreen},
                      Orientation{"mirroredX", 0, true, false, kWhite, kBlue, kGreen, kRed},
                      Orientation{"mirroredY", 0, false, true, kRed, kGreen, kBlue, kWhite},
                      Orientation{"clockwise90", 90, false, false, kRed, kBlue, kGreen, kWhite},
                      Orientation{"half", 180, false, false, kGreen, kRed, kWhite, kBlue},
                      Orientation{"mirroredThenTurned", 90, true, false, kGreen, kWhite, kRed,
                                  kBlue}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawListRasterizer, RotatedRectangleLeavesItsUnrotatedBounds) {
  // 60x20 centred at (40, 40), turned a quarter: it now stands 20 wide and 60 tall.
  DrawList list;
  DrawEntry e = Box({10, 30, 60, 20}, Color::red());
  e.rotation = 90;
  list.Add(e);
  // The turned box spans x 30 to 50 and y 10 to 70. The probes at x 15 and 65 were inside the box
  // before the turn, and 29 and 31 straddle its new left edge.
  ExpectPixels(DrawListRasterizer::Render(list, 80, 80), {{40, 12, kRed},
                                                          {40, 67, kRed},
                                                          {15, 40, kClear},
                                                          {65, 40, kClear},
                                                          {29, 40, kClear},
                                                          {31, 40, kRed}});
}

TEST(DrawListRasterizer, UvRectangleShowsOnlyThatPartOfTheTexture) {
  DrawList list;
  DrawEntry e = Textured({0, 0, 20, 20}, Pattern());
  e.uv = {0.5f, 0.5f, 0.5f, 0.5f};  // the top-right texel
  list.Add(e);
  // The white texel's centre falls at pixel 10 both ways. The probes lie to the right of and above
  // it, away from the blue and green neighbours that the filter could mix in.
  ExpectPixels(DrawListRasterizer::Render(list, 20, 20),
               {{12, 5, kWhite}, {19, 2, kWhite}, {15, 8, kWhite}});
}

TEST(DrawListRasterizer, NineSliceKeepsCornersAtTexelSizeAndStretchesTheMiddle) {
  // 3x3: corners red, edges green, centre blue; a border of one texel each side.
  auto t = std::make_shared<engine::Texture2D>(3, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      // Counts in how many directions the texel is off centre: 2 is a corner, 1 an edge, 0 the
      // middle.
      const int edges = (x != 1) + (y != 1);
      t->SetPixel(x, y, edges == 2 ? Color::red() : edges == 1 ? Color::green() : Color::blue());
    }
  }
  DrawList list;
  // One pixel per border texel leaves 31 - 2 = 29 pixels for the stretched middle. Hence pixels 0
  // and 30 show the border, and 15 is the exact centre.
  DrawEntry e = Textured({0, 0, 31, 31}, t);
  e.border = {1, 1, 1, 1};
  list.Add(e);
  ExpectPixels(DrawListRasterizer::Render(list, 40, 40), {{0, 0, kRed},
                                                          {30, 0, kRed},
                                                          {0, 30, kRed},
                                                          {30, 30, kRed},
                                                          {15, 0, kGreen},
                                                          {0, 15, kGreen},
                                                          {30, 15, kGreen},
                                                          {15, 30, kGreen},
                                                          {15, 15, kBlue}});
}

TEST(DrawListRasterizer, TintMultipliesAndAlphaBlendsOverWhatIsThere) {
  DrawList list;
  DrawEntry white = Textured({0, 0, 10, 10}, Solid(Color::white()));
  white.tint = {1, 0, 0, 1};
  list.Add(white);                                // tinted red
  list.Add(Box({0, 0, 5, 10}, {0, 0, 1, 0.5f}));  // half blue over the red
  DrawEntry opaque = Box({0, 10, 10, 10}, {0, 1, 0, 0.25f});
  // With blending, an alpha of 0.25 would let three quarters of the clear colour through; the
  // probe expects full green.
  opaque.alphaBlend = false;
  list.Add(opaque);  // written without blending
  // Half blue over red is 127.5 in both channels, so either rounding lies within the tolerance of
  // 128.
  ExpectPixels(DrawListRasterizer::Render(list, 10, 20),
               {{7, 5, kRed}, {2, 5, Color32{128, 0, 128}}, {5, 15, kGreen}});
}

TEST(DrawListRasterizer, ClipRectangleCutsTheEntry) {
  DrawList list;
  DrawEntry e = Box({0, 0, 40, 20}, Color::red());
  e.hasClip = true;
  // The clip reaches below the box, which must not enlarge it: what remains is the overlap, x 10
  // to 29 and y 5 to 19.
  e.clip = {10, 5, 20, 100};
  list.Add(e);
  ExpectPixels(DrawListRasterizer::Render(list, 40, 20),
               {{10, 5, kRed}, {29, 19, kRed}, {9, 10, kClear}, {30, 10, kClear}, {15, 4, kClear}});
}

TEST(DrawListRasterizer, LowerDepthIsOnTopWhateverTheOrderOnceOrdered) {
  DrawList list;
  DrawEntry front = Box({0, 0, 10, 10}, Color::red());
  front.depth = -1;
  list.Add(front);
  list.Add(Box({0, 0, 10, 10}, Color::blue()));
  list.Add(Box({5, 0, 5, 10}, Color::green()));  // same depth as the blue one, later: above it
  // The renderer draws in list order; the GUI orders its list once, at the end of the pass.
  ExpectPixels(DrawListRasterizer::Render(list, 10, 10), {{2, 5, kBlue}, {7, 5, kGreen}});
  list.OrderBackToFront();
  ExpectPixels(DrawListRasterizer::Render(list, 10, 10), {{2, 5, kRed}, {7, 5, kRed}});
  // Ordering put the lowest depth at the end, so back() is the red box. Shrinking it uncovers the
  // two boxes of equal depth and shows that ordering kept them as they were added, green after
  // blue.
  list.entries().back().rect = {0, 0, 1, 1};  // the red box, now drawn last
  ExpectPixels(DrawListRasterizer::Render(list, 10, 10), {{2, 5, kBlue}, {7, 5, kGreen}});
}

TEST(DrawListRasterizer, WindowsOrderAboveDepth) {
  DrawList list;
  DrawEntry back = Box({0, 0, 10, 10}, Color::red());
  back.window = 7;
  back.depth = -5;  // would be on top by depth alone
  list.Add(back);
  DrawEntry front = Box({0, 0, 10, 10}, Color::blue());
  front.window = 8;
  list.Add(front);
  // The callback turns a window id into its rank, and the higher rank is drawn later. Window 8
  // gets 2 and window 7 gets 1, so blue covers red despite red's depth of -5.
  list.OrderBackToFront([](int window) { return window == 8 ? 2 : 1; });
  ExpectPixels(DrawListRasterizer::Render(list, 10, 10), {{5, 5, kBlue}});
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the text tests never measure or
    // draw with a font that has no glyphs.
    if (!engine::Font::Default()->hasGlyphs()) GTEST_SKIP() << "no DejaVu font on this system";
  }
};

TEST_F(TextTest, LabelTextIsDrawnInsideItsTextRectangleOnly) {
  DrawList list;
  const DrawEntry label =
      Label({20, 20, 160, 40}, "Hello", engine::TextAnchor::MiddleCenter, Color::green());
  list.Add(label);
  const auto picture = DrawListRasterizer::Render(list, 200, 80);
  const Rect block = label.textRect;
  EXPECT_GT(GreenPixels(picture, block), 30);
  // A pixel of slack around the block for anti-aliasing; nothing else is touched.
  const Rect slack{block.x - 1, block.y - 1, block.width + 2, block.height + 2};
  // The four areas are the strips above, below, left and right of the block. Several run past the
  // picture, which ForEachIn cuts off.
  EXPECT_EQ(DrawnPixels(picture, {0, 0, 200, slack.y}), 0);
  EXPECT_EQ(DrawnPixels(picture, {0, slack.yMax() + 1, 200, 80}), 0);
  EXPECT_EQ(DrawnPixels(picture, {0, 0, slack.x, 80}), 0);
  EXPECT_EQ(DrawnPixels(picture, {slack.xMax() + 1, 0, 200, 80}), 0);
}

TEST_F(TextTest, AlignmentFollowsTheTextRectangle) {
  // The flags tell whether text is expected in the left and in the right 100 pixels of the 300
  // wide label; the middle is not checked.
  struct Case {
    engine::TextAnchor anchor;
    bool left, right;
  };
  for (const Case& c : {Case{engine::TextAnchor::UpperLeft, true, false},
                        Case{engine::TextAnchor::MiddleRight, false, true}}) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    DrawList list;
    list.Add(Label({0, 0, 300, 40}, "Hi", c.anchor, Color::green()));
    const auto picture = DrawListRasterizer::Render(list, 300, 40);
    EXPECT_EQ(GreenPixels(picture, {0, 0, 100, 40}) > 0, c.left);
    EXPECT_EQ(GreenPixels(picture, {200, 0, 100, 40}) > 0, c.right);
  }
}

TEST_F(TextTest, WrappedTextKeepsTheGuiLinesAndCentresEach) {
  // Wrapped at the width of its wider word, "wide wide i" breaks into "wide wide" and "i".
  DrawList list;
  // The explicit line break makes Label measure a block as wide as "wide wide" and two lines high.
  // The text is then swapped for the unbroken one, so the renderer has to find the same break from
  // the block's width.
  DrawEntry e =
      Label({0, 0, 200, 60}, "wide wide\ni", engine::TextAnchor::UpperCenter, Color::green());
  e.text = "wide wide i";
  e.wordWrap = true;
  list.Add(e);
  const auto picture = DrawListRasterizer::Render(list, 200, 60);
  // The size must match Label's default of 16. The block is anchored at the top, so the first line
  // fills 0 to line and the second line to 2 * line.
  const float line = e.font->LineHeight(16);
  EXPECT_GT(GreenPixels(picture, {0, 0, 200, line}), 30);
  // The short second line sits in the middle, under the first.
  EXPECT_GT(GreenPixels(picture, {90, line, 20, line}), 0);
  EXPECT_EQ(GreenPixels(picture, {0, line, 80, line}), 0);
  EXPECT_EQ(GreenPixels(picture, {0, 2 * line + 2, 200, 60}), 0);
}

TEST_F(TextTest, TextTurnsWithItsEntry) {
  // A wide label turned a quarter: its text now runs down the middle column.
  DrawList list;
  DrawEntry e =
      Label({0, 90, 200, 20}, "Sideways text", engine::TextAnchor::MiddleCenter, Color::green());
  e.rotation = 90;
  list.Add(e);
  const auto picture = DrawListRasterizer::Render(list, 200, 200);
  // The label's centre is (100, 100), so after the turn its 20 pixel height becomes the column
  // from x 90 to 110. The two checks below leave five pixels of slack on each side.
  EXPECT_GT(GreenPixels(picture, {90, 0, 20, 200}), 30);
  EXPECT_EQ(GreenPixels(picture, {0, 0, 85, 200}), 0);
  EXPECT_EQ(GreenPixels(picture, {115, 0, 85, 200}), 0);
}

class PngTest : public ::testing::Test {
 protected:
  static std::shared_ptr<engine::Texture2D> Decode(const std::filesystem::path& file) {
    // Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty vector,
    // not an error, so callers assert on the decoded texture before using it.
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    return engine::Texture2D::FromImage(bytes);
  }

  test_support::TestFolder root_{"artillery-raster"};
};

// The unequal sides would expose swapped dimensions, and the box fills only the top-left quarter,
// so a flipped picture fails too. PNG is lossless, hence the exact comparisons.
TEST_F(PngTest, WrittenPictureDecodesToTheSamePixels) {
  DrawList list;
  list.Add(Box({0, 0, 4, 3}, Color::red()));
  const auto picture = DrawListRasterizer::Render(list, 8, 6);
  ASSERT_TRUE(picture.WritePng(root_ / "shot.png"));
  const auto decoded = Decode(root_ / "shot.png");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width(), 8);
  EXPECT_EQ(decoded->height(), 6);
  // Texture rows go up: the picture's top-left is the texture's top row.
  EXPECT_EQ(Color32::FromColor(decoded->GetPixel(0, 5)), kRed);
  EXPECT_EQ(Color32::FromColor(decoded->GetPixel(7, 0)), kClear);
}

TEST_F(PngTest, UnwritablePathIsReported) {
  // The first path lies in folders that were never created; the second is writable, but a picture
  // of width 0 has nothing to encode. Both must come back as false.
  EXPECT_FALSE(DrawListRasterizer(4, 4).WritePng(root_ / "no" / "such" / "folder.png"));
  EXPECT_FALSE(DrawListRasterizer(0, 4).WritePng(root_ / "empty.png"));
}

#ifdef ARTILLERY_BINARY
class ScreenshotRunnerTest : public PngTest {
 protected:
  // Returns the exit status and keeps the program's output in output_ for the failure messages.
  // Each call replaces the output of the one before, and the runs of one test share a data folder.
  int Run(const std::string& args) {
    auto result = test_support::RunGameHeadless(root_ / "data", args);
    output_ = std::move(result.output);
    return result.status;
  }
  std::string output_;
};

TEST_F(ScreenshotRunnerTest, ScreenshotOfAFrameHasTheScreenSizeAndIsNotBlank) {
  const auto shot = root_ / "menu.png";
  const auto dump = root_ / "menu.json";
  ASSERT_EQ(Run("--size 480x320 --screenshot '" + shot.string() + "' --dump-gui '" + dump.string() +
                "' --at-frame 3"),
            0)
      << output_;
  EXPECT_TRUE(std::filesystem::exists(dump));
  const auto decoded = Decode(shot);
  ASSERT_TRUE(decoded) << output_;
  EXPECT_EQ(decoded->width(), 480);
  EXPECT_EQ(decoded->height(), 320);
  int drawn = 0;
  // Looking at every eighth pixel both ways gives 60 * 40 = 2400 samples, of which more than 100
  // must differ from the clear colour.
  for (int y = 0; y < 320; y += 8) {
    for (int x = 0; x < 480; x += 8)
      drawn += !(Color32::FromColor(decoded->GetPixel(x, y)) == kClear);
  }
  EXPECT_GT(drawn, 100);  // the menu's art covers the screen
}

// A headless screenshot draws the level's 3D scene off-screen under the GUI, with the same GL
// renderer as the window: sky, ground and the red enemies where the GUI alone leaves the
// clear colour.
TEST_F(ScreenshotRunnerTest, ScreenshotOfALevelShowsTheSceneUnderTheGui) {
  const auto shot = root_ / "level.png";
  // Play opens the level grid, the first tile opens level 1.
  ASSERT_EQ(
      Run("--click 640,490@2 --click 482,281@5 --screenshot '" + shot.string() + "' --at-frame 14"),
      0)
      << output_;
  // The run can end with status 0 and still have drawn no scene, in which case it prints this
  // message; the status alone is not enough.
  EXPECT_EQ(output_.find("the picture shows the GUI only"), std::string::npos) << output_;
  const auto decoded = Decode(shot);
  ASSERT_TRUE(decoded) << output_;
  ASSERT_EQ(decoded->width(), 1280);
  // Takes picture coordinates with y down and flips them to texture rows, 719 being the top row of
  // a 720 high picture: y 60 reads row 659.
  auto at = [&](int x, int y) { return Color32::FromColor(decoded->GetPixel(x, 719 - y)); };
  for (const auto& [x, y] : {std::pair{640, 60}, std::pair{640, 560}, std::pair{300, 450}})
    EXPECT_FALSE(at(x, y) == kClear) << x << "," << y << " is the GUI's clear colour";
  const Color32 sky = at(640, 60), ground = at(640, 560);
  EXPECT_GT(sky.b, sky.r) << "sky";
  EXPECT_GT(sky.b, 150) << "sky";
  EXPECT_GT(ground.g, ground.r) << "grass";
  EXPECT_GT(ground.g, ground.b) << "grass";
  int red = 0;  // the enemies ahead of the cannon
  for (int y = 200; y < 400; ++y) {
    for (int x = 500; x < 780; ++x) {
      const Color32 c = at(x, y);
      // Adds 1 for a clearly red pixel. The limits on green and blue keep out bright sky and other
      // light colours, which are high in red as well.
      red += c.r > 150 && c.g < 90 && c.b < 90;
    }
  }
  EXPECT_GT(red, 40);
}

TEST_F(ScreenshotRunnerTest, BadOrUnwrittenScreenshotsFailTheRun) {
  struct Case {
    std::string args;
    int status;
    const char* message;
  };
  const std::string file = "'" + (root_ / "s.png").string() + "'";
  // Status 2 stands for arguments rejected as wrong, status 1 for a run that was accepted but
  // could not deliver the picture, because it ended before the frame or the folder does not exist.
  for (const Case& c :
       {Case{"--screenshot", 2, "--screenshot needs a file name"},
        Case{"--screenshot " + file, 2, "--screenshot needs --at-frame"},
        Case{"--screenshot " + file + " --at-frame 0", 2, "--at-frame needs"},
        Case{"--frames 2 --screenshot " + file + " --at-frame 5", 1, "before frame 5"},
        Case{"--screenshot '" + (root_ / "no/such/s.png").string() + "' --at-frame 2", 1,
             "--screenshot: cannot write"}}) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Run(c.args), c.status) << output_;
    EXPECT_NE(output_.find(c.message), std::string::npos) << output_;
  }
  // One check after the loop covers the three runs that named this file: none of them may leave a
  // picture behind.
  EXPECT_FALSE(std::filesystem::exists(root_ / "s.png"));
}
#endif  // ARTILLERY_BINARY

}  // namespace
