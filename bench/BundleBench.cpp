// Content packages. Opening the package's level from the cached package (the cache lookup, the
// bundle's registration and the scene load) next to opening the same scene file from the
// content folder; and downloading a package from a server on 127.0.0.1 through the engine's
// requests (with the checksum, unpacking and caching) next to a plain libcurl download of the
// same file.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "app/RegisterComponents.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/bundles/AssetBundleCache.hpp"
#include "engine/bundles/AssetBundleRequest.hpp"
#include "engine/bundles/PackageArchive.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/testing/Harness.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kPackageFolder =
    fs::path(ARTILLERY_GENERATED_DIR) / "StreamingAssets" / "AssetBundles";

engine::testing::HarnessOptions RealContent() {
  engine::testing::HarnessOptions options;
  options.contentRoot = fs::path(ARTILLERY_SOURCE_DIR) / "content";
  options.extraResourceRoots.push_back(fs::path(ARTILLERY_GENERATED_DIR) / "Resources");
  return options;
}

struct ShippedPackage {
  std::string path = (kPackageFolder / "package").string();
  int version = 1;
  std::uint32_t crc = 0;
  ShippedPackage() {
    std::ifstream in(kPackageFolder / "info.json");
    const auto info = nlohmann::json::parse(in);
    version = info["version"].get<int>();
    crc = info["checksum"].get<std::uint32_t>();
  }
};

// An engine with the game's components and content whose cache holds the shipped package:
// `scene` is the name of its first scene, empty when the package does not load.
struct CachedPackageEngine {
  std::unique_ptr<engine::testing::Harness> harness;
  ShippedPackage shipped;
  std::string scene;
  CachedPackageEngine() {
    app::RegisterComponents();
    harness = std::make_unique<engine::testing::Harness>(RealContent());
    auto request = engine::AssetBundleRequest::LoadFromCacheOrDownload(
        shipped.path, shipped.version, shipped.crc);
    if (!harness->StepUntil([&] { return request->isDone(); }, 100) || !request->assetBundle())
      return;
    const auto names = request->assetBundle()->sceneNames();
    request->assetBundle()->Unload();
    if (!names.empty()) scene = names.front();
  }
};

void BM_OpenSceneFromCachedPackage(benchmark::State& state) {
  const CachedPackageEngine cached;
  const auto& [harness, shipped, scene] = cached;
  if (scene.empty()) return state.SkipWithError("the shipped package does not load");
  for (auto _ : state) {
    auto request = engine::AssetBundleRequest::LoadFromCacheOrDownload(
        shipped.path, shipped.version, shipped.crc);
    if (!request->assetBundle()) return state.SkipWithError(request->error().c_str());
    if (auto error = engine::Scenes::LoadSceneNow(engine::Scenes::BuildIndexOf(scene)))
      return state.SkipWithError(error->c_str());
    state.PauseTiming();
    request->assetBundle()->Unload();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenSceneFromCachedPackage)->Unit(benchmark::kMicrosecond);

void BM_OpenSceneFromContentFolder(benchmark::State& state) {
  const CachedPackageEngine cached;
  const auto& [harness, shipped, scene] = cached;
  if (scene.empty()) return state.SkipWithError("the shipped package does not load");
  // The same scene file as it is kept in the repository, with the package's textures reachable
  // (its bundle stays loaded) but the scene opened from the content folder.
  auto request = engine::AssetBundleRequest::LoadFromCacheOrDownload(shipped.path, shipped.version,
                                                                     shipped.crc);
  const fs::path file =
      fs::path(ARTILLERY_SOURCE_DIR) / "content/Packages/package/scenes" / (scene + ".json");
  auto list = engine::Scenes::buildList();
  list.push_back({"FromFolder", file, {}});
  engine::Scenes::SetBuildList(list);
  const int index = engine::Scenes::BuildIndexOf("FromFolder");
  for (auto _ : state) {
    // Unloading the bundle drops the resource cache on the other side; so here too.
    engine::Resources::ClearCache();
    if (auto error = engine::Scenes::LoadSceneNow(index))
      return state.SkipWithError(error->c_str());
  }
}
BENCHMARK(BM_OpenSceneFromContentFolder)->Unit(benchmark::kMicrosecond);

// A server on 127.0.0.1 with one 8 MiB package, for the download pair.
struct PackageServer {
  httplib::Server server;
  std::thread thread;
  std::string package;
  int port = 0;
  PackageServer() {
    std::string bytes(8u << 20, '\0');
    std::uint32_t x = 2463534242u;
    for (auto& b : bytes) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      b = static_cast<char>(x);
    }
    std::string error;
    const auto archive = engine::PackageArchive::Write(
        {{"scenes/Empty.json",
          {'{', '"', 'o', 'b', 'j', 'e', 'c', 't', 's', '"', ':', '[', ']', '}'}},
         {"Resources/data.bytes", std::vector<std::uint8_t>(bytes.begin(), bytes.end())}},
        error);
    package.assign(archive.begin(), archive.end());
    server.Get("/package", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(package, "application/octet-stream");
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
  }
  ~PackageServer() {
    server.stop();
    thread.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/package"; }
};

void BM_DownloadPackageFromLocalServer(benchmark::State& state) {
  PackageServer server;
  engine::testing::Harness harness;
  for (auto _ : state) {
    state.PauseTiming();
    engine::AssetBundle::UnloadAll();
    engine::AssetBundleCache::ClearCache();
    state.ResumeTiming();
    auto request = engine::AssetBundleRequest::LoadFromCacheOrDownload(server.Url(), 1, 0);
    if (!harness.StepUntil([&] { return request->isDone(); }, 1000000) || !request->assetBundle())
      return state.SkipWithError(request->error().c_str());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * server.package.size()));
}
BENCHMARK(BM_DownloadPackageFromLocalServer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainCurlDownload(benchmark::State& state) {
  PackageServer server;
  const std::string url = server.Url();
  for (auto _ : state) {
    std::string body;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) {
          static_cast<std::string*>(user)->append(data, size * count);
          return size * count;
        });
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK || body.size() != server.package.size())
      return state.SkipWithError("the plain download failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * server.package.size()));
}
BENCHMARK(BM_PlainCurlDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
