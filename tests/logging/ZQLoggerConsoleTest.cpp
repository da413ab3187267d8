// The on-screen console on a headless engine: what it draws (read from the draw list), its log
// hook, its key and shake toggles, and its buttons pressed with the pointer.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/gui/DrawList.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/Harness.hpp"
#include "logging/ZQLoggerConsole.hpp"

namespace {

using engine::DrawEntry;
using engine::DrawKind;
using engine::KeyCode;
using engine::LogType;
using Console = ZQLogging::ZQLoggerConsole;

// Screen size and console fields for one run. Tests name only what they change, as in
// Start({.enable = false}).
struct StartOptions {
  int width = 1280;
  int height = 720;
  bool enable = true;
  bool lightweight = false;
  bool useTimestamp = false;
  /// Search the build's generated resources (where the checkbox images are).
  bool generated = true;
};

class ConsoleTest : public ::testing::Test {
 protected:
  // The console keeps its instance, buffers, images and hosted settings in statics, so each test
  // begins by clearing them.
  void SetUp() override { Console::ResetStatics(); }
  void TearDown() override {
    // The engine goes before the reset, so the console object is gone by the time its statics are
    // cleared.
    harness_.reset();
    Console::ResetStatics();
  }

  /// A scene with one console object (sprite renderer + console); runs the first frame.
  Console& Start(const StartOptions& start = {},
                 const std::function<void(engine::testing::Harness&)>& beforeLoad = {}) {
    engine::testing::HarnessOptions options;
    options.width = start.width;
    options.height = start.height;
    if (start.generated) {
      // Adds a second resource folder beside the content folder, which a fresh harness does not
      // fill with checkbox images.
      options.extraResourceRoots = {std::filesystem::path(ARTILLERY_GENERATED_DIR) / "Resources"};
    }
    harness_ = std::make_unique<engine::testing::Harness>(options);
    // The content folder exists but nothing has been loaded from it yet, so this is the moment to
    // write files the console should find.
    if (beforeLoad) beforeLoad(*harness_);
    // start is captured by value because the scene can be loaded again later, when the reference
    // passed to Start may no longer be valid.
    harness_->SetScenes({{"Scene", {}, [start] {
                            auto* object = engine::SceneObject::Create("ZQLogger");
                            // Added before the console, which puts its checkbox texture on this
                            // renderer's material.
                            object->AddComponent<engine::SpriteRenderer>();
                            auto* console = object->AddComponent<Console>();
                            console->enableConsole = start.enable;
                            console->lightweight = start.lightweight;
                            console->useTimestamp = start.useTimestamp;
                          }}});
    harness_->LoadScene(0);
    harness_->Step();
    // Valid for a disabled console too: it draws nothing but still registers itself as the
    // instance.
    return *Console::Instance;
  }

  engine::testing::Harness& harness() { return *harness_; }
  Console& console() { return *Console::Instance; }

  std::vector<DrawEntry> Windows() const { return harness_->DrawList().OfKind(DrawKind::Window); }
  /// The console's line labels, in drawing order.
  std::vector<DrawEntry> Rows() const {
    std::vector<DrawEntry> rows;
    for (const auto& entry : harness_->DrawList().OfKind(DrawKind::Label)) rows.push_back(entry);
    return rows;
  }
  std::vector<std::string> RowTexts() const {
    std::vector<std::string> texts;
    for (const auto& row : Rows()) texts.push_back(row.text);
    return texts;
  }
  /// Clicks the centre of the last drawn control with this text.
  void ClickControl(const std::string& text) {
    // Works on the last draw list, so a frame that shows the control must have run first.
    const auto found = harness_->FindText(text);
    // A failure leaves only this helper, and the calling test carries on with its next line.
    ASSERT_FALSE(found.empty()) << "no control " << text;
    const auto& r = found.back().rect;
    harness_->Click(r.x + r.width / 2, r.y + r.height / 2);
  }
  // Presses the default key. A test that sets another toggle key has to press that one itself. The
  // second frame lets the draw list catch up with the new state.
  void PressToggleKey() {
    harness_->PressKey(KeyCode::BackQuote);
    harness_->Step(2);
  }

