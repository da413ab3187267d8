// The small screen pieces through the harness: the social buttons chosen by the links and
// bundle assets, the fade from black, the example screen, the text shadow, the rising score
// and the fading label.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ScreensTestContent.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/testing/Harness.hpp"
#include "screens/BackTextMaker.hpp"
#include "screens/FadeIn.hpp"
#include "screens/InterfaceChildExample.hpp"
#include "screens/ScoresTextScript.hpp"
#include "screens/SocialButtons.hpp"
#include "screens/TextBlinker.hpp"
#include "screens/TextDisplay.hpp"

namespace {

using engine::Rect;
using engine::testing::Harness;

// Gives each test a 1280 x 720 harness whose banner asset says "false", so no strip takes room at
// the bottom unless a test overwrites that file. Further assets must be written before Open,
// because the components read them as they start in its first frame.
class ScreenPiecesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screens_test::ResetScreensStatics();
    harness_ = std::make_unique<Harness>();
    screens_test::WriteTextFile(harness_->contentRoot() / "Resources/banner.txt", "false");
    screens_test::WriteTranslations(harness_->contentRoot());
  }
  void TearDown() override {
    harness_.reset();
    screens_test::ResetScreensStatics();
  }

  // Opens a one-scene build whose scene `build` makes, and runs its first frame.
  void Open(std::function<void()> build) {
    // The builder has run by the time this function returns, so callers may capture their locals
    // by reference and read the pointers it filled in straight afterwards.
    harness_->SetScenes({{"Scene", {}, std::move(build)}});
    harness_->LoadScene(0);
    harness_->Step();
  }

  std::unique_ptr<Harness> harness_;
};

// --- Social buttons --------------------------------------------------------------------------

TEST(SocialButtonsAliasKey, TakesUpToTwoLeadingParts) {
  // The last part is dropped and at most two of the remaining ones are kept. Four parts thus still
  // give two, two parts give one, and a name without a dot leaves nothing.
  EXPECT_EQ(SocialButtons::AliasKey("p1.p2.p3"), "p1.p2");
  EXPECT_EQ(SocialButtons::AliasKey("com.maker.game.extra"), "com.maker");
  EXPECT_EQ(SocialButtons::AliasKey("p1.p2"), "p1");
  EXPECT_EQ(SocialButtons::AliasKey("single"), "");
  EXPECT_EQ(SocialButtons::AliasKey(""), "");
}

// One pair of asset texts and the links they should yield. A links line reads
// alias;facebook;twitter, and it counts when its alias equals the AliasKey of the bundle text.
struct LinksCase {
  const char* name;
  std::optional<std::string> bundle;  // nullopt = no "bundle" asset
  std::optional<std::string> links;   // nullopt = no "links" asset
  std::string facebook;               // "" = no Facebook button
  std::string twitter;
};

// Makes GoogleTest show the case name in failure output instead of the raw bytes of the struct.
void PrintTo(const LinksCase& c, std::ostream* os) { *os << c.name; }

class SocialLinksTest : public ScreenPiecesTest, public ::testing::WithParamInterface<LinksCase> {};

TEST_P(SocialLinksTest, ButtonsFollowTheLinesOfThisApplicationsAlias) {
  const auto& c = GetParam();
  const auto resources = harness_->contentRoot() / "Resources";
  if (c.bundle) screens_test::WriteTextFile(resources / "bundle.txt", *c.bundle);
  if (c.links) screens_test::WriteTextFile(resources / "links.txt", *c.links);
  screens_test::WriteUiTextures(harness_->contentRoot(), {"facebookButton", "twitterButton"});
  SocialButtons* social = nullptr;
  Open([&] { social = engine::SceneObject::Create("Social")->AddComponent<SocialButtons>(); });

  // The flags, the links and the drawn textures are checked apart, so a button that is enabled but
  // not drawn, or drawn without a link, fails too.
  EXPECT_EQ(social->facebookEnabled, !c.facebook.empty());
  EXPECT_EQ(social->facebookLink, c.facebook);
  EXPECT_EQ(social->twitterEnabled, !c.twitter.empty());
  EXPECT_EQ(social->twitterLink, c.twitter);
  EXPECT_EQ(harness_->FindTexture("facebookButton").size(), c.facebook.empty() ? 0u : 1u);
  EXPECT_EQ(harness_->FindTexture("twitterButton").size(), c.twitter.empty() ? 0u : 1u);
  EXPECT_TRUE(harness_->LogLines().empty()) << harness_->LogText();  // no case here logs anything
}

