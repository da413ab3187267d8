// The shared debug-menu component on a headless engine: the fixed layout read from the draw
// list, navigation through the stack with the pointer, and the actions copied at construction.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "debugmenu/Menu.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/gui/DrawList.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/testing/Harness.hpp"
#include "support/MenuView.hpp"
#include "support/PressText.hpp"

namespace {

using engine::DrawKind;
using engine::Rect;
using Tallyo::Menu;
using Tallyo::MenuFolder;
using Tallyo::MenuFolderPtr;

// Builds small menus on a headless engine, steps frames and compares the draw list and the folder
// stack with what is expected. The scenes hold one MenuDrawer whose draw function shows a Menu or
// a single MenuFolder, so the effect of a click is read from a frame drawn after it. The Harness
// has to exist before the folders are built, because they take their geometry from the screen of
// that moment. Leaf actions append to a list of strings, which shows that an action ran and in
// what order.
constexpr const char* kHead = "Custom Code Debug Menu\nPlugin: Test\nCurrent Position: ";

/// Draws one menu in every GUI pass.
class MenuDrawer : public engine::Component {
 public:
  std::function<void()> draw;

 protected:
  void OnGui() override {
    // The function is still empty between AddComponent and the assignment that follows it, and
    // calling an empty std::function throws.
    if (draw) draw();
  }
};

/// Main: "Fire" (leaf), "Sub" (folder: Back, "Inner" leaf, "Deeper" folder: Back, "Deep" leaf).
void BuildTestTree(Menu& menu, std::vector<std::string>& fired) {
  // One Back entry serves both folders: pressed in "Deeper" it leads to "Sub", pressed in "Sub" it
  // leads to "Main".
  auto back = menu.MakeBackEntry();
  auto deep = Menu::MakeLeaf("Deep", [&fired] { fired.push_back("Deep"); });
  auto deeper = std::make_shared<MenuFolder>("Deeper", std::vector<MenuFolderPtr>{back, deep});
  // The tree is built from the innermost folder outwards, because a folder copies the click
  // actions of its entries when it is constructed. "Deeper" needs its action before "Sub" is
  // built, and "Sub" before "Main"; set later, the button would do nothing.
  menu.OpensOnClick(deeper);
  auto inner = Menu::MakeLeaf("Inner", [&fired] { fired.push_back("Inner"); });
  auto sub = std::make_shared<MenuFolder>("Sub", std::vector<MenuFolderPtr>{back, inner, deeper});
  menu.OpensOnClick(sub);
  auto fire = Menu::MakeLeaf("Fire", [&fired] { fired.push_back("Fire"); });
  menu.mainMenuFolder = std::make_shared<MenuFolder>("Main", std::vector<MenuFolderPtr>{fire, sub});
  // The root goes on the stack by hand and is the one entry left after each opened folder has been
  // popped.
  menu.stackCalls.push(menu.mainMenuFolder);
}

class MenuTest : public ::testing::Test {
 protected:
  // The harness is made first so that the folders are laid out for this width and height. The
  // closing Step draws the first frame with the menu, so Header and ButtonTexts have something to
  // read as soon as this returns.
  void Open(int width = 1920, int height = 1080) {
    engine::testing::HarnessOptions options;
    options.width = width;
    options.height = height;
    harness_ = std::make_unique<engine::testing::Harness>(options);
    menu_ = std::make_unique<Menu>(kHead, [this](Menu& m) { BuildTestTree(m, fired_); });
    harness_->SetScenes({{"Scene", {}, [this] {
                            engine::SceneObject::Create("Menu")->AddComponent<MenuDrawer>()->draw =
                                [this] { menu_->Show(); };
                          }}});
    harness_->LoadScene(0);
    harness_->Step();
  }

  // Valid only after Open; before that the pointer is null.
  engine::testing::Harness& harness() { return *harness_; }
  Menu& menu() { return *menu_; }

