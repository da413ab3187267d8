// The content-package loader through the start-up host, against a real server on 127.0.0.1
// (streaming assets served over HTTP) and from the streaming-assets folder: what it logs, the
// events it raises, the scene it opens, and what it leaves in the cache.

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HostFixture.hpp"
#include "engine/assets/StreamingAssets.hpp"
#include "engine/bundles/AssetBundle.hpp"
#include "engine/bundles/AssetBundleCache.hpp"
#include "engine/bundles/PackageArchive.hpp"
#include "engine/net/TestServer.hpp"
#include "engine/platform/Application.hpp"
#include "host/AssetBundleLoadingScreen.hpp"
#include "support/Bytes.hpp"
#include "support/TestFolder.hpp"
#include "util/ZQJSON.hpp"

namespace {

namespace fs = std::filesystem;
using CustomCode::CustomResourcesManagerAssetBundles;
using hosttest::Json;
using Loader = CustomResourcesManagerAssetBundles;

using test_support::Bytes;

// zlib's CRC-32 over the whole package, started from 0. The tests put this value into info.json as
// the checksum, and XOR it with 7 where a mismatch is wanted.
std::uint32_t Crc(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// The list is taken by value because the filler is appended to it. The archive comes back as a
// string so that it can be written to disk, measured and checksummed like any other text.
std::string Package(std::vector<engine::PackageFile> files) {
  // Incompressible filler, so a download over the local server takes several frames.
  files.push_back({"Resources/filler.bytes", Bytes(nettest::PatternBytes(300000))});
  std::string error;
  const auto bytes = engine::PackageArchive::Write(files, error);
  return {bytes.begin(), bytes.end()};
}

// One scene sits directly in scenes/ and one in a subfolder, so the expected log lines
// "/Deep.json" and "/Extra.json" show that only the part from the last slash is kept. Deep is
// expected first although Extra is listed first here.
std::string LevelPackage() {
  return Package({{"scenes/Extra.json", Bytes(R"({"objects": [{"name": "Extra Root"}]})")},
                  {"scenes/Bonus/Deep.json", Bytes(R"({"objects": []})")}});
}

// Serves the streaming assets (configuration, AssetBundles/<platform>/...) from a folder, plus
// routes that misbehave, and counts the package downloads.
class LoaderTest : public ::testing::Test {
 protected:
  // Writes the configuration, then sets up the routes and starts the server. The handler reads its
  // flags on each request, so a test can switch a fault on or off while the server is already
  // running. No package exists yet; each test writes its own.
  void SetUp() override {
    hosttest::ResetSystemStatics();
    hosttest::WriteTextFile(folder / "content/StreamingAssets/zq_builds.txt",
                            hosttest::GoodBuilds().dump());
    hosttest::WriteTextFile(folder / "content/StreamingAssets/zq_project.txt",
                            hosttest::GoodProject().dump());
    auto& r = server.routes();
    // This handler sees a request before the mounted folder does. Returning Handled ends the
    // request with the response built here; Unhandled lets the server go on to the files on disk.
    // It runs on the server's threads, not on the test's.
    r.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      // Counted ahead of the fault branches, so cut, slow and refused downloads count as well.
      // Requests for info.json do not end in "/package" and are left out.
      if (req.path.ends_with("/package")) ++downloads;
      if (cutPackage && req.path.ends_with("/package")) {
        const std::string body = ReadPackage(req.path);
        // The response announces the full body size but delivers only half, which makes the client
        // notice missing bytes.
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [body](size_t offset, size_t, httplib::DataSink& sink) {
                                   // For a body of 300000 bytes the first call, at offset 0,
                                   // writes 150000. The next call comes with offset 150000,
                                   // returns false and so breaks off the response.
                                   if (offset >= body.size() / 2) return false;
                                   sink.write(body.data() + offset, body.size() / 2 - offset);
                                   return true;
                                 });
        return httplib::Server::HandlerResponse::Handled;
      }
      // Sends at most 8192 bytes per call with a 20 ms pause before each. The filler alone, 300000
      // bytes, needs 37 calls, so the download lasts at least 0.74 s and a test can interrupt it
      // midway.
      if (trickle && req.path.ends_with("/package")) {
        const std::string body = ReadPackage(req.path);
        // The body is captured by value because the provider is still called after this handler
        // has returned and its local copy is gone.
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [this, body](size_t offset, size_t, httplib::DataSink& sink) {
                                   // Checked before each piece, so a slow response ends soon after
                                   // the test sets the flag instead of running to the end of the
                                   // body.
                                   if (stop) return false;
                                   std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                   sink.write(body.data() + offset,
                                              std::min<size_t>(8192, body.size() - offset));
                                   return true;
                                 });
        return httplib::Server::HandlerResponse::Handled;
      }
      if (failPackage && req.path.ends_with("/package")) {
        res.status = 503;
        res.set_content("busy", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    // URL paths map straight onto the folder: /AssetBundles/Android/package is the file that
    // WritePackage makes.
    r.set_mount_point("/", (folder / "content/StreamingAssets").string());
    server.Start();
  }
  void TearDown() override {
    // Set first, so that a trickling response still in progress gives up while the engine is being
    // torn down.
    stop = true;
    harness_.reset();
    hosttest::ResetSystemStatics();
  }

  std::string ReadPackage(const std::string& urlPath) {
    // The leading slash of the URL path has to go: joining a path with an absolute one would
    // discard the folder on the left.
    std::ifstream in(folder / "content/StreamingAssets" / urlPath.substr(1), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  /// The folder of the platform's package (Android by default).
  fs::path PackageFolder() { return folder / "content/StreamingAssets/AssetBundles/Android"; }
  void WritePackage(const std::string& package, const std::string& info) {
    hosttest::WriteTextFile(PackageFolder() / "package", package);
    // An empty info writes nothing, but it does not delete an info.json left by an earlier call. A
    // test that wants the file to be missing must remove it itself.
    if (!info.empty()) hosttest::WriteTextFile(PackageFolder() / "info.json", info);
  }
  // Builds info.json from the package's true size and whatever version and checksum the test
  // chooses, so a wrong checksum is simple to arrange. The case with bad keys expects a package to
  // be cached with checksum 0, so a 0 need not match the package's CRC.
  static std::string Info(const std::string& package, int version, std::uint32_t checksum) {
    return Json{{"size", package.size()}, {"version", version}, {"checksum", checksum}}.dump();
  }

  /// A fresh engine on the same data folder (a new run of the game), streaming assets over
  /// HTTP or from the folder.
  engine::testing::Harness& NewRun(bool overHttp = true) {
    // The old engine must go before the statics are reset and the new one is built. Assigning to
    // the pointer alone would construct the new harness while the old one still lived. Only the
    // folders on disk and the server carry over, which is what lets a second run find the first
    // one's cache.
    harness_.reset();
    hosttest::ResetSystemStatics();
    engine::testing::HarnessOptions options;
    options.contentRoot = folder / "content";
    options.dataDir = folder / "data";
    if (overHttp) options.streamingAssets = server.Url("");
    harness_ = std::make_unique<engine::testing::Harness>(options);
    // Has to agree with PackageFolder, since the loader derives its bundle folder from the
    // platform.
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    return *harness_;
  }

  /// Scene 0 is the start-up scene with the host (asset bundles on, the loader opening
  /// `next`) and the loading screen; scene 1 is "Level1".
  void StartUp(const std::string& next = "Level1") {
    harness_->SetScenes({
        engine::SceneEntry{"SceneCustomCode",
                           {},
                           [next] {
                             auto* host = engine::SceneObject::Create("CustomResourcesManager")
                                              ->AddComponent<hosttest::CustomResourcesManager>();
                             host->enableAssetBundles = true;
                             host->assetBundlesNextSceneName = next;
                             engine::SceneObject::Create("Loading screen")
                                 ->AddComponent<CustomCode::AssetBundleLoadingScreen>();
                           }},
        engine::SceneEntry{"Level1", {}, [] { engine::SceneObject::Create("Level1 Root"); }},
    });
    // Counters start from zero in every run, so a test can tell a download from a cache hit.
    // sawBar is not cleared here; a test that checks it after a second run must clear it.
    progressEvents = speedEvents = timeEvents = 0;
    speeds.clear();
    times.clear();
    Loader::loadingProgress.Subscribe([this](float) { ++progressEvents; });
    Loader::loadingSpeed.Subscribe([this](const std::string& s) {
      ++speedEvents;
      speeds.push_back(s);
    });
    Loader::loadingTime.Subscribe([this](const std::string& t) {
      ++timeEvents;
      times.push_back(t);
    });
    // Comes after the subscriptions, so events raised as soon as the start-up scene runs are
    // counted too.
    harness_->LoadScene(0);
  }

  /// Runs frames (real time passing) until the loader is gone; bounded.
  bool RunLoader() {
    // Three conditions together mean the loader has finished. Instance is also empty before the
    // loader has come up, so a filled outputPath shows that it did run, and the scene name shows
    // that the next scene was really opened.
    return harness_->StepUntil(
        [&] {
          // Frames would otherwise run far faster than the local server can answer, and the step
          // limit could be used up before the download ends. With 1 ms each, 20000 steps give it
          // at least 20 seconds.
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          // The flag is kept once set, because the loading screen is gone by the time the loop
          // ends.
          if (!harness_->FindText("Downloading content 0%").empty() || SawBar()) sawBar = true;
          return Loader::outputPath.size() > 0 && !Loader::Instance &&
                 engine::Scenes::GetActiveScene().name != "SceneCustomCode";
        },
        20000);
  }
  // Compares only the start of the text, so any percentage counts as the bar being shown.
  bool SawBar() {
    for (const auto& entry : harness_->DrawList().entries()) {
      if (entry.text.starts_with("Downloading content ")) return true;
    }
    return false;
  }
  bool Logged(const std::string& text) { return harness_->LogContains(text); }

  // Declared before the server and the harness, which both work on it, so it is destroyed after
  // them.
  test_support::TestFolder folder{"loader"};
  nettest::TestServer server;
  std::unique_ptr<engine::testing::Harness> harness_;
  // Shared between the test and the server's threads, hence atomic. The event counters below are
  // plain values.
  std::atomic<int> downloads{0};
  std::atomic<bool> cutPackage{false}, trickle{false}, failPackage{false}, stop{false};
  int progressEvents = 0, speedEvents = 0, timeEvents = 0;
  std::vector<std::string> speeds, times;
  bool sawBar = false;
};

// Three runs share one data folder: version 3 is downloaded, then taken from the cache, then
// replaced by version 4. The events, the loading bar and the server's download count must tell the
// same story each time.
TEST_F(LoaderTest, FirstRunDownloadsWithProgressSecondRunComesFromTheCache) {
  const std::string package = LevelPackage();
  WritePackage(package, Info(package, 3, Crc(package)));
  NewRun();
  StartUp();
  ASSERT_TRUE(RunLoader());
  EXPECT_EQ(engine::Scenes::GetActiveScene().name, "Level1");
  EXPECT_EQ(Loader::outputPath, server.Url("/AssetBundles/Android"));
  // Rounds to two decimals in the same way as the loader's own figure: 300000 bytes would be
  // 292.96875 KB and become 292.97.
  const double kilobytes = std::nearbyint(static_cast<double>(package.size()) / 1024 * 100) / 100;
  EXPECT_TRUE(Logged("CustomResourceManager: AssetBundle size: " +
                     ZQUtils::ZQJSON::NumberText(kilobytes) + " KB, version: 3"));
  // Scene paths from their last slash on, one per line.
  EXPECT_TRUE(
      Logged("CustomResourceManager: AssetBundle successfully cached: \n/Deep.json\n"
             "/Extra.json\n"));
  EXPECT_GT(progressEvents, 0);
  // Speed and time are reported once for every progress event, so the three counts must be equal.
  EXPECT_EQ(speedEvents, progressEvents);
  EXPECT_EQ(timeEvents, progressEvents);
  EXPECT_TRUE(speeds.back().ends_with("MB/s") || speeds.back().ends_with("KB/s")) << speeds.back();
  EXPECT_TRUE(sawBar) << "the loading screen showed the download";
  EXPECT_EQ(downloads, 1);
  // The package's scenes are in the scene list: the level opens by name.
  EXPECT_GE(engine::Scenes::BuildIndexOf("Extra"), 2);
  EXPECT_TRUE(engine::AssetBundleCache::IsVersionCached(Loader::outputPath + "/package", 3));

  NewRun();
  StartUp();
  // Still true from the first run; without this the check below that no bar appeared would fail.
  sawBar = false;
  ASSERT_TRUE(RunLoader());
  EXPECT_EQ(engine::Scenes::GetActiveScene().name, "Level1");
  EXPECT_TRUE(Logged("AssetBundle successfully cached: \n/Deep.json\n/Extra.json\n"));
  EXPECT_EQ(progressEvents, 0);
  EXPECT_EQ(speedEvents, 0);
  EXPECT_EQ(timeEvents, 0);
  EXPECT_FALSE(sawBar);
  EXPECT_EQ(downloads, 1) << "nothing downloaded the second time";

  // A new version of the package is downloaded again, with its progress.
  const std::string v4 = Package({{"scenes/Extra.json", Bytes(R"({"objects": []})")}});
  // This package has only one scene, so the log line without Deep.json proves that the new
  // contents were loaded and not the cached version 3.
  WritePackage(v4, Info(v4, 4, Crc(v4)));
  NewRun();
  StartUp();
  ASSERT_TRUE(RunLoader());
  EXPECT_TRUE(Logged("AssetBundle successfully cached: \n/Extra.json\n"));
  EXPECT_GT(progressEvents, 0);
  // The server counts over the whole test, so 2 means exactly one more download than before.
  EXPECT_EQ(downloads, 2);
}

// Each case prepares the folder or a server fault, runs the whole start-up and looks for its log
// lines. Whatever goes wrong with the package, Level1 must still open.
TEST_F(LoaderTest, EachFailureLogsItsLineAndTheNextSceneIsStillOpened) {
  const std::string package = LevelPackage();
  const std::string noScenes = Package({{"Resources/readme.txt", Bytes("no scenes here")}});
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::vector<std::string> lines;  // each logged
  };
  // Where info.json is missing or its keys are unusable, the loader is expected to go on with size
  // 0 and version 1: "many" is no number and 7.5 no whole version. Those two cases therefore end
  // with a cached package, unlike the others.
  const std::vector<Case> cases = {
      {"wrong checksum",
       [&] { WritePackage(package, Info(package, 1, Crc(package) ^ 7u)); },
       {"CRC Mismatch"}},
      {"truncated download",
       [&] {
         // The checksum is 0 so that the failure comes from the cut and not from a CRC mismatch.
         WritePackage(package, Info(package, 1, 0));
         cutPackage = true;
       },
       {"bytes remaining to read"}},
      {"server error",
       [&] {
         WritePackage(package, Info(package, 1, 0));
         failPackage = true;
       },
       {"503"}},
      {"missing info.json",
       [&] {
         // Earlier cases left their info.json here, and WritePackage with an empty info would keep
         // it.
         fs::remove(PackageFolder() / "info.json");
         WritePackage(package, "");
       },
       {"404", "AssetBundle size: 0 B, version: 1", "AssetBundle successfully cached"}},
      {"bad keys in info.json",
       [&] { WritePackage(package, R"({"size": "many", "version": 7.5, "checksum": 0})"); },
       {"Key 'size' not found at info.json!\n", "Key 'version' not found at info.json!\n",
        "AssetBundle size: 0 B, version: 1", "AssetBundle successfully cached"}},
      {"package without scenes",
       [&] { WritePackage(noScenes, Info(noScenes, 1, 0)); },
       {"AssetBundle is empty!"}},
  };
  for (const auto& c : cases) {
    // Cleared before arrange, which may set one of them again; otherwise a fault would spill over
    // into the following cases.
    cutPackage = failPackage = false;
    // The cases mostly share version 1, so a package cached by one of them could satisfy the next
    // without a download.
    fs::remove_all(folder / "data");
    c.arrange();
    NewRun();
    StartUp();
    ASSERT_TRUE(RunLoader()) << c.what;
    EXPECT_EQ(engine::Scenes::GetActiveScene().name, "Level1") << c.what;
    for (const auto& line : c.lines)
      EXPECT_TRUE(Logged(line)) << c.what << ": no line " << line << "\n" << harness_->LogText();
    // The last expected line decides whether a case counts as loaded, so a case that succeeds must
    // list the success line last.
    const bool loaded = c.lines.back() == "AssetBundle successfully cached";
    // The package without scenes is left out because its download itself is sound; the test makes
    // no claim about whether it stays in the cache.
    if (!loaded && std::string(c.what) != "package without scenes") {
      EXPECT_FALSE(engine::AssetBundleCache::IsVersionCached(Loader::outputPath + "/package", 1))
          << c.what;
    }
  }
  EXPECT_FALSE(Logged("Key 'checksum' not found")) << "the good key was still read";
}

TEST_F(LoaderTest, AKilledDownloadLeavesNothingAndTheNextRunDownloadsAgain) {
  const std::string package = LevelPackage();
  WritePackage(package, Info(package, 2, Crc(package)));
  trickle = true;
  NewRun();
  StartUp();
  // Waits for at least four progress events and a visible bar, so the run is ended when part of
  // the package has certainly arrived.
  ASSERT_TRUE(harness_->StepUntil(
      [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return progressEvents > 3 && SawBar();
      },
      5000));
  EXPECT_TRUE(Loader::Instance) << "still downloading";
  stop = true;  // the run ends here, mid-download
  NewRun();
  // Must be checked before StartUp, whose loader would cache version 2 itself. The URL is spelled
  // out because no loader has run yet in this engine to fill outputPath.
  EXPECT_FALSE(
      engine::AssetBundleCache::IsVersionCached(server.Url("/AssetBundles/Android/package"), 2));
  // The stop flag is still set, so a trickled response would now break off at once. With trickling
  // off, the package is served normally from the mounted folder.
  trickle = false;
  StartUp();
  ASSERT_TRUE(RunLoader());
  // StartUp zeroed the counter, so these events belong to the second run alone.
  EXPECT_GT(progressEvents, 0) << "downloaded again, from the start";
  EXPECT_TRUE(Logged("AssetBundle successfully cached: \n/Deep.json\n/Extra.json\n"));
}

TEST_F(LoaderTest, StartUpRoadWithTheLoaderOnAndAPackageFromTheFolder) {
  const std::string package = LevelPackage();
  WritePackage(package, Info(package, 1, Crc(package)));
  // Streaming assets from the folder: on Android the path carries no prefix.
  NewRun(false);
  // "Extra" exists only inside the package, so it can be opened only once the package has been
  // loaded.
  StartUp("Extra");
  ASSERT_TRUE(RunLoader());
  EXPECT_EQ(engine::Scenes::GetActiveScene().name, "Extra") << "opened from the package";
  EXPECT_TRUE(engine::SceneObject::Find("Extra Root"));
  EXPECT_FALSE(Logged("Scene with build index 1")) << "the host itself loaded no scene";
  EXPECT_TRUE(hosttest::CustomResourcesManager::isInit);

  // With no next-scene name the host loads build index 1 itself.
  NewRun(false);
  // The second run reuses the data folder. The package is loaded as before, but the scene that
  // opens is now the host's choice.
  StartUp("");
  ASSERT_TRUE(RunLoader());
  EXPECT_EQ(engine::Scenes::GetActiveScene().name, "Level1");
  EXPECT_FALSE(Logged("couldn't be loaded")) << "an empty name opens nothing";
  EXPECT_GE(engine::Scenes::BuildIndexOf("Extra"), 2) << "the package's scenes are there";
}

TEST_F(LoaderTest, ASecondLoaderDestroysItsOwnObject) {
  const std::string package = LevelPackage();
  WritePackage(package, Info(package, 1, 0));
  NewRun(false);
  StartUp();
  // One frame lets the first loader register itself as Instance before the second is created.
  harness_->Step();
  ASSERT_TRUE(Loader::Instance);
  auto* second = engine::SceneObject::Create("Second loader");
  second->AddComponent<Loader>();
  // The reference turns false once the object is destroyed, whereas the raw pointer could no
  // longer be used to ask.
  const engine::Ref<engine::SceneObject> secondRef(second);
  harness_->Step(2);
  EXPECT_FALSE(secondRef);
  // The first loader must be unharmed by the second and still finish its work.
  ASSERT_TRUE(RunLoader());
}

// CalculateSize works in place: it reads size as bytes, then overwrites it with the rounded figure
// and sets sizeUnit. It divides by 1024 while the quotient is at least 1, up to GB, and rounds to
// two decimals only at the end.
TEST(LoaderFiguresTest, CalculateSize) {
  engine::testing::Harness h;
  auto* loader = engine::SceneObject::Create("Loader")->AddComponent<Loader>();
  struct Case {
    double bytes;
    double size;
    CustomCode::SizeUnit unit;
  };
  using U = CustomCode::SizeUnit;
  const Case cases[] = {
      {0, 0, U::B},
      {1023, 1023, U::B},
      {1024, 1, U::KB},
      {1536, 1.5, U::KB},
      {1024 * 1.125, 1.12, U::KB},  // half to even: 1.125 -> 1.12
      {1024 * 1.375, 1.38, U::KB},  // 1.375 -> 1.38
      {5242880, 5, U::MB},          // 5120 KB, then 5 MB
      {1048575, 1023.999, U::KB},   // stays in KB: the quotient / 1024 is below 1
      {3.5 * 1073741824.0, 3.5, U::GB},
      {5.0 * 1099511627776.0, 5120, U::GB},  // GB is the ceiling
  };
  for (const auto& c : cases) {
    // Only the size is set anew for each row. The KB row after the MB row therefore also shows
    // that the unit does not carry over from the previous calculation.
    loader->size = c.bytes;
    loader->CalculateSize();
    // The table holds the unrounded value for this row. The unit is chosen before rounding, so
    // 1048575 bytes end up as 1024 KB and not as 1 MB.
    if (c.bytes == 1048575) {
      EXPECT_EQ(loader->size, 1024) << "1023.999 rounds to 1024.00";
    } else {
      EXPECT_DOUBLE_EQ(loader->size, c.size) << c.bytes;
    }
    EXPECT_EQ(loader->sizeUnit, c.unit) << c.bytes;
  }
}

// Speed is the loaded part of the size divided by the elapsed time; the remaining time is what is
// left at that rate. For 200 MB at 0.02 after 3.01 s, 4 MB are loaded, which gives 1.33 MB/s, and
// the other 196 MB take 147.5 s, shown as 02:27.
TEST(LoaderFiguresTest, SpeedAndRemainingTimeTexts) {
  engine::testing::Harness h;
  auto* loader = engine::SceneObject::Create("Loader")->AddComponent<Loader>();
  using U = CustomCode::SizeUnit;
  struct Case {
    double size;
    U unit;
    float time;
    float progress;
    const char* speed;
    const char* remaining;
  };
  // The rows fix the unit steps: 2 GB at 0.25 counts as 512 MB, and 512 / 61.01 gives 8.4, while
  // 0.9901 MB/s is shown as 990.1 KB/s, a factor of 1000. A whole figure has no decimal, as in "2
  // MB/s".
  const Case cases[] = {
      {10, U::MB, 2.01f, 0.5f, "2.5 MB/s", "00:02"},    // 5 MB in 2.01 s
      {10, U::MB, 1.01f, 0.1f, "990.1 KB/s", "00:09"},  // 1 MB in 1.01 s: not above 1 MB/s
      {1.5, U::KB, 1.01f, 0.5f, "0.7 KB/s", "00:01"},   // a small package in KB/s
      {200, U::MB, 3.01f, 0.02f, "1.3 MB/s", "02:27"},  // 4 MB of 200 in 3.01 s
      {2, U::GB, 61.01f, 0.25f, "8.4 MB/s", "03:03"},
      {10, U::MB, 1.01f, 0.0f, "0 KB/s", "--:--"},  // no progress yet: no rate
      {0, U::B, 1.01f, 0.0f, "0 KB/s", "--:--"},
      {10, U::MB, 5.01f, 1.0f, "2 MB/s", "00:00"},
  };
  for (const auto& c : cases) {
    loader->size = c.size;
    loader->sizeUnit = c.unit;
    // Both texts depend only on these three fields and the progress passed in, so no download has
    // to run here.
    loader->currentLoadingTime = c.time;
    EXPECT_EQ(loader->SpeedText(c.progress), c.speed) << c.size << " at " << c.progress;
    EXPECT_EQ(loader->TimeText(c.progress), c.remaining) << c.size << " at " << c.progress;
  }
}

TEST(LoaderFiguresTest, PlatformFoldersAndStreamingAssetsPrefix) {
  engine::testing::Harness h;
  using P = engine::RuntimePlatform;
  struct Case {
    P platform;
    const char* folder;
    const char* prefix;
  };
  // Folder and prefix are independent of each other: the editor row has the prefix but no folder,
  // while Windows and Android have a folder but no prefix.
  const Case cases[] = {
      {P::OSXPlayer, "OSX", "file://"},
      {P::WindowsPlayer, "Windows", ""},
      {P::IPhonePlayer, "iOS", "file://"},
      {P::Android, "Android", ""},
      {P::WSAPlayerX86, "WSA", "file://"},
      {P::WSAPlayerX64, "WSA", "file://"},
      {P::WSAPlayerARM, "WSA", "file://"},
      {P::tvOS, "tvOS", "file://"},
      {P::LinuxPlayer, "", ""},
      {P::WebGL, "", ""},
      {P::OSXEditor, "", "file://"},  // the development editor
  };
  engine::StreamingAssets::SetPath("/game/StreamingAssets");
  for (const auto& c : cases) {
    engine::Application::SetPlatform(c.platform);
    EXPECT_EQ(Loader::GetPlatform(), c.folder) << engine::ToString(c.platform);
    EXPECT_EQ(Loader::StreamingAssetsPathPrefix(), c.prefix) << engine::ToString(c.platform);
  }
  engine::Application::SetPlatform(P::IPhonePlayer);
  EXPECT_EQ(Loader::GetAssetBundlePath(false), "file:///game/StreamingAssets/AssetBundles/iOS");
  EXPECT_EQ(Loader::GetAssetBundlePath(true), "/game/StreamingAssets/AssetBundles/iOS");
  engine::Application::SetPlatform(P::LinuxPlayer);
  // With no folder name for the platform, the path ends at AssetBundles without a trailing slash.
  EXPECT_EQ(Loader::GetAssetBundlePath(false), "/game/StreamingAssets/AssetBundles");
}

}  // namespace