// Lines are read in order and an empty field leaves an earlier value alone: after "p1.p2;F1;T1",
// the line "p1.p2;F2;" changes Facebook to F2 and keeps T1. In the missing fields case the bundle
// "p1.p2" has the key "p1", so the line does match but carries no links. The last argument turns
// each case name into a test name, which must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Assets, SocialLinksTest,
    ::testing::Values(LinksCase{"ThreePartBundleFacebookOnly", "p1.p2.p3", "p1.p2;L1;\n", "L1", ""},
                      LinksCase{"SinglePartBundleMatchesLeadingSeparator", "single", ";F;T\n", "F",
                                "T"},
                      LinksCase{"LastLineWithoutLineFeedCounts", "p1.p2.p3",
                                "other;A;B\np1.p2;F2;T2", "F2", "T2"},
                      LinksCase{"LaterLineOverridesPerNetwork", "p1.p2.p3",
                                "p1.p2;F1;T1\np1.p2;F2;\n", "F2", "T1"},
                      LinksCase{"MissingTrailingFieldsAreEmpty", "p1.p2", "p1\n", "", ""},
                      LinksCase{"EmptyLinesAreSkipped", "p1.p2.p3", "\n\np1.p2;;T\n\n", "", "T"},
                      LinksCase{"CarriageReturnsDoNotReachTheLink", "p1.p2.p3",
                                "p1.p2;F;T\r\nx;y;z\r\n", "F", "T"},
                      LinksCase{"NoMatchingAlias", "p1.p2.p3", "p9.p2;F;T\n", "", ""},
                      LinksCase{"NoLinksAsset", "p1.p2.p3", std::nullopt, "", ""},
                      LinksCase{"NoBundleAsset", std::nullopt, "p1.p2;F;T\n", "", ""},
                      LinksCase{"EmptyLinksAsset", "p1.p2.p3", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The buttons sit as high as they would above a banner strip, although the banner is off here: 720
// - 1.25 * 90 = 607.5. The right one starts at 1280 - 90 - 10 = 1180.
TEST_F(ScreenPiecesTest, SocialButtonsSitInTheBottomCornersAndOpenTheirLinks) {
  const auto resources = harness_->contentRoot() / "Resources";
  screens_test::WriteTextFile(resources / "bundle.txt", "com.maker.game");
  screens_test::WriteTextFile(resources / "links.txt",
                              "com.maker;https://fb.example/game;https://tw.example/game\n");
  screens_test::WriteUiTextures(harness_->contentRoot(), {"facebookButton", "twitterButton"});
  Open([] { engine::SceneObject::Create("Social")->AddComponent<SocialButtons>(); });

  // 1280 x 720, unit 90: 1.25 units above the bottom, 10 pixels from the sides.
  const auto facebook = harness_->FindTexture("facebookButton");
  const auto twitter = harness_->FindTexture("twitterButton");
  ASSERT_EQ(facebook.size(), 1u);
  ASSERT_EQ(twitter.size(), 1u);
  EXPECT_EQ(facebook[0].rect, (Rect{10, 607.5f, 90, 90}));
  EXPECT_EQ(twitter[0].rect, (Rect{1180, 607.5f, 90, 90}));

  // Each click lands inside one button only: x 1200 is within 1180 to 1270, x 50 within 10 to 100,
  // and y 650 within 607.5 to 697.5. The right button goes first, so a mix-up of the two links
  // would show in the order of the opened addresses.
  harness_->Click(1200, 650);
  ASSERT_EQ(engine::Application::openedUrls().size(), 1u);
  EXPECT_EQ(engine::Application::openedUrls()[0], "https://tw.example/game");
  harness_->Click(50, 650);
  ASSERT_EQ(engine::Application::openedUrls().size(), 2u);
  EXPECT_EQ(engine::Application::openedUrls()[1], "https://fb.example/game");
}

// --- Fade-in ---------------------------------------------------------------------------------

TEST_F(ScreenPiecesTest, FadeInClearsWithinTwoSecondsAndStopsDrawingAfterThree) {
  FadeIn* fade = nullptr;
  Open([&] { fade = engine::SceneObject::Create("Fade")->AddComponent<FadeIn>(); });
  // A full-screen texture has to be blended, or the scene would stay hidden even once its alpha
  // reached zero.
  const auto first = harness_->FindTexture("FadeInBlack");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].rect, (Rect{0, 0, 1280, 720}));
  EXPECT_TRUE(first[0].alphaBlend);

  // The fade works by rewriting the texture's own pixels, so its progress can be read from one of
  // them. It has already moved a little in the first frame, hence the upper bound below 1.
  const float early = fade->black->GetPixel(0, 0).a;
  EXPECT_GT(early, 0.9f);
  EXPECT_LT(early, 1.0f);
  harness_->StepSeconds(0.25);
  const float later = fade->black->GetPixel(0, 0).a;
  EXPECT_LT(later, early);
  EXPECT_GT(later, 0.0f);

  harness_->StepSeconds(1.85);  // the scene is over 2 s old: fully clear, still drawn
  EXPECT_FLOAT_EQ(fade->black->GetPixel(0, 0).a, 0.0f);
  EXPECT_EQ(harness_->FindTexture("FadeInBlack").size(), 1u);
  // The three waits add up to 3.1 seconds, past the point where drawing stops. Until then the
  // clear texture is still drawn.
  harness_->StepSeconds(1.0);
  EXPECT_TRUE(harness_->FindTexture("FadeInBlack").empty());
}