 private:
  std::unique_ptr<engine::testing::Harness> harness_;
};

// A disabled console costs nothing: no log hook, no drawing, and both buffers stay without a value
// rather than merely empty.
TEST_F(ConsoleTest, DisabledConsoleDrawsNothingIgnoresTheKeyAndKeepsNoBuffers) {
  Start({.enable = false});
  engine::Log::Info("a line nobody hears");
  PressToggleKey();
  harness().Step();
  EXPECT_FALSE(console().visible());
  EXPECT_FALSE(console().hooked());
  EXPECT_TRUE(harness().DrawList().empty());
  EXPECT_FALSE(Console::logs.has_value());
  EXPECT_FALSE(Console::collapsedLogs.has_value());
}

// Hiding removes the log hook and showing adds it again. If showing added it without the removal,
// each line would be stored twice.
TEST_F(ConsoleTest, ToggleKeyTwiceReturnsToVisibleWithOneHookRegistration) {
  Start();
  ASSERT_TRUE(console().visible());
  ASSERT_TRUE(console().hooked());
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_EQ(Windows()[0].text, "ZQLoggerConsole");

  PressToggleKey();
  EXPECT_FALSE(console().visible());
  EXPECT_FALSE(console().hooked());
  EXPECT_TRUE(Windows().empty());
  engine::Log::Info("while hidden");

  PressToggleKey();
  EXPECT_TRUE(console().visible());
  // Clears what earlier steps logged, so the count below is for the single line that follows.
  Console::ClearLogs();
  engine::Log::Info("once");
  harness().Step(2);
  ASSERT_TRUE(Console::logs.has_value());
  ASSERT_EQ(Console::logs->size(), 1u) << "the hook must be registered exactly once";
  EXPECT_EQ(RowTexts(), std::vector<std::string>{"once"});
}

// The toggle has no pause after a shake, so a strong acceleration flips the console in every frame
// it lasts.
TEST_F(ConsoleTest, ShakeAboveTheThresholdTogglesEveryFrame) {
  Start();
  struct Case {
    engine::Vector3 acceleration;
    bool visibleAfterThreeFrames;
  };
  // Squared lengths against the default 5: 1 (lying flat) and 5 (on it) do nothing, 9 toggles
  // in each of the three frames.
  const std::vector<Case> cases = {
      {{0, 0, -1}, true},
      {{1, 2, 0}, true},
      {{3, 0, 0}, false},
  };
  for (const auto& c : cases) {
    // Starts each case from rest, with a squared length of 1, so the previous case's shake cannot
    // carry over.
    engine::Input::SetAcceleration({0, 0, -1});
    harness().Step();
    ASSERT_TRUE(console().visible());
    engine::Input::SetAcceleration(c.acceleration);
    // An odd number of frames is needed: three toggles end hidden, while two would end visible and
    // look like no toggle at all.
    harness().Step(3);
    EXPECT_EQ(console().visible(), c.visibleAfterThreeFrames) << c.acceleration.x;
    EXPECT_EQ(console().hooked(), console().visible());
    engine::Input::SetAcceleration({0, 0, -1});
    // The shaken case ends hidden, so the console is shown again for the next one.
    if (!console().visible()) PressToggleKey();
  }
}

// The window keeps a margin of 20 on each side and leaves room for the row of controls. Half size
// halves the longer side of the screen: the width in landscape, the height in portrait.
TEST_F(ConsoleTest, WindowFillsTheScreenOrHalfOfItInBothOrientations) {
  struct Case {
    int width, height;
    engine::Rect full;  // the first drawn frame
    engine::Rect half;  // settled, two frames after the switch
  };
  // For 1920x1080 the full width is 1920 - 40 = 1880 and the height 1040 - 1880/15, about 914.67.
  // Half size is 1920/2 - 40 = 920 wide. In portrait the row is a fifteenth of 1880, the longer
  // side, and half size is 1920/2 - 40 = 920 high with nothing taken off for the row.
  const std::vector<Case> cases = {
      {1920, 1080, {20, 20, 1880, 1040 - 1880.0f / 15}, {20, 20, 920, 1040 - 920.0f / 15}},
      {1280, 720, {20, 20, 1240, 680 - 1240.0f / 15}, {20, 20, 600, 680 - 600.0f / 15}},
      {1080, 1920, {20, 20, 1040, 1880 - 1880.0f / 15}, {20, 20, 1040, 920}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // SetUp ran only once, so every further start within a test has to reset the statics itself.
    Console::ResetStatics();
    Start({.width = c.width, .height = c.height});
    ASSERT_EQ(Windows().size(), 1u);
    const auto full = Windows()[0].rect;
    EXPECT_FLOAT_EQ(full.x, c.full.x);
    EXPECT_FLOAT_EQ(full.y, c.full.y);
    EXPECT_FLOAT_EQ(full.width, c.full.width);
    EXPECT_NEAR(full.height, c.full.height, 1e-3);
    // The title bar is a twentieth of the screen width: 96, 64 and 54 for the three cases.
    EXPECT_FLOAT_EQ(console().titleBarRect().height, static_cast<float>(c.width / 20));

    harness().Step();  // the layout of the row settles
    // The button shows the current size, so "FS" is clicked to leave full screen and "1/2" to
    // return to it.
    ClickControl("FS");
    harness().Step(2);
    EXPECT_EQ(console().windowSize(), Console::WindowSize::HalfSize);
    ASSERT_FALSE(harness().FindText("1/2").empty());
    const auto half = Windows()[0].rect;
    EXPECT_FLOAT_EQ(half.width, c.half.width);
    EXPECT_NEAR(half.height, c.half.height, 1e-3);

    ClickControl("1/2");
    harness().Step();
    EXPECT_EQ(console().windowSize(), Console::WindowSize::FullScreen);
  }
}

TEST_F(ConsoleTest, RowOfControlsIsAFifteenthOfTheWindowHigh) {
  Start({.width = 1920, .height = 1080});
  harness().Step(2);
  // The window is 1920 - 40 = 1880 wide, which makes the row about 125.33 high.
  const float h = 1880.0f / 15;
  for (const char* text : {"FS", " Collapse", "StackTrace", "Clear"}) {
    const auto found = harness().FindText(text);
    ASSERT_EQ(found.size(), 1u) << text;
    EXPECT_NEAR(found[0].rect.height, h, 0.5) << text;
    // The font is half the row height cut to a whole number: 62.67 becomes 62.
    EXPECT_EQ(found[0].fontSize, static_cast<float>(static_cast<int>(h * 0.5f))) << text;
  }
  EXPECT_NEAR(harness().FindText("FS")[0].rect.width, h, 0.5);
  // The clear button takes the rest of the row.
  const auto clear = harness().FindText("Clear")[0].rect;
  EXPECT_GT(clear.width, h);
  // The right edge is the window's left edge plus its width, 20 + 1880, less 8 of inner space:
  // 1892.
  EXPECT_NEAR(clear.x + clear.width, 20 + 1880 - 8, 1.0);
}

// Errors and exceptions are red and warnings yellow, while plain lines and asserts stay white.
TEST_F(ConsoleTest, RowsAreColouredByLevel) {
  Start();
  // Removes lines logged during start-up, since the rows are matched by index below.
  Console::ClearLogs();
  engine::Log::Info("info");
  engine::Log::Warning("warning");
  engine::Log::Error("error");
  engine::Log::Assert("assert");
  engine::Log::Exception(std::runtime_error("boom"));
  harness().Step(2);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 5u);
  const std::vector<engine::Color> expected = {engine::Color::white(), engine::Color::yellow(),
                                               engine::Color::red(), engine::Color::white(),
                                               engine::Color::red()};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].textColor, expected[i]) << rows[i].text;
    // 25 is the font size when no setting changes it.
    EXPECT_EQ(rows[i].fontSize, 25.0f);
  }
}

