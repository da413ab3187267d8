#pragma once
// The loading screen of the content package: while the package downloads (its first run) it
// shows a progress bar with the percentage, the speed and the remaining time that the loader's
// events report; a package that comes from the cache raises no events, and nothing is shown.
// Put it in the first scene beside the start-up host.

#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"

namespace CustomCode {

class AssetBundleLoadingScreen : public engine::Component {
 public:
  /// Last progress reported, 0..1; negative until the first report.
  float progress() const { return progress_; }
  /// Last speed and remaining-time texts reported ("2.5 MB/s", "00:07").
  const std::string& speed() const { return speed_; }
  const std::string& time() const { return time_; }
  /// The text of the bar: "Downloading content 45%".
  std::string BarText() const;
  /// The text under the bar: speed and remaining time.
  std::string DetailText() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnGui() override;

 private:
  float progress_ = -1;
  std::string speed_;
  std::string time_;
  engine::Event<float>::Token progressToken_{};
  engine::Event<const std::string&>::Token speedToken_{};
  engine::Event<const std::string&>::Token timeToken_{};
};

}  // namespace CustomCode
