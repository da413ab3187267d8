/*
 * Copies the loader's progress, speed and time reports into members while enabled, and paints them
 * in each GUI pass as a bar with two lines of text. Nothing is polled: drawing reads what the last
 * event left, and a negative progress_ means that no report has come yet.
 */
#include "host/AssetBundleLoadingScreen.hpp"

#include <algorithm>
#include <cmath>

#include "engine/gui/GUI.hpp"
#include "engine/gui/GUISkin.hpp"
#include "engine/platform/Screen.hpp"
#include "host/CustomResourcesManagerAssetBundles.hpp"

namespace CustomCode {

using Loader = CustomResourcesManagerAssetBundles;

// The handlers capture this, so the tokens are kept for OnDisable; a handler left subscribed could
// write into a destroyed component.
void AssetBundleLoadingScreen::OnEnable() {
  progressToken_ = Loader::loadingProgress.Subscribe([this](float p) { progress_ = p; });
  speedToken_ = Loader::loadingSpeed.Subscribe([this](const std::string& s) { speed_ = s; });
  timeToken_ = Loader::loadingTime.Subscribe([this](const std::string& t) { time_ = t; });
}

void AssetBundleLoadingScreen::OnDisable() {
  Loader::loadingProgress.Unsubscribe(progressToken_);
  Loader::loadingSpeed.Unsubscribe(speedToken_);
  Loader::loadingTime.Unsubscribe(timeToken_);
}

std::string AssetBundleLoadingScreen::BarText() const {
  // Rounds down: 0.456 gives 45%, and 0.999 still gives 99%.
  const int percent = static_cast<int>(std::floor(std::clamp(progress_, 0.0f, 1.0f) * 100));
  return "Downloading content " + std::to_string(percent) + "%";
}

std::string AssetBundleLoadingScreen::DetailText() const { return speed_ + "   " + time_; }

void AssetBundleLoadingScreen::OnGui() {
  // Shown only while a download reports and the loader is still at work.
  if (progress_ < 0 || !Loader::Instance) return;
  const auto w = static_cast<float>(engine::Screen::width());
  const auto h = static_cast<float>(engine::Screen::height());
  // On a 1920 x 1080 screen unit is 54, the bar is 1152 x 54 at (384, 810) and the font size is
  // 32.
  const float unit = std::min(w, h) / 20;
  const engine::Rect bar{w * 0.2f, h * 0.75f, w * 0.6f, unit};
  const int previousDepth = engine::GUI::depth;
  engine::GUI::depth = -100;  // above the screens of the scene
  // A copy, so the changes below stay out of the shared skin.
  engine::GUIStyle style = engine::GUI::Skin().box;
  style.fontSize = static_cast<int>(unit * 0.6f);
  style.alignment = engine::TextAnchor::MiddleCenter;
  engine::GUI::Box(bar, engine::GUIContent(""), style);
  const engine::Color previous = engine::GUI::backgroundColor;
  engine::GUI::backgroundColor = engine::Color(0.2f, 0.7f, 0.3f, 1);
  engine::GUI::Box({bar.x, bar.y, bar.width * std::clamp(progress_, 0.0f, 1.0f), bar.height},
                   engine::GUIContent(""), style);
  engine::GUI::backgroundColor = previous;
  engine::GUIStyle label = style;
  // Without a background the label adds its text and leaves the coloured fill visible.
  label.normal.background = nullptr;
  engine::GUI::Label(bar, engine::GUIContent(BarText()), label);
  engine::GUI::Label({bar.x, bar.y + unit, bar.width, unit}, engine::GUIContent(DetailText()),
                     label);
  engine::GUI::depth = previousDepth;
}

}  // namespace CustomCode
