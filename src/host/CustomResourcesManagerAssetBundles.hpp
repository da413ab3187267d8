#pragma once
// Loads the game's content package, the asset bundle "package" that the build places among the
// streaming assets (AssetBundles/<platform>/package, with its info.json beside it), through the
// engine's asset-bundle cache, reports progress, speed and remaining time while it downloads,
// and then opens `nextSceneName` (when it names one), whether the package loaded or not. The
// start-up host adds it to its own object when asset bundles are enabled and pushes the scene name
// into `nextSceneName` every frame. All lines go through the host's logger.
//
// Runs once: its first frame starts the loading, which ends by removing the component. The
// statics are per process; `ResetStatics()` puts them back.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class AssetBundleRequest;
}

namespace CustomCode {

/// Unit of a package size.
enum class SizeUnit { B = 0, KB = 1, MB = 2, GB = 3 };

/// "B", "KB", "MB" or "GB".
std::string_view ToString(SizeUnit unit);

class CustomResourcesManagerAssetBundles : public engine::Component {
 public:
  static constexpr std::string_view ASSETBUNDLES_FOLDER_NAME = "AssetBundles";
  static constexpr std::string_view PACKAGE_NAME = "package";
  /// Declared for the build's authors; nothing reads it.
  static constexpr std::string_view PACKAGE_MANIFEST = "package.manifest";
  static constexpr std::string_view INFO_FILE_NAME = "info.json";

  // --- Statics (one per process) --------------------------------------------------------------
  /// The live loader.
  static inline engine::Ref<CustomResourcesManagerAssetBundles> Instance;
  /// The package folder (set on the first frame); empty at first.
  static inline std::string outputPath;
  /// Scene to open once the package is loaded; empty opens none (the scene stays).
  static inline std::string nextSceneName;
  /// Download progress 0..1, once per frame while a package that is not cached downloads.
  static inline engine::Event<float> loadingProgress;
  /// Download speed text ("2.5 MB/s", "350 KB/s"), with each progress.
  static inline engine::Event<const std::string&> loadingSpeed;
  /// Remaining time text ("03:07"; "--:--" while it cannot be told), with each progress.
  static inline engine::Event<const std::string&> loadingTime;

  // --- State (public for tests of the figures) ------------------------------------------------
  /// Number of packages; divides the progress of speed and time.
  int packagesCount = 1;
  /// Package version for the cache, from info.json.
  int version = 1;
  /// Package CRC32 for the cache, from info.json; 0 = not checked.
  std::uint32_t checksum = 0;
  /// Package size in `sizeUnit`.
  double size = 0;
  SizeUnit sizeUnit = SizeUnit::B;
  /// Seconds of download so far (scaled time): 0.01, then 1 more at the start and every second.
  float currentLoadingTime = 0.01f;
  /// The package was already in the cache: no progress, speed or time events.
  bool isCached = false;

  /// Package folder: streaming assets / "AssetBundles" / platform folder, with the
  /// streaming-assets prefix in front unless `isForEditor`.
  static std::string GetAssetBundlePath(bool isForEditor);
  /// The running platform's package folder ("Android", "iOS", ...); empty for any other.
  static std::string GetPlatform();
  /// "file://" in the development editor and on macOS, iOS, Windows Store and tvOS players;
  /// empty elsewhere.
  static std::string StreamingAssetsPathPrefix();

  /// Turns `size` from bytes into the largest unit (up to GB) that keeps it at least 1,
  /// rounded to two decimals, half to even: 1536 -> 1.5 KB, 5 242 880 -> 5 MB.
  void CalculateSize();
  /// The speed text for download progress `progress` ("2.5 MB/s" above 1 MB/s, else KB/s).
  std::string SpeedText(float progress) const;
  /// The remaining-time text for download progress `progress` ("00:07"); "--:--" while the
  /// rate is 0 (no progress yet) or the time is out of reach.
  std::string TimeText(float progress) const;

  /// Back to the start of the process (test fixtures).
  static void ResetStatics();

 protected:
  void OnStart() override;
  void OnDisable() override;

 private:
  engine::Task LoadingController();
  engine::Task InfoTask();
  engine::Task DownloadTask();
  engine::Task ProgressTask();
  engine::Task TimerTask();
  /// Size in megabytes, from `size` in its unit.
  double SizeInMegabytes() const;

  std::shared_ptr<engine::AssetBundleRequest> www;
};

}  // namespace CustomCode
