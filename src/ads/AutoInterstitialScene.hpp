#pragma once
// One scene of the automatic new-scene interstitial: the scene's name and whether to skip it.

#include <memory>
#include <string>
#include <vector>

namespace ZQEvents {

class AutoInterstitialScene {
 public:
  using List = std::vector<AutoInterstitialScene>;

  AutoInterstitialScene() = default;
  AutoInterstitialScene(std::string name, bool skip) : name(std::move(name)), skip(skip) {}

  /// A scene name.
  std::string name;
  /// True: no interstitial for this scene.
  bool skip = false;

  /// Builds or refreshes a list against the project's auto-interstitial scene names.
  /// `fromInspector` false: an existing `source` is returned unchanged; otherwise a new list
  /// with one entry (skip false) per project name, duplicates left out (empty when the project
  /// has no list). `fromInspector` true: `source` (or a new empty list) with each entry's
  /// `skip` set to whether the project's list lacks its name, when the project has a list.
  static std::shared_ptr<List> UpdateList(std::shared_ptr<List> source, bool fromInspector);

  bool operator==(const AutoInterstitialScene&) const = default;
};

}  // namespace ZQEvents