// --- Example screen --------------------------------------------------------------------------

TEST_F(ScreenPiecesTest, ExampleScreenCentresItsButtonAndFollowsSizeChanges) {
  InterfaceChildExample* example = nullptr;
  Open([&] {
    example = engine::SceneObject::Create("Example")->AddComponent<InterfaceChildExample>();
  });
  auto buttons = harness_->FindText("TEST");
  ASSERT_EQ(buttons.size(), 1u);
  // The button fills the middle third of the screen in both directions, using whole-number
  // division: 1280 / 3 = 426 and 720 / 3 = 240. After the change below, 1001 / 3 = 333 and 500 / 3
  // = 166.
  EXPECT_EQ(buttons[0].rect, (Rect{426, 240, 426, 240}));
  EXPECT_EQ(buttons[0].kind, engine::DrawKind::Button);

  // Debug mode (the default) lays out again on the frame after the size changes.
  engine::Screen::SetSize(1001, 500);
  harness_->Step(2);
  EXPECT_EQ(example->myRect, (Rect{333, 166, 333, 166}));
  buttons = harness_->FindText("TEST");
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0].rect, example->myRect);
}

// --- Text pieces -----------------------------------------------------------------------------

TEST_F(ScreenPiecesTest, BackTextMakerCopiesTheTextIntoABlackShadow) {
  TextDisplay* shadow = nullptr;
  Open([&] {
    auto* text = engine::SceneObject::Create("Text");
    auto* display = text->AddComponent<TextDisplay>();
    display->text = "Level 3";
    display->fontSize = 31;
    display->color = engine::Color::yellow();
    auto* back = engine::SceneObject::Create("Shadow");
    back->SetParent(text);
    // Left without text, size or colour, so what the checks find on it can only have come from the
    // BackTextMaker on the parent.
    shadow = back->AddComponent<TextDisplay>();
    text->AddComponent<BackTextMaker>();
  });
  EXPECT_EQ(shadow->text, "Level 3");
  EXPECT_EQ(shadow->fontSize, 31);
  // Colour is the one property not taken over: the parent is yellow, the shadow black.
  EXPECT_EQ(shadow->color, engine::Color::black());
  EXPECT_EQ(harness_->FindText("Level 3").size(), 2u);
}

