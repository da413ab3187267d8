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

namespace {

struct Size {
  int width;
  int height;
};

// Whether `texture`, drawn as `entry` draws it, has a visible texel at screen pixel (x, y).
bool VisibleAt(const engine::DrawEntry& entry, const engine::Texture2D& texture, float x, float y) {
  const engine::Rect& r = entry.rect;
  float u = (x - r.x) / r.width;
  const float v = (y - r.y) / r.height;  // from the top
  if (u < 0 || u >= 1 || v < 0 || v >= 1) return false;
  if (entry.flipX) u = 1 - u;
  const float tu = entry.uv.x + u * entry.uv.width;
  const float tv = entry.uv.y + (1 - v) * entry.uv.height;  // y up
  const int tx = std::min(texture.width() - 1, static_cast<int>(tu * texture.width()));
  const int ty = std::min(texture.height() - 1, static_cast<int>(tv * texture.height()));
  return texture.GetPixel(tx, ty).a * entry.tint.a > 0.05f;
}

// The texts (their text blocks) and buttons of the list.
std::vector<engine::DrawEntry> Guarded(const engine::DrawList& list) {
  std::vector<engine::DrawEntry> guarded;
  for (const auto& e : list.entries()) {
    if (!e.text.empty() || e.kind == engine::DrawKind::Button) guarded.push_back(e);
  }
  return guarded;
}

// Every texture drawn after a text or button, checked pixel by pixel over it: what covers what.
std::vector<std::string> Coverings(const engine::DrawList& list) {
  std::vector<std::string> found;
  const auto& entries = list.entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& top = entries[i];
    if (!top.texture) continue;
    for (std::size_t j = 0; j < i; ++j) {
      const auto& under = entries[j];
      const bool isText = !under.text.empty();
      if (!isText && under.kind != engine::DrawKind::Button) continue;
      if (top.rect == under.rect) continue;  // a button's own image
      const engine::Rect area = isText ? under.textRect : under.rect;
      for (float y = std::floor(area.y); y < area.y + area.height; y += 1) {
        for (float x = std::floor(area.x); x < area.x + area.width; x += 1) {
          if (VisibleAt(top, *top.texture, x + 0.5f, y + 0.5f)) {
            found.push_back(top.textureName + " covers " +
                            (isText ? "\"" + under.text + "\"" : under.textureName) + " at " +
                            std::to_string(static_cast<int>(x)) + "," +
                            std::to_string(static_cast<int>(y)));
            x = area.x + area.width;
            y = area.y + area.height;
          }
        }
      }
    }
  }
  return found;
}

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
    ASSERT_GE(Guarded(list).size(), 4u) << "the label and at least three buttons";
    const auto covered = Coverings(list);
    EXPECT_TRUE(covered.empty()) << "frame " << frame << ": " << covered.front();
  }
}

TEST_P(ScreenLayoutTest, ThePauseMenuIsClear) {
  UserInterface::Instance->Mode = InterfaceMode::GameMenu;
  harness_->Step();
  ASSERT_GE(Guarded(harness_->DrawList()).size(), 3u);
  const auto covered = Coverings(harness_->DrawList());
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