// Collapsing joins equal messages even when others lie between them. Rows keep the order of first
// appearance, so "same" comes first with 3 and "other" second with 1.
TEST_F(ConsoleTest, CollapseMergesRepeatsWithTheirCount) {
  Start();
  Console::ClearLogs();
  for (const char* line : {"same", "other", "same", "same"}) engine::Log::Info(line);
  harness().Step(2);
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"same", "other", "same", "same"}));

  ClickControl(" Collapse");
  harness().Step();
  EXPECT_TRUE(console().isCollapsed());
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"same", "other"}));
  std::vector<std::string> counts;
  // The counts are drawn as boxes, one per collapsed row and in the same order as the rows.
  for (const auto& box : harness().DrawList().OfKind(DrawKind::Box)) counts.push_back(box.text);
  EXPECT_EQ(counts, (std::vector<std::string>{"3", "1"}));
  // The ticked image shows on the toggle while collapsed.
  EXPECT_FALSE(harness().FindTexture("Image/checkbox_true").empty());
  EXPECT_TRUE(harness().FindTexture("Image/checkbox_false").empty());
}

// The stamp is part of the logged message. The plain and collapsed views cut it off, the timestamp
// option shows it, and the stack trace toggle replaces the whole text.
TEST_F(ConsoleTest, RowTextIsTheStackTraceTheStampedLineOrTheMessage) {
  const std::string stamped = "[2024-05-01 13:07:42] hello";
  struct Case {
    const char* name;
    bool useTimestamp;
    const char* toggle;  // pressed before reading, or null
    std::string row;
  };
  // The last two rows keep the timestamp option on, which shows that either toggle takes
  // precedence over it.
  const std::vector<Case> cases = {
      {"Message", false, nullptr, "hello"},
      {"Timestamp", true, nullptr, stamped},
      {"CollapsedDropsTheTimestamp", true, " Collapse", "hello"},
      {"StackTrace", true, "StackTrace", "at Game.Update()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Console::ResetStatics();
    Start({.useTimestamp = c.useTimestamp});
    Console::ClearLogs();
    // Written directly so that the test supplies both the stamp and the stack trace, which makes
    // the expected text fixed.
    engine::Log::Write(LogType::Log, stamped, "at Game.Update()");
    harness().Step(2);
    if (c.toggle != nullptr) {
      ClickControl(c.toggle);
      harness().Step();
    }
    EXPECT_EQ(RowTexts(), std::vector<std::string>{c.row});
  }
}

// Both buffers are emptied together, otherwise cleared lines would come back when the collapsed
// view is switched on.
TEST_F(ConsoleTest, ClearEmptiesBothBuffersAndNewLinesShowAtOnce) {
  Start();
  engine::Log::Info("old");
  harness().Step(2);
  ClickControl("Clear");
  EXPECT_TRUE(Console::logs->empty());
  EXPECT_TRUE(Console::collapsedLogs->empty());
  harness().Step();
  EXPECT_TRUE(Rows().empty());
  // One frame is enough for a new line here, so clearing must leave the hook and the list in
  // working order.
  engine::Log::Info("new");
  harness().Step();
  EXPECT_EQ(RowTexts(), std::vector<std::string>{"new"});
}

// Both buffers drop their oldest entry beyond 30. Of 35 lines, 0 to 4 fall out and 5 to 34 remain,
// and anything logged during start-up has been pushed out as well.
TEST_F(ConsoleTest, ListShowsTheThirtyMostRecentLines) {
  Start();
  for (int i = 0; i < 35; ++i) engine::Log::Info("line " + std::to_string(i));
  harness().Step(2);
  ASSERT_EQ(Console::logs->size(), 30u);
  ASSERT_EQ(Console::collapsedLogs->size(), 30u);
  const auto rows = RowTexts();
  ASSERT_EQ(rows.size(), 30u);
  EXPECT_EQ(rows.front(), "line 5");
  EXPECT_EQ(rows.back(), "line 34");
}

// Lightweight mode has no window and no controls, only the rows, each 1920 / 2 = 960 wide.
TEST_F(ConsoleTest, LightweightModeDrawsOnlyTheListHalfTheScreenWide) {
  Start({.width = 1920, .height = 1080, .lightweight = true});
  Console::ClearLogs();
  engine::Log::Warning("light");
  harness().Step(2);
  EXPECT_TRUE(Windows().empty());
  EXPECT_TRUE(harness().FindText("Clear").empty());
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].text, "light");
  EXPECT_FLOAT_EQ(rows[0].rect.width, 960);
}