// A score and its display text. Positive numbers get a plus sign, zero gets none, and negative
// ones bring their own minus.
struct ScoreCase {
  int scores;
  const char* shown;
};

void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.scores; }

class ScoresTextTest : public ScreenPiecesTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ScoresTextTest, ShowsTheSignedScoreOnTextAndShadow) {
  const auto& c = GetParam();
  TextDisplay* own = nullptr;
  TextDisplay* shadow = nullptr;
  Open([&] {
    auto* parent = engine::SceneObject::Create("Score");
    own = parent->AddComponent<TextDisplay>();
    parent->AddComponent<ScoresTextScript>()->Scores = c.scores;
    auto* child = engine::SceneObject::Create("ScoreShadow");
    child->SetParent(parent);
    shadow = child->AddComponent<TextDisplay>();
    // The child's Scores is left unset, so the text expected on it has to come from the parent.
    child->AddComponent<ScoresTextScript>();
  });
  EXPECT_EQ(own->text, c.shown);
  EXPECT_EQ(shadow->text, c.shown);  // the parent started first and handed its score down
}

INSTANTIATE_TEST_SUITE_P(Scores, ScoresTextTest,
                         ::testing::Values(ScoreCase{25, "+25"}, ScoreCase{0, "0"},
                                           ScoreCase{-5, "-5"}),
                         [](const auto& info) {
                           // A minus sign is not allowed in a test name, so -5 becomes "Minus5";
                           // zero is named "Plus0".
                           const int s = info.param.scores;
                           return s < 0 ? "Minus" + std::to_string(-s) : "Plus" + std::to_string(s);
                         });

TEST_F(ScreenPiecesTest, ScoreRisesAndRemovesItselfWithItsShadowAfterItsLifetime) {
  // These references turn false once their object is destroyed, which lets the test ask about
  // removed objects. Raw pointers would dangle by then.
  engine::Ref<engine::SceneObject> parent;
  engine::Ref<engine::SceneObject> child;
  Open([&] {
    parent = engine::SceneObject::Create("Score");
    parent->AddComponent<TextDisplay>();
    auto* script = parent->AddComponent<ScoresTextScript>();
    script->Speed = 0.3f;
    script->Lifetime = 1.0f;
    script->Scores = 10;
    child = engine::SceneObject::Create("ScoreShadow");
    child->SetParent(parent.get());
    child->AddComponent<TextDisplay>();
    child->AddComponent<ScoresTextScript>()->Lifetime = 0.0f;  // a shadow never removes itself
  });
  const float startY = parent->transform().position().y;
  harness_->StepSeconds(0.5);
  ASSERT_TRUE(parent);
  ASSERT_TRUE(child);
  // Speed times time gives 0.3 * 0.5 = 0.15. The shadow carries the same script, yet it must rise
  // by the same amount: if it also moved itself while its parent carried it, it would be clearly
  // higher than that.
  EXPECT_NEAR(parent->transform().position().y - startY, 0.15f, 0.01f);
  EXPECT_NEAR(child->transform().position().y - startY, 0.15f, 0.01f);
  // Brings the age to 1.1 seconds, past the Lifetime of 1. The shadow has no lifetime of its own
  // and goes because its parent does.
  harness_->StepSeconds(0.6);
  EXPECT_FALSE(parent);
  EXPECT_FALSE(child);
}

TEST_F(ScreenPiecesTest, TextBlinkerFadesOnceThenRemovesItsObject) {
  engine::Ref<engine::SceneObject> object;
  TextBlinker* blinker = nullptr;
  Open([&] {
    object = engine::SceneObject::Create("Blink");
    blinker = object->AddComponent<TextBlinker>();
    blinker->Text = "Fire!";
    blinker->TextRect = {100, 100, 200, 50};
    // Speed is the alpha lost per second. Starting from opaque red, a value of 2 leaves 0.5 after
    // a quarter second and reaches zero after half a second.
    blinker->Speed = 2.0f;
    blinker->Style.emplace();
    blinker->Style->normal.textColor = engine::Color::red();
  });
  auto labels = harness_->FindText("Fire!");
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].rect, (Rect{100, 100, 200, 50}));
  harness_->StepSeconds(0.25);
  // Has to come before the next check, since the blinker pointer is valid only while its object
  // exists.
  ASSERT_TRUE(object);
  EXPECT_NEAR(blinker->Style->normal.textColor.a, 0.5f, 0.05f);
  // The total is now 0.65 seconds, beyond the half second the fade takes, so the object has
  // removed itself.
  harness_->StepSeconds(0.4);
  EXPECT_FALSE(object);
}

