#pragma once
// Graphics quality: a list of named levels, the current one, and the texture size reduction.

#include <string>
#include <vector>

namespace engine {

class Quality {
 public:
  /// Index of the current level into `names()`; 3 ("High") by default.
  static int GetQualityLevel();
  /// Switches level; `index` is clamped to 0 .. names().size() - 1. `applyExpensiveChanges`
  /// allows changes that stall (anti-aliasing); the backend reads it from
  /// `lastChangeWasExpensive()`.
  static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
  static bool lastChangeWasExpensive();
  /// Level names, lowest first: "Very Low", "Low", "Medium", "High", "Very High", "Ultra".
  static const std::vector<std::string>& names();
  /// Replaces the level list (at least one name; an empty list is refused with a warning);
  /// the current level is clamped into the new range.
  static void SetNames(std::vector<std::string> names);

  /// Texture mip levels skipped: 0 = full resolution, 1 = half, 2 = quarter, ...; negative reads as
  /// 0.
  static int masterTextureLimit();
  static void SetMasterTextureLimit(int limit);

  /// Back to the default names, level 3 and texture limit 0.
  static void Reset();
};

}  // namespace engine
