// Nothing the HUD draws later covers its texts and buttons with a visible pixel: the win
// screen's cup frames (stretched over 7.5 unit buttons in both bottom corners) stay clear of
// "You won!" and the three buttons, and the pause menu stays clear too, in landscape, portrait
// and a large screen, in English, Russian and Korean. Checked against the generated textures'
// alpha, every frame of the cup.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameplayTestScene.hpp"
#include "engine/gui/DrawList.hpp"
#include "engine/platform/Application.hpp"
#include "screens/InterfaceMode.hpp"
#include "support/DrawCoverage.hpp"

namespace {

struct Size {
  int width;
  int height;
};

using test_support::Coverings;
using test_support::Guarded;

class ScreenLayoutTest : public ::testing::TestWithParam<std::tuple<Size, engine::SystemLanguage>> {
 protected:
  void SetUp() override {
    gameplay_test::ResetAllStatics();
    auto options = gameplay_test::RealContent();
    options.loadBuildList = true;
    options.width = std::get<0>(GetParam()).width;
    options.height = std::get<0>(GetParam()).height;
    harness_ = std::make_unique<engine::testing::Harness>(options);
    engine::Application::SetSystemLanguage(std::get<1>(GetParam()));
    RegisterScreensComponents();
    RegisterControlsComponents();
    RegisterGameplayComponents();
    harness_->LoadScene(1);
    harness_->Step(3);
  }
  void TearDown() override {
    harness_.reset();
    gameplay_test::ResetAllStatics();
  }
  std::unique_ptr<engine::testing::Harness> harness_;
};

TEST_P(ScreenLayoutTest, EveryCupFrameLeavesTheWinTextAndButtonsClear) {
  UserInterface::Instance->Mode = InterfaceMode::Win;
  const auto frames = UserInterface::Instance->cup.size();
  ASSERT_GE(frames, 2u);
  for (std::size_t frame = 0; frame < frames; ++frame) {
    UserInterface::Instance->currentCupTexture = static_cast<int>(frame);
    UserInterface::Instance->cupLastTime = 1e9f;  // hold this frame
    harness_->Step();
    const auto& list = harness_->DrawList();
    ASSERT_EQ(harness_->FindTexture(UserInterface::Instance->cup[frame]->name()).size(), 2u);
    ASSERT_GE(Guarded(list.entries()).size(), 4u) << "the label and at least three buttons";
    const auto covered = Coverings(list.entries());
    EXPECT_TRUE(covered.empty()) << "frame " << frame << ": " << covered.front();
  }
}

TEST_P(ScreenLayoutTest, ThePauseMenuIsClear) {
  UserInterface::Instance->Mode = InterfaceMode::GameMenu;
  harness_->Step();
  ASSERT_GE(Guarded(harness_->DrawList().entries()).size(), 3u);
  const auto covered = Coverings(harness_->DrawList().entries());
  EXPECT_TRUE(covered.empty()) << covered.front();
}

INSTANTIATE_TEST_SUITE_P(SizesAndLanguages, ScreenLayoutTest,
                         ::testing::Combine(::testing::Values(Size{1280, 720}, Size{720, 1280},
                                                              Size{2560, 1440}),
                                            ::testing::Values(engine::SystemLanguage::English,
                                                              engine::SystemLanguage::Russian,
                                                              engine::SystemLanguage::Korean)),
                         [](const auto& info) {
                           const Size size = std::get<0>(info.param);
                           const int language = static_cast<int>(std::get<1>(info.param));
                           return std::to_string(size.width) + "x" + std::to_string(size.height) +
                                  "_lang" + std::to_string(language);
                         });

}  // namespace