TEST_F(ScreenPiecesTest, TextBlinkerWithoutStyleNeitherDrawsNorGoes) {
  engine::Ref<engine::SceneObject> object;
  Open([&] {
    object = engine::SceneObject::Create("Blink");
    auto* blinker = object->AddComponent<TextBlinker>();
    blinker->Text = "Fire!";
    // With a style this would fade out in a hundredth of a second. The object outliving a full
    // second shows that the fade does not run at all without one.
    blinker->Speed = 100.0f;
  });
  harness_->StepSeconds(1.0);
  EXPECT_TRUE(object);
  EXPECT_TRUE(harness_->FindText("Fire!").empty());
}

TEST(TextBlinkerStyle, ReadsAStyleObject) {
  std::optional<engine::GUIStyle> style;
  std::string error;
  ASSERT_TRUE(TextBlinker::ReadStyle(
      nlohmann::json::parse(
          R"({"fontSize": 40, "bold": true, "alignment": "MiddleLeft", "textColor": [1, 0, 0, 0.5]})"),
      style, error))
      << error;
  ASSERT_TRUE(style);
  EXPECT_EQ(style->fontSize, 40);
  EXPECT_EQ(style->fontStyle, engine::FontStyle::Bold);
  EXPECT_EQ(style->alignment, engine::TextAnchor::MiddleLeft);
  EXPECT_EQ(style->normal.textColor, (engine::Color{1, 0, 0, 0.5f}));
  // Alignment may also be a number, counted row by row from the upper left, so 4 is the middle of
  // the nine anchors.
  ASSERT_TRUE(TextBlinker::ReadStyle(nlohmann::json::parse(R"({"alignment": 4})"), style, error));
  EXPECT_EQ(style->alignment, engine::TextAnchor::MiddleCenter);
  // A JSON null is valid input that clears the style: the call succeeds and the optional ends up
  // empty.
  ASSERT_TRUE(TextBlinker::ReadStyle(nlohmann::json(nullptr), style, error));
  EXPECT_FALSE(style);
}

// Each entry pairs a bad style with a word the error must contain, so the message names the
// offending key. They cover a value that is no object, wrong types, out-of-range values such as
// alignment 9 (the anchors end at 8), colour arrays that are too short or hold text, and an
// unknown key.
TEST(TextBlinkerStyle, RejectsBadStylesWithAReasonAndKeepsTheOldOne) {
  const std::vector<std::pair<std::string, std::string>> bad = {
      {R"("bold")", "style object"},
      {R"({"fontSize": "big"})", "fontSize"},
      {R"({"fontSize": -3})", "fontSize"},
      {R"({"bold": 1})", "bold"},
      {R"({"alignment": 9})", "alignment"},
      {R"({"alignment": "Middle"})", "alignment"},
      {R"({"textColor": [1, 0]})", "textColor"},
      {R"({"textColor": [1, 0, "x"]})", "textColor"},
      {R"({"colour": [1, 0, 0]})", "colour"},
  };
  for (const auto& [text, mention] : bad) {
    SCOPED_TRACE(text);
    std::optional<engine::GUIStyle> style = engine::GUIStyle();
    // A marker value: finding 7 again after the failed call shows that the caller's style was left
    // as it was, not half overwritten.
    style->fontSize = 7;
    std::string error;
    EXPECT_FALSE(TextBlinker::ReadStyle(nlohmann::json::parse(text), style, error));
    EXPECT_NE(error.find(mention), std::string::npos) << error;
    ASSERT_TRUE(style);
    EXPECT_EQ(style->fontSize, 7);
  }
}

}  // namespace