TEST_F(ConsoleTest, TitleBarDragsTheWindowAndTheWindowStaysWhereDropped) {
  Start();
  harness().Step();
  // The point is 10 below the window's top edge at 20, inside the title bar, which is 1280 / 20 =
  // 64 high.
  harness().MouseDown(200, 30);
  harness().Step();
  // Moves by 60 and 40, so the window's corner goes from (20, 20) to (80, 60).
  harness().MouseMove(260, 70);
  harness().Step();
  harness().MouseUp(260, 70);
  // Frames after the release show that the window is not laid out at its old place again.
  harness().Step(2);
  EXPECT_FLOAT_EQ(console().windowRect().x, 80);
  EXPECT_FLOAT_EQ(console().windowRect().y, 60);
  EXPECT_FLOAT_EQ(Windows()[0].rect.x, 80);
}

// Both images are decoded from resources at start, and the ticked one goes on the renderer's
// material whatever the toggle shows.
TEST_F(ConsoleTest, CheckboxImagesComeFromTheTextAssetsAndGoOnTheRenderer) {
  Start();
  ASSERT_TRUE(Console::checkboxTrueImage);
  ASSERT_TRUE(Console::checkboxFalseImage);
  EXPECT_EQ(Console::checkboxTrueImage->width(), 200);
  EXPECT_EQ(Console::checkboxFalseImage->height(), 200);
  const auto* renderer = console().GetComponent<engine::SpriteRenderer>();
  EXPECT_EQ(renderer->material.mainTexture, Console::checkboxTrueImage);
  harness().Step();
  // The console is not collapsed after a start, so the toggle draws the unticked image.
  EXPECT_FALSE(harness().FindTexture("Image/checkbox_false").empty());
}

