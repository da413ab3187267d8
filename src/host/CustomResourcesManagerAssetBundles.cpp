/*
 * Runs the package load as a chain of coroutines: OnStart claims Instance and starts
 * LoadingController, which waits for InfoTask, asks the cache about the version just read, waits
 * for DownloadTask, opens the next scene and removes the component. The order matters, because
 * version and checksum must be known before the cache is asked. An unreadable info file or a
 * failed download is logged and the chain goes on. While an uncached package downloads,
 * ProgressTask turns www, size and currentLoadingTime, which TimerTask advances, into events.
 */
#include "host/CustomResourcesManagerAssetBundles.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>

#include "engine/assets/StreamingAssets.hpp"
#include "engine/bundles/AssetBundleCache.hpp"
#include "engine/bundles/AssetBundleRequest.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/net/WebRequest.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"
#include "host/CustomResourcesManager.hpp"
#include "host/PackageInfo.hpp"
#include "util/ZQJSON.hpp"

namespace CustomCode {
namespace {

using engine::RuntimePlatform;

const ZQLogging::ZQLogger& Logger() { return CustomResourcesManager::zqLogger; }

// Joins with exactly one '/' between the parts; an empty part adds nothing.
std::string Join(std::string base, std::string_view part) {
  while (!part.empty() && part.front() == '/') part.remove_prefix(1);
  if (part.empty()) return base;
  if (!base.empty() && base.back() != '/') base += '/';
  return base + std::string(part);
}

// Rounds half to even at `digits` decimals, the way the figures of the loading screen are made.
double RoundHalfEven(double value, int digits) {
  // In the default rounding mode nearbyint sends ties to the even neighbour: 0.125 at two decimals
  // becomes 12.5, then 12, then 0.12.
  const double scale = std::pow(10.0, digits);
  return std::nearbyint(value * scale) / scale;
}

std::string NumberText(double value) { return ZQUtils::ZQJSON::NumberText(value); }

}  // namespace

std::string_view ToString(SizeUnit unit) {
  switch (unit) {
    case SizeUnit::B:
      return "B";
    case SizeUnit::KB:
      return "KB";
    case SizeUnit::MB:
      return "MB";
    case SizeUnit::GB:
      return "GB";
  }
  return "B";
}

std::string CustomResourcesManagerAssetBundles::GetAssetBundlePath(bool isForEditor) {
  const std::string path =
      Join(Join(engine::StreamingAssets::path(), ASSETBUNDLES_FOLDER_NAME), GetPlatform());
  return isForEditor ? path : StreamingAssetsPathPrefix() + path;
}

std::string CustomResourcesManagerAssetBundles::GetPlatform() {
  switch (engine::Application::platform()) {
    case RuntimePlatform::OSXPlayer:
      return "OSX";
    case RuntimePlatform::WindowsPlayer:
      return "Windows";
    case RuntimePlatform::IPhonePlayer:
      return "iOS";
    case RuntimePlatform::Android:
      return "Android";
    case RuntimePlatform::WSAPlayerX86:
    case RuntimePlatform::WSAPlayerX64:
    case RuntimePlatform::WSAPlayerARM:
      return "WSA";
    case RuntimePlatform::tvOS:
      return "tvOS";
    default:
      return {};
  }
}

std::string CustomResourcesManagerAssetBundles::StreamingAssetsPathPrefix() {
  // The prefix also steers InfoTask: a path holding "://" goes through a web request, a bare one
  // through a file stream.
  if (engine::Application::isEditor()) return "file://";
  switch (engine::Application::platform()) {
    case RuntimePlatform::OSXPlayer:
    case RuntimePlatform::IPhonePlayer:
    case RuntimePlatform::WSAPlayerX86:
    case RuntimePlatform::WSAPlayerX64:
    case RuntimePlatform::WSAPlayerARM:
    case RuntimePlatform::tvOS:
      return "file://";
    default:
      return {};
  }
}

void CustomResourcesManagerAssetBundles::OnStart() {
  // A second loader removes its whole scene object, not only itself, and returns before it touches
  // the statics or starts a task.
  if (Instance) {
    engine::Destroy(&sceneObject());
    return;
  }
  Instance = engine::Ref<CustomResourcesManagerAssetBundles>(this);
  if (engine::Application::isEditor()) engine::AssetBundleCache::ClearCache();
  outputPath = GetAssetBundlePath(false);
  StartTask(LoadingController());
}

void CustomResourcesManagerAssetBundles::OnDisable() { www.reset(); }

engine::Task CustomResourcesManagerAssetBundles::LoadingController() {
  co_await InfoTask();
  try {
    // If the query throws, isCached stays false, and DownloadTask then clears the cache and
    // downloads the package afresh.
    isCached = engine::AssetBundleCache::IsVersionCached(Join(outputPath, PACKAGE_NAME), version);
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    Logger().LogError(std::string("AssetBundle loading error!\n") + e.what());
  }
  co_await DownloadTask();
  // No name, no scene: the first scene stays and finds the package's levels in the scene list.
  if (!nextSceneName.empty()) engine::Scenes::LoadScene(nextSceneName);
  engine::Destroy(this);
}

engine::Task CustomResourcesManagerAssetBundles::InfoTask() {
  const std::string infoPath = Join(outputPath, INFO_FILE_NAME);
  std::string text;
  std::string error;
  if (infoPath.find("://") != std::string::npos) {
    auto request = engine::WebRequest::GetStreamingAsset(infoPath)->Send();
    co_await request->Wait();
    error = request->error();
    text = request->text();
  } else {
    co_await engine::NextFrame();  // a file is read on a later frame too, as a request would be
    std::ifstream in(infoPath, std::ios::binary);
    std::ostringstream content;
    // An empty file sets the fail bit on content, not on in, so it is no read error here and shows
    // up as unreadable keys in Parse.
    if (in) content << in.rdbuf();
    if (!in || in.bad()) error = "Cannot read " + infoPath;
    text = std::move(content).str();
  }
  if (!error.empty()) {
    Logger().LogError(error);
  } else {
    const PackageInfo info = PackageInfo::Parse(text);
    for (const auto& line : info.errors) Logger().LogError(line);
    // A key that could not be read leaves its member at the default: size 0, version 1 or checksum
    // 0.
    if (info.size) size = *info.size;
    CalculateSize();
    if (info.version) version = *info.version;
    if (info.checksum) checksum = *info.checksum;
  }
  Logger().Log("AssetBundle size: " + NumberText(size) + " " + std::string(ToString(sizeUnit)) +
               ", version: " + std::to_string(version));
}

engine::Task CustomResourcesManagerAssetBundles::DownloadTask() {
  if (!isCached) engine::AssetBundleCache::ClearCache();
  www = engine::AssetBundleRequest::LoadFromCacheOrDownload(Join(outputPath, PACKAGE_NAME), version,
                                                            checksum);
  if (!isCached) {
    StartTask(ProgressTask());
    StartTask(TimerTask());
  }
  const auto request = www;  // OnDisable may drop www meanwhile
  co_await request->Wait();
  const auto& bundle = request->assetBundle();
  if (request->error().empty() && bundle) {
    const auto& paths = bundle->GetAllScenePaths();
    if (paths.empty()) {
      Logger().LogError("AssetBundle is empty!");
    } else {
      std::string lines = "AssetBundle successfully cached: \n";
      for (const auto& path : paths) {
        const auto slash = path.find_last_of('/');
        // The cut keeps the slash: "Assets/Levels/One.unity" is listed as "/One.unity".
        lines += (slash == std::string::npos ? path : path.substr(slash)) + "\n";
      }
      Logger().Log(lines);
    }
  } else {
    Logger().LogError(request->error());
  }
}

engine::Task CustomResourcesManagerAssetBundles::ProgressTask() {
  for (;;) {
    if (www) {
      const float progress = www->progress();
      // The texts are built only when someone listens; within a frame the order is progress,
      // speed, time.
      if (loadingProgress.HasSubscribers()) loadingProgress.Invoke(progress);
      if (loadingSpeed.HasSubscribers()) loadingSpeed.Invoke(SpeedText(progress));
      if (loadingTime.HasSubscribers()) loadingTime.Invoke(TimeText(progress));
    }
    co_await engine::NextFrame();
  }
}

engine::Task CustomResourcesManagerAssetBundles::TimerTask() {
  for (;;) {
    // Counting before the wait charges the running second in advance: 1.01 at once, 2.01 a second
    // later. The initial 0.01 keeps the divisors in SpeedText and TimeText above zero before the
    // first step.
    currentLoadingTime += 1;
    co_await engine::WaitForSeconds(1);
  }
}

// Expects size in bytes and overwrites it, so a second call would take the scaled figure for
// bytes. 5242880 passes through 5120 KB to 5 MB; anything under 1024, zero included, stays in
// bytes.
void CustomResourcesManagerAssetBundles::CalculateSize() {
  sizeUnit = SizeUnit::B;
  while (size * 0.0009765625 >= 1) {
    const double quotient = size / 1024;
    sizeUnit = static_cast<SizeUnit>(static_cast<int>(sizeUnit) + 1);
    size = RoundHalfEven(quotient, 2);
    // The unrounded quotient decides whether to go on: 1048575 bytes give 1023.999, rounded to
    // 1024, and without this check the loop would move on to 1 MB. GB ends the loop because the
    // enum has no larger unit.
    if (sizeUnit == SizeUnit::GB || quotient / 1024 < 1) break;
  }
}

double CustomResourcesManagerAssetBundles::SizeInMegabytes() const {
  return size * std::pow(1024.0, static_cast<int>(sizeUnit) - static_cast<int>(SizeUnit::MB));
}

std::string CustomResourcesManagerAssetBundles::SpeedText(float progress) const {
  const double perSecond = SizeInMegabytes() * progress / (currentLoadingTime * packagesCount);
  const double megabytes = RoundHalfEven(perSecond, 1);
  // The rounded figure is compared, so 1.04 MB/s becomes 1.0, is not above 1, and is shown as 1040
  // KB/s. The step between units here is 1000, not 1024.
  if (megabytes > 1) return NumberText(megabytes) + " MB/s";
  return NumberText(RoundHalfEven(perSecond * 1000, 1)) + " KB/s";
}

std::string CustomResourcesManagerAssetBundles::TimeText(float progress) const {
  const double total = SizeInMegabytes();
  const double remaining = total * (1 - progress / packagesCount);
  const double rate = total * progress / (currentLoadingTime * packagesCount);
  // 10 MB at progress 0.5 after 5 seconds leave 5 MB at 1 MB/s, shown as "00:05". With no progress
  // yet the rate is 0 and the division gives infinity; a size of 0 gives NaN.
  const double seconds = std::nearbyint(remaining / rate);
  // This must come before the cast, because converting a value outside the range of int is
  // undefined.
  if (!std::isfinite(seconds) || seconds > INT_MAX || seconds < INT_MIN) return "--:--";
  const int t = static_cast<int>(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", std::max(0, t / 60), std::max(0, t % 60));
  return text;
}

void CustomResourcesManagerAssetBundles::ResetStatics() {
  Instance.Reset();
  outputPath.clear();
  nextSceneName.clear();
  loadingProgress.Clear();
  loadingSpeed.Clear();
  loadingTime.Clear();
}

}  // namespace CustomCode
