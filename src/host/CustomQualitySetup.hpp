#pragma once
// The memory-based quality setup: picks the engine's quality level and master texture limit
// from the device's memory, by the thresholds of the project file's "quality_settings" (plus
// any entries the scene supplies). An entry's `ram` is an exclusive upper bound: a device uses
// the first entry whose threshold lies above its memory, and one at or above every threshold
// the last entry. In development builds a one-line report of the choice is drawn at the
// top-left corner. Under the start-up host it takes its custom mode from the hosted setting
// `ccCustomMode`, which the host fills every frame.
//
// Runs once per process: a later setup (in another scene, say) destroys its own object. The
// statics are per process; `ResetStatics()` puts them back for test fixtures.

#include <string>
#include <vector>

#include "engine/core/Component.hpp"

namespace CustomQualitySetup {

/// One entry: devices below `ram` megabytes (and above the entries before) get this quality.
class CustomQualitySetting {
 public:
  /// Memory threshold, megabytes.
  int ram = 0;
  /// Index of the engine's quality level.
  int qualityLevel = 0;
  /// Master texture limit: texture size halvings (0 = full size).
  int overrideMasterTextureLevel = 0;
};

class CustomQualitySetup : public engine::Component {
 public:
  /// Hosted setting: custom mode (the texture size reduction is left alone).
  static inline bool ccCustomMode = false;
  /// The quality setup runs under the host.
  static inline bool customCodeEnable = false;
  /// A quality setup has started in this process.
  static inline bool used = false;

  /// Scene value: in custom mode only the quality level is set, not the texture limit.
  bool CustomMode = false;
  /// Scene value: entries used besides the project file's; sorted by `ram` when the file's
  /// entries are added.
  std::vector<CustomQualitySetting> customQualitySettings;
  /// The report line ("RAM: 2048 Level 1").
  std::string testInfo;

  void BindFields(engine::FieldBinder& binder) override;

  /// Called by the configuration loader: adds the project's entries, sorts, calculates. Does
  /// nothing when the project file has no quality settings.
  void StartCustomQuality();
  /// Chooses the entry for the device's memory and applies it.
  void Calculate();
  /// Applies entry `index` (clamped into the list); the report shows the index as passed.
  void SetLevel(int index);

  /// Back to the start of the process (test fixtures).
  static void ResetStatics();

 protected:
  void OnStart() override;
  void OnGui() override;
};

}  // namespace CustomQualitySetup
