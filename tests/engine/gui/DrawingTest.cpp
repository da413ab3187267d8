// What the GUI records: text placement, texture fitting, the GUI matrix and the dump.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GuiFixture.hpp"
#include "engine/gui/Font.hpp"

using engine::DrawKind;
using engine::GUI;
using engine::GUIStyle;
using engine::Rect;
using engine::TextAnchor;
using guitest::ExpectRect;
using guitest::GuiTest;

namespace {

// Checks what a GUI pass leaves in the draw list. A test sets a callback with `OnGui`, runs
// `h.Step`, then looks entries up by text or by texture name, which is why textures made here are
// given names. Expected rectangles are worked out from padding, image aspect or the GUI matrix,
// with text sizes taken from the font itself, so they do not depend on which face is loaded. The
// font tests need no pass and call `Font` directly.
std::shared_ptr<engine::Texture2D> MakeTexture(const char* name, int w, int h) {
  auto t = std::make_shared<engine::Texture2D>(w, h);
  t->SetName(name);
  return t;
}

TEST(FontTest, MeasuresDeterministicallyAndInProportion) {
  const auto font = engine::Font::Default();
  ASSERT_TRUE(font);
  const auto a = font->Measure("Play", 20);
  EXPECT_EQ(a, font->Measure("Play", 20));
  EXPECT_GT(a.x, 20.0f);
  EXPECT_GT(font->Measure("Single player", 20).x, a.x);
  const auto twice = font->Measure("Play", 40);
  // Doubling the size need only double the measure to within half a pixel, which leaves room for
  // rounding.
  EXPECT_NEAR(twice.x, 2 * a.x, 0.5f);
  EXPECT_NEAR(twice.y, 2 * a.y, 0.5f);
  EXPECT_NEAR(font->Measure("a\nb", 20).y, 2 * font->LineHeight(20), 1e-3);
  // The default font may have no glyphs; it can still measure text, but bold widths and rasterized
  // pixels are checked only for a real face.
  if (font->hasGlyphs()) {
    EXPECT_GT(font->Measure("Play", 20, engine::FontStyle::Bold).x, a.x);
    EXPECT_GT(font->Rasterize(U'P', 20).alpha.size(), 0u);
  }
}

TEST(FontTest, WrapsAtSpacesAndKeepsLongWordsWhole) {
  const auto font = engine::Font::Default();
  // The limit comes from the font's own measure, so the break falls before "gamma" whichever face
  // is in use; the extra pixel keeps "alpha beta" from failing on rounding.
  const float w = font->LineWidth("alpha beta", 16);
  const auto lines = font->WrapLines("alpha beta gamma", 16, engine::FontStyle::Normal, w + 1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "alpha beta");
  EXPECT_EQ(lines[1], "gamma");
  // A width of 5 is too narrow for the word, yet it stays on one line and overflows rather than
  // being split.
  EXPECT_EQ(font->WrapLines("unbreakable", 16, engine::FontStyle::Normal, 5).size(), 1u);
}

TEST(FontTest, BadFontBytesAndBadUtf8GiveSafeResults) {
  const std::vector<std::uint8_t> junk{1, 2, 3, 4, 5};
  EXPECT_EQ(engine::Font::FromBytes(junk, "junk"), nullptr);
  EXPECT_EQ(engine::Font::FromFile("/no/such/font.ttf"), nullptr);
  // The literal is split because "b" is a hex digit and would be read as part of the \xff escape.
  // The stray byte gives one replacement character, and the cut-off three-byte sequence e2 82
  // gives one for both its bytes.
  EXPECT_EQ(engine::Font::DecodeUtf8("a\xff"
                                     "b\xe2\x82"),
            U"a\uFFFDb\uFFFD");
  // A valid two-byte sequence: d0 carries 0x10 and af carries 0x2F, so 0x10 * 64 + 0x2F = 0x42F.
  EXPECT_EQ(engine::Font::DecodeUtf8("\xd0\xaf"), U"\u042F");
  const auto fallback = engine::Font::Fallback();
  EXPECT_FALSE(fallback->hasGlyphs());
  EXPECT_GT(fallback->Measure("abc", 20).x, fallback->Measure("ab", 20).x);
}

struct AnchorCase {
  TextAnchor anchor;
  float fx, fy;  // where the text block sits: 0 = start, 0.5 = middle, 1 = end
};

class AlignmentTest : public GuiTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(AlignmentTest, TextBlockSitsAtItsAnchorInsideThePaddedRect) {
  GUIStyle style;
  style.fontSize = 20;
  style.alignment = GetParam().anchor;
  // Order is left, right, top, bottom. The text area therefore starts at (110, 105) and measures
  // 380 by 190.
  style.padding = {10, 10, 5, 5};
  const Rect rect{100, 100, 400, 200};
  OnGui([&] { GUI::Label(rect, "Hello", style); });
  h.Step();
  const auto e = Only("Hello");
  const auto size = style.resolvedFont().Measure("Hello", 20);
  EXPECT_EQ(e.alignment, GetParam().anchor);
  EXPECT_FLOAT_EQ(e.fontSize, 20);
  // The anchor factor shares out the space left over: 0 puts the block at the start of the padded
  // area, 0.5 puts half the slack before it, and 1 pushes it to the far side.
  ExpectRect(e.textRect, {110 + (380 - size.x) * GetParam().fx,
                          105 + (190 - size.y) * GetParam().fy, size.x, size.y});
}

INSTANTIATE_TEST_SUITE_P(NineAnchors, AlignmentTest,
                         ::testing::Values(AnchorCase{TextAnchor::UpperLeft, 0, 0},
                                           AnchorCase{TextAnchor::UpperCenter, 0.5f, 0},
                                           AnchorCase{TextAnchor::UpperRight, 1, 0},
                                           AnchorCase{TextAnchor::MiddleLeft, 0, 0.5f},
                                           AnchorCase{TextAnchor::MiddleCenter, 0.5f, 0.5f},
                                           AnchorCase{TextAnchor::MiddleRight, 1, 0.5f},
                                           AnchorCase{TextAnchor::LowerLeft, 0, 1},
                                           AnchorCase{TextAnchor::LowerCenter, 0.5f, 1},
                                           AnchorCase{TextAnchor::LowerRight, 1, 1}));

TEST_F(GuiTest, StyleSizesAndColoursReachTheEntry) {
  GUIStyle style;
  style.fontSize = 30;
  style.fontStyle = engine::FontStyle::Bold;
  style.normal.textColor = engine::Color::red();
  style.padding = {4, 4, 2, 2};
  const auto size = style.CalcSize(engine::GUIContent("Score"));
  // The 8 is the left and right padding, 4 + 4, added to the width of the bold text.
  EXPECT_NEAR(size.x, style.resolvedFont().Measure("Score", 30, engine::FontStyle::Bold).x + 8,
              1e-3);
  // A fixed width replaces the whole computed width, padding included.
  style.fixedWidth = 77;
  EXPECT_FLOAT_EQ(style.CalcSize(engine::GUIContent("Score")).x, 77);
  OnGui([&] {
    // The content colour multiplies the style's text colour: red (1, 0, 0, 1) times (1, 1, 1, 0.5)
    // gives (1, 0, 0, 0.5).
    GUI::contentColor = engine::Color(1, 1, 1, 0.5f);
    GUI::Label({0, 0, 100, 40}, "Score", style);
  });
  h.Step();
  const auto e = Only("Score");
  EXPECT_EQ(e.fontStyle, engine::FontStyle::Bold);
  EXPECT_EQ(e.textColor, engine::Color(1, 0, 0, 0.5f));
  engine::Color seen;
  // This callback only reads the colour, so a half-transparent value left by the earlier pass
  // would show up here.
  OnGui([&] { seen = GUI::contentColor; });
  h.Step();
  EXPECT_EQ(seen, engine::Color::white()) << "colours reset with each pass";
}

TEST_F(GuiTest, ScaleToFitAndScaleAndCropKeepTheImageAspect) {
  const auto wide = MakeTexture("wide", 200, 100);
  OnGui([&] {
    GUI::DrawTexture({0, 0, 100, 100}, wide, engine::ScaleMode::ScaleToFit);
    GUI::DrawTexture({200, 0, 100, 100}, wide, engine::ScaleMode::ScaleAndCrop);
    GUI::DrawTexture({400, 0, 100, 100}, wide, engine::ScaleMode::StretchToFill);
    // The last argument overrides the image's own 2:1 aspect: at 0.5 the fitted area is 50 by 100,
    // centred at x = 600 + 25.
    GUI::DrawTexture({600, 0, 100, 100}, wide, engine::ScaleMode::ScaleToFit, true, 0.5f);
    GUI::DrawTexture({800, 0, 100, 100}, nullptr);
  });
  h.Step();
  const auto entries = h.FindTexture("wide");
  ASSERT_EQ(entries.size(), 4u);
  // A 2:1 image fitted into 100 by 100 is 50 high, with 25 px free above and below.
  ExpectRect(entries[0].rect, {0, 25, 100, 50});
  ExpectRect(entries[1].rect, {200, 0, 100, 100});
  // Cropping fills the square from the full image height, so only the middle half of the width is
  // shown: `uv` starts at 0.25 and is 0.5 wide.
  ExpectRect(entries[1].uv, {0.25f, 0, 0.5f, 1});
  ExpectRect(entries[2].rect, {400, 0, 100, 100});
  ExpectRect(entries[2].uv, {0, 0, 1, 1});
  ExpectRect(entries[3].rect, {625, 0, 50, 100});
}

TEST_F(GuiTest, NegativeWidthMirrorsTheImageIntoItsCorner) {
  const auto cup = MakeTexture("00cup", 64, 64);
  const float s = 675;
  // With a width of -675 the rectangle runs left from x = 675 to 0. The entry stores it with a
  // positive width from x = 0 and notes the mirroring in `flipX`; y is 720 - 675 = 45.
  OnGui([&] { GUI::DrawTexture({s, 720 - s, -s, s}, cup); });
  h.Step();
  const auto e = h.FindTexture("00cup").at(0);
  ExpectRect(e.rect, {0, 45, s, s});
  EXPECT_TRUE(e.flipX);
  EXPECT_FALSE(e.flipY);
}

TEST_F(GuiTest, RotatedMatrixRecordsRotationAboutTheRectCentre) {
  const auto wheel = MakeTexture("wheel", 32, 32);
  OnGui([&] {
    const Rect r{100, 200, 300, 100};
    // Rotations build on the current matrix. Without restoring it, the label would be turned on
    // top of the 90 degrees already applied.
    const engine::Matrix4x4 saved = GUI::matrix;
    GUI::RotateAroundPivot(90, r.center());
    GUI::DrawTexture(r, wheel);
    GUI::matrix = saved;
    GUI::RotateAroundPivot(30, {0, 0});
    GUI::Label({100, 0, 50, 20}, "turned");
  });
  h.Step();
  const auto e = h.FindTexture("wheel").at(0);
  EXPECT_NEAR(e.rotation, 90.0f, 1e-3);
  // The entry holds the unturned rectangle plus an angle. The pivot is the rectangle's own centre,
  // so its position does not change.
  ExpectRect(e.rect, {100, 200, 300, 100});
  const auto label = Only("turned");
  EXPECT_NEAR(label.rotation, 30.0f, 1e-3);
  // The centre (125, 10) turned 30 degrees clockwise about the origin.
  const float c = std::cos(30 * 3.14159265f / 180), sn = std::sin(30 * 3.14159265f / 180);
  // About (103.25, 71.16). Since y points down, a positive angle turns clockwise on screen.
  EXPECT_NEAR(label.rect.center().x, 125 * c - 10 * sn, 1e-2);
  EXPECT_NEAR(label.rect.center().y, 125 * sn + 10 * c, 1e-2);
}

TEST_F(GuiTest, MirroredMatrixFlipsAndMovesToTheOtherSide) {
  const auto cup = MakeTexture("cup", 64, 64);
  OnGui([&] {
    // Mirroring about x = 640 maps x to 1280 - x, so the span 1000 to 1200 becomes 80 to 280.
    GUI::ScaleAroundPivot({-1, 1}, {640, 0});
    GUI::DrawTexture({1000, 500, 200, 200}, cup);
    GUI::Button({1000, 100, 200, 50}, "mirrored");
  });
  h.Step();
  const auto e = h.FindTexture("cup").at(0);
  ExpectRect(e.rect, {80, 500, 200, 200});
  EXPECT_TRUE(e.flipX);
  // A mirror could also be described as a half turn with a vertical flip; the entry must use the
  // plain form, with no rotation.
  EXPECT_NEAR(e.rotation, 0.0f, 1e-3);
  int clicks = 0;
  OnGui([&] {
    GUI::ScaleAroundPivot({-1, 1}, {640, 0});
    clicks += GUI::Button({1000, 100, 200, 50}, "mirrored") ? 1 : 0;
  });
  // The pointer is matched against the mirrored position: screen x 150 corresponds to 1130 in the
  // button's own coordinates, within 1000 to 1200.
  h.Click(150, 120);  // where the mirrored button shows
  EXPECT_EQ(clicks, 1);
}

TEST_F(GuiTest, DefaultSkinHasGeneratedBackgrounds) {
  OnGui([&] {
    GUI::Box({0, 0, 100, 100}, "box");
    GUI::Button({0, 200, 100, 40}, "button");
  });
  h.Step();
  EXPECT_EQ(Only("box").textureName, "gui/box");
  EXPECT_EQ(Only("button").textureName, "gui/button");
  ASSERT_TRUE(Only("button").texture);
  EXPECT_GT(Only("button").texture->width(), 0);
  EXPECT_NE(GUI::Skin().FindStyle("Button"), nullptr);
  // Addresses are compared because an unknown name yields the shared `none` style itself, along
  // with a logged message, so callers still get a usable reference.
  EXPECT_EQ(&GUI::Skin().GetStyle("nosuchstyle"), &GUIStyle::none());
  EXPECT_TRUE(h.LogContains("no style named \"nosuchstyle\""));
}

TEST_F(GuiTest, DrawListDumpHasOneObjectPerEntry) {
  const auto tex = MakeTexture("logo", 10, 10);
  OnGui([&] {
    GUI::Label({1, 2, 3, 4}, "hi");
    GUI::DrawTexture({5, 6, 7, 8}, tex);
  });
  h.Step();
  const auto json = h.DrawList().ToJson();
  ASSERT_TRUE(json.contains("entries"));
  ASSERT_EQ(json["entries"].size(), 2u);
  const auto& label = json["entries"][0];
  EXPECT_EQ(label["kind"], "label");
  EXPECT_EQ(label["text"], "hi");
  EXPECT_EQ(label["rect"], nlohmann::json::array({1.0, 2.0, 3.0, 4.0}));
  // An entry drawn outside any group or view has an explicit null clip, rather than a missing key.
  EXPECT_EQ(label["clip"], nullptr);
  // Every key must be present even when it means little for a label, such as `uv`, so readers of
  // the dump can rely on one shape for all kinds.
  for (const char* key : {"id", "rotation", "flipX", "flipY", "fontSize", "fontStyle", "alignment",
                          "textColor", "tint", "texture", "uv", "depth", "window"}) {
    EXPECT_TRUE(label.contains(key)) << key;
  }
  EXPECT_EQ(json["entries"][1]["kind"], "texture");
  EXPECT_EQ(json["entries"][1]["texture"], "logo");
  EXPECT_EQ(json["entries"][1]["textColor"].size(), 4u);
}

TEST_F(GuiTest, LowerDepthDrawsOnTop) {
  OnGui([&] {
    GUI::depth = -1;
    GUI::Label({0, 0, 10, 10}, "front");
    GUI::depth = 5;
    GUI::Label({0, 0, 10, 10}, "back");
  });
  h.Step();
  ASSERT_EQ(h.DrawList().size(), 2u);
  // The list is in drawing order, so the higher depth comes first even though "front" was issued
  // before it.
  EXPECT_EQ(h.DrawList().entries()[0].text, "back");
  EXPECT_EQ(h.DrawList().entries()[1].text, "front");
}

}  // namespace