// Decoding is put off until the console is shown, so a console that stays hidden holds no images.
TEST_F(ConsoleTest, HiddenConsoleDecodesItsCheckboxImagesWhenFirstShown) {
  Start({.enable = false});
  EXPECT_FALSE(Console::checkboxTrueImage);
  EXPECT_FALSE(Console::checkboxFalseImage);
  console().enableConsole = true;  // as a hosted setting turns it on later
  PressToggleKey();
  ASSERT_TRUE(console().visible());
  ASSERT_TRUE(Console::checkboxTrueImage);
  EXPECT_EQ(Console::checkboxFalseImage->width(), 200);
  EXPECT_FALSE(harness().FindTexture("Image/checkbox_false").empty());
  // Collapsing draws the ticked image, which shows that both images were decoded late and not just
  // the one visible first.
  ClickControl(" Collapse");
  harness().Step();
  EXPECT_FALSE(harness().FindTexture("Image/checkbox_true").empty());
}

// The images are optional: the console logs a warning, leaves the image null and draws the toggle
// without a picture.
TEST_F(ConsoleTest, MissingOrBadCheckboxImageLeavesTheConsoleWorking) {
  struct Case {
    const char* name;
    const char* trueImageText;  // written as Resources/Image/checkbox_true.bytes, null = none
    const char* warning;
  };
  const std::vector<Case> cases = {
      {"Missing", nullptr, "ZQLoggerConsole: no image asset Image/checkbox_true"},
      {"NotAnImage", "not a picture", "ZQLoggerConsole: Image/checkbox_true is not an image"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Console::ResetStatics();
    // The generated resources are left out, so the only checkbox image that can be found is the
    // one written here.
    Start({.generated = false}, [&](engine::testing::Harness& h) {
      if (c.trueImageText == nullptr) return;
      std::filesystem::create_directories(h.contentRoot() / "Resources/Image");
      // The temporary stream is closed at the end of this statement, so the text is on disk before
      // the scene loads.
      std::ofstream(h.contentRoot() / "Resources/Image/checkbox_true.bytes") << c.trueImageText;
    });
    EXPECT_TRUE(harness().LogContains(c.warning)) << harness().LogText();
    EXPECT_FALSE(Console::checkboxTrueImage);
    EXPECT_TRUE(console().visible());
    harness().Step();
    ClickControl(" Collapse");
    harness().Step();
    EXPECT_TRUE(console().isCollapsed());
    // With no usable image, nothing is drawn as one, although the toggle still reacts to the
    // click.
    EXPECT_EQ(harness().DrawList().OfKind(DrawKind::Image).size(), 0u);
  }
}

TEST_F(ConsoleTest, HostedSettingsWinUnderTheHostEveryFrame) {
  // With this flag set, the cc statics replace the component's own fields. They are filled before
  // Start so that the first frame already uses them.
  Console::customCodeEnable = true;
  Console::ccEnableConsole = true;
  Console::ccToggleKey = static_cast<int>(KeyCode::C);
  Console::ccFontSize = 40;
  // Each option contradicts its hosted value, so the checks below show which side won.
  Start({.enable = false, .lightweight = true, .useTimestamp = true});
  EXPECT_TRUE(console().visible());
  EXPECT_FALSE(console().lightweight) << "nothing fills ccLightweightConsole";
  EXPECT_FALSE(console().useTimestamp);
  engine::Log::Info("hosted");
  harness().Step();
  ASSERT_FALSE(harness().FindText("hosted").empty());
  EXPECT_EQ(harness().FindText("hosted")[0].fontSize, 40.0f);

  // Uses the hosted key, because PressToggleKey presses the default one.
  harness().PressKey(KeyCode::C);
  harness().Step(2);
  EXPECT_FALSE(console().visible());

  // Switching the console off hides it, unhooks it and drops the buffers every frame.
  harness().PressKey(KeyCode::C);
  harness().Step(2);
  ASSERT_TRUE(console().hooked());
  // Changed while the console is visible, so a single frame has to hide it, unhook it and drop its
  // buffers.
  Console::ccEnableConsole = false;
  harness().Step();
  EXPECT_FALSE(console().visible());
  EXPECT_FALSE(console().hooked());
  EXPECT_FALSE(Console::logs.has_value());
  engine::Log::Info("after");
  harness().Step();
  // Still without a value after another line, so the dropped buffers are not created again.
  EXPECT_FALSE(Console::logs.has_value());
}

// The first console stays the instance, both beside a second one in the same scene and across a
// load that builds another.
TEST_F(ConsoleTest, SecondConsoleDestroysItselfAndTheFirstSurvivesSceneLoads) {
  Start();
  const Console* first = &console();
  auto* second = engine::SceneObject::Create("Second")->AddComponent<Console>();
  second->enableConsole = true;
  harness().Step(2);
  EXPECT_EQ(&console(), first);
  EXPECT_EQ(harness().DrawList().OfKind(DrawKind::Window).size(), 1u);
  // Runs the scene's builder again, which creates one more console. That one must give way too,
  // since the first has survived the load.
  harness().LoadScene(0);
  harness().Step();
  EXPECT_EQ(&console(), first);
  EXPECT_TRUE(console().visible());
}

}  // namespace