  /// The header box's text of the last frame.
  std::string Header() const { return test_support::MenuHeader(*harness_); }
  // Labels come in draw order, so a test can compare the whole list at once.
  std::vector<std::string> ButtonTexts() const {
    std::vector<std::string> texts;
    for (const auto& b : harness_->DrawList().OfKind(DrawKind::Button)) texts.push_back(b.text);
    return texts;
  }
  // A failed ASSERT_TRUE returns from this helper only; the test is marked as failed but runs on.
  void Press(const std::string& label) { ASSERT_TRUE(test_support::PressText(*harness_, label)); }

  // The leaf actions keep a reference to this list, so it is declared before menu_ and destroyed
  // after it.
  std::vector<std::string> fired_;

 private:
  std::unique_ptr<engine::testing::Harness> harness_;
  std::unique_ptr<Menu> menu_;
};

TEST_F(MenuTest, FolderLayoutIsFixedAtConstructionForTheScreenOfThatMoment) {
  struct Case {
    int width, height;
    int dx, dy;
    Rect frame;
    float headerFontSize;
  };
  // In these rows dx is a sixth of the width and dy an eighth of the height, both rounded down;
  // the frame starts at half the width and spans three cells by five. For 1280 x 720 that gives
  // 213 and 90, so the frame is 639 wide, not 640, and 450 high.
  const std::vector<Case> cases = {
      {1920, 1080, 320, 135, {960, 0, 960, 675}, 37},
      {1280, 720, 213, 90, {640, 0, 639, 450}, 25},
      {1080, 1920, 180, 240, {540, 0, 540, 1200}, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    engine::testing::HarnessOptions options;
    options.width = c.width;
    options.height = c.height;
    engine::testing::Harness harness(options);
    std::vector<MenuFolderPtr> entries;
    for (int i = 0; i < 8; ++i) entries.push_back(Menu::MakeLeaf("E" + std::to_string(i), {}));
    MenuFolder folder("Eight", entries);
    EXPECT_EQ(folder.dx, c.dx);
    EXPECT_EQ(folder.dy, c.dy);
    EXPECT_EQ(folder.MenuRect, c.frame);
    ASSERT_EQ(folder.buttons.size(), 8u);
    // Rows of three from the second cell row on: 3, 3 and 2 buttons.
    for (int i = 0; i < 8; ++i) {
      // For i = 4 at 1920 x 1080 this is column 1 of cell row 2: x = 960 + 320 = 1280 and y = 135
      // * 2 = 270.
      const Rect expected{static_cast<float>(c.frame.x + c.dx * (i % 3)),
                          static_cast<float>(c.dy * (i / 3 + 1)), static_cast<float>(c.dx),
                          static_cast<float>(c.dy)};
      EXPECT_EQ(folder.buttons[static_cast<std::size_t>(i)].rect, expected) << i;
    }
    harness.SetScenes({{"Scene", {}, [&] {
                          engine::SceneObject::Create("Menu")->AddComponent<MenuDrawer>()->draw =
                              [&] { folder.Show(kHead); };
                        }}});
    harness.LoadScene(0);
    harness.Step();
    const auto boxes = harness.DrawList().OfKind(DrawKind::Box);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rect, c.frame);
    EXPECT_EQ(boxes[0].fontSize, c.headerFontSize);
    EXPECT_EQ(boxes[0].alignment, engine::TextAnchor::UpperLeft);
    EXPECT_EQ(boxes[0].text, std::string(kHead) + "Eight");
    const auto buttons = harness.DrawList().OfKind(DrawKind::Button);
    ASSERT_EQ(buttons.size(), 8u);
    EXPECT_EQ(buttons[4].rect, folder.buttons[4].rect);
    EXPECT_EQ(buttons[7].text, "E7");

    // A new screen size does not move what is built.
    engine::Screen::SetSize(800, 600);
    harness.Step();
    EXPECT_EQ(harness.DrawList().OfKind(DrawKind::Button)[7].rect, folder.buttons[7].rect);
  }
}

// The stack grows from Main to Main, Sub, Deeper and shrinks by one with each Back. Pressing the
// leaf "Deep" leaves it alone, so the first Back still leads to "Sub".
TEST_F(MenuTest, EntriesOpenFoldersAndBackReturnsToTheFolderBefore) {
  Open();
  EXPECT_EQ(Header(), std::string(kHead) + "Main");
  EXPECT_EQ(ButtonTexts(), (std::vector<std::string>{"Fire", "Sub"}));
  Press("Sub");
  EXPECT_EQ(Header(), std::string(kHead) + "Sub");
  EXPECT_EQ(ButtonTexts(), (std::vector<std::string>{"Back", "Inner", "Deeper"}));
  Press("Deeper");
  EXPECT_EQ(Header(), std::string(kHead) + "Deeper");
  Press("Deep");
  EXPECT_EQ(fired_, std::vector<std::string>{"Deep"});
  Press("Back");
  EXPECT_EQ(Header(), std::string(kHead) + "Sub");
  Press("Back");
  EXPECT_EQ(Header(), std::string(kHead) + "Main");
  EXPECT_EQ(menu().stackCalls.size(), 1u);
  Press("Fire");
  EXPECT_EQ(fired_, (std::vector<std::string>{"Deep", "Fire"}));
}

TEST_F(MenuTest, ResetShowsTheRootOverTheOpenPath) {
  Open();
  Press("Sub");
  Press("Deeper");
  // Reset does not unwind: the stack goes from Main, Sub, Deeper to Main, Sub, Deeper, Main, which
  // makes the four entries counted below.
  menu().Reset();
  harness().Step();
  EXPECT_EQ(Header(), std::string(kHead) + "Main");
  EXPECT_TRUE(harness().FindText("Back").empty()) << "the root has no Back";
  EXPECT_EQ(menu().stackCalls.size(), 4u) << "the path stays below the root";
  Press("Sub");
  EXPECT_EQ(Header(), std::string(kHead) + "Sub");
}

TEST_F(MenuTest, ParentKeepsTheActionItsEntryHadAtConstruction) {
  // This test builds its own harness instead of calling Open, since it needs a bare folder and no
  // Menu.
  engine::testing::Harness harness;
  std::vector<std::string> fired;
  auto early = Menu::MakeLeaf("Early", [&fired] { fired.push_back("first"); });
  auto late = std::make_shared<MenuFolder>("Late", std::vector<MenuFolderPtr>{});
  MenuFolder parent("Parent", {early, late});
  // Both assignments come after the parent was built, so they reach the entries but not the copies
  // in parent.buttons.
  early->click = [&fired] { fired.push_back("changed"); };
  late->click = [&fired] { fired.push_back("late"); };
  ASSERT_TRUE(parent.buttons[0].click);
  parent.buttons[0].click();
  EXPECT_EQ(fired, std::vector<std::string>{"first"});
  EXPECT_FALSE(parent.buttons[1].click) << "set after the parent was built";

  // Pressing the button without an action does nothing.
  harness.SetScenes({{"Scene", {}, [&] {
                        engine::SceneObject::Create("Menu")->AddComponent<MenuDrawer>()->draw =
                            [&] { parent.Show(kHead); };
                      }}});
  harness.LoadScene(0);
  harness.Step();
  const auto r = parent.buttons[1].rect;
  harness.Click(r.x + r.width / 2, r.y + r.height / 2);
  harness.Step();
  EXPECT_EQ(fired, std::vector<std::string>{"first"});
}

TEST_F(MenuTest, ButtonThatPopsStillLetsTheRestOfTheFolderDrawInThatPass) {
  Open();
  Press("Sub");
  // Press is not used here, because the frame in which the button is released has to be looked at
  // by itself. "Back" is the first button drawn, so a pass cut short by the pop would lack "Inner"
  // and "Deeper".
  const auto back = harness().FindText("Back")[0].rect;
  harness().MouseDown(back.x + 5, back.y + 5);
  harness().Step();
  harness().MouseUp(back.x + 5, back.y + 5);
  harness().Step();
  // The releasing pass drew the whole "Sub" folder; the next one shows "Main".
  EXPECT_EQ(ButtonTexts(), (std::vector<std::string>{"Back", "Inner", "Deeper"}));
  harness().Step();
  EXPECT_EQ(Header(), std::string(kHead) + "Main");
}

}  // namespace
