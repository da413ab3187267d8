// Load-from-cache-or-download against a real server on 127.0.0.1 and from files: a package is
// fetched once, checked, unpacked into the cache and opened from there; nothing that failed
// half-way ever counts as cached.

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/Resources.hpp"
#include "engine/bundles/AssetBundleCache.hpp"
#include "engine/bundles/AssetBundleRequest.hpp"
#include "engine/bundles/PackageArchive.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/net/TestServer.hpp"
#include "engine/testing/Harness.hpp"
#include "support/Bytes.hpp"

namespace {

namespace fs = std::filesystem;
using engine::AssetBundleCache;
using engine::AssetBundleRequest;

using test_support::Bytes;

// The zlib CRC-32 of the whole package, started from 0. The tests pass it to
// LoadFromCacheOrDownload as the expected checksum, where a plain 0 stands for "nothing to
// compare".
std::uint32_t Crc(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// A package with one scene (an object named after the package's mark) and one text resource.
std::string MakePackage(const std::string& mark) {
  std::string error;
  // The mark goes into the scene object's name and the text resource, so a test can tell from an
  // opened bundle which package it came from.
  const auto bytes = engine::PackageArchive::Write(
      {{"scenes/Extra.json", Bytes(R"({"objects": [{"name": ")" + mark + R"("}]})")},
       {"Resources/Notes/hello.txt", Bytes("hello from " + mark)},
       // Incompressible filler, so the download takes several chunks and reports progress.
       {"Resources/filler.bytes", Bytes(nettest::PatternBytes(400000))}},
      error);
  return {bytes.begin(), bytes.end()};
}

// Every entry of the cache folder (recursively), for "nothing was left behind" checks.
std::vector<std::string> CacheListing() {
  std::vector<std::string> entries;
  // Both the constructor and increment report through ec instead of throwing. A cache folder that
  // does not exist yet therefore ends the loop at once and gives an empty list.
  std::error_code ec;
  const auto root = AssetBundleCache::folder();
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(fs::relative(it->path(), root).generic_string());
  return entries;
}

// Each test gets its own server, whose routes stand for the ways a download can go. The handlers
// run on the server's threads and read the members through this, so the counter and the stop flag
// are atomic. The package is a plain string, so a test may replace it only while no download is
// running.
class AssetBundleRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    package = MakePackage("v1");
    auto& r = server.routes();
    r.Get("/package", [this](const httplib::Request&, httplib::Response& res) {
      // Counting requests here is how the tests tell a cache hit from a download: a load from the
      // cache leaves hits unchanged.
      ++hits;
      res.set_content(package, "application/octet-stream");
    });
    r.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("server trouble", "text/plain");
    });
    // Announces the whole package, sends half of it and hangs up.
    r.Get("/cut", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(package.size(), "application/octet-stream",
                               [this](size_t offset, size_t, httplib::DataSink& sink) {
                                 // httplib calls the provider again until the announced length is
                                 // reached, and false ends the connection. With a package of
                                 // 401000 bytes the call at offset 0 sends 200500; the next, at
                                 // offset 200500, returns false, and the client has half of what
                                 // it was promised.
                                 if (offset >= package.size() / 2) return false;
                                 sink.write(package.data() + offset, package.size() / 2 - offset);
                                 return true;
                               });
    });
    // Sends the package in small pieces with pauses, so a test can stop it mid-way.
    r.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(package.size(), "application/octet-stream",
                               [this](size_t offset, size_t, httplib::DataSink& sink) {
                                 // The flag is looked at before each piece. The filler alone takes
                                 // 49 pieces of 8192 bytes (400000 / 8192 = 48.8), so with 20 ms
                                 // before each the transfer lasts about a second, long enough to
                                 // stop it on the way.
                                 if (stopTrickle) return false;
                                 std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                 sink.write(package.data() + offset,
                                            std::min<size_t>(8192, package.size() - offset));
                                 return true;
                               });
    });
    r.Get("/garbage", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(5000, 'x'), "application/octet-stream");
    });
    server.Start();
  }
  // Runs before the fixture's members are destroyed, so a trickle still being sent ends at its
  // next piece instead of running to the end.
  void TearDown() override { stopTrickle = true; }

  // Steps frames (real time passing) until the request is done; bounded.
  bool Finish(engine::testing::Harness& h, const std::shared_ptr<AssetBundleRequest>& request,
              std::vector<float>* progress = nullptr) {
    // The sleep gives the download real time between frames. Progress is sampled before isDone is
    // asked, so the list has an entry even for a request that is done on the first look, and the
    // last value is in it.
    return h.StepUntil(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          if (progress != nullptr) progress->push_back(request->progress());
          return request->isDone();
        },
        20000);
  }

  nettest::TestServer server;
  std::string package;
  std::atomic<int> hits{0};
  std::atomic<bool> stopTrickle{false};
};

TEST_F(AssetBundleRequestTest, DownloadsOnceThenOpensFromTheCache) {
  engine::testing::Harness h;
  const auto url = server.Url("/package");
  EXPECT_FALSE(AssetBundleCache::IsVersionCached(url, 1));

  auto first = AssetBundleRequest::LoadFromCacheOrDownload(url, 1, Crc(package));
  EXPECT_FALSE(first->isDone()) << "a download ends on a later frame";
  std::vector<float> progress;
  ASSERT_TRUE(Finish(h, first, &progress));
  ASSERT_EQ(first->error(), "");
  EXPECT_FALSE(first->fromCache());
  EXPECT_EQ(first->progress(), 1.0f);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << "progress only grows";
  EXPECT_GE(progress.front(), 0.0f);
  EXPECT_EQ(hits, 1);

  const auto bundle = first->assetBundle();
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->name(), "package");
  EXPECT_EQ(bundle->GetAllScenePaths(), std::vector<std::string>{"scenes/Extra.json"});
  // Its resources come through Resources, its scenes open by name.
  const auto note = engine::Resources::LoadText("Notes/hello");
  ASSERT_TRUE(note);
  EXPECT_EQ(note->text, "hello from v1");
  engine::Scenes::LoadScene("Extra");
  // LoadScene only asks for the scene; the change happens in the next frame, so a step has to come
  // before the checks.
  h.Step();
  EXPECT_EQ(engine::Scenes::GetActiveScene().name, "Extra");
  EXPECT_TRUE(engine::SceneObject::Find("v1"));
  EXPECT_TRUE(AssetBundleCache::IsVersionCached(url, 1));
  EXPECT_FALSE(AssetBundleCache::IsVersionCached(url, 2));

  // While a bundle is open, a second load of it does not share it. The request is done at once,
  // without a frame, and carries an error.
  auto again = AssetBundleRequest::LoadFromCacheOrDownload(url, 1, Crc(package));
  EXPECT_TRUE(again->isDone());
  EXPECT_NE(again->error().find("already loaded"), std::string::npos) << again->error();

  bundle->Unload();
  EXPECT_FALSE(engine::Resources::LoadText("Notes/hello"));
  EXPECT_EQ(engine::Scenes::BuildIndexOf("Extra"), -1);

  // The second load comes from the cache at once, with or without a checksum to compare.
  for (const std::uint32_t crc : {Crc(package), 0u}) {
    auto cached = AssetBundleRequest::LoadFromCacheOrDownload(url, 1, crc);
    ASSERT_TRUE(cached->isDone());
    EXPECT_EQ(cached->error(), "");
    EXPECT_TRUE(cached->fromCache());
    ASSERT_TRUE(cached->assetBundle());
    EXPECT_EQ(engine::Resources::LoadText("Notes/hello")->text, "hello from v1");
    cached->assetBundle()->Unload();
  }
  EXPECT_EQ(hits, 1);
}

TEST_F(AssetBundleRequestTest, ANewVersionOrChecksumDownloadsAgain) {
  engine::testing::Harness h;
  const auto url = server.Url("/package");
  auto first = AssetBundleRequest::LoadFromCacheOrDownload(url, 1, 0);
  ASSERT_TRUE(Finish(h, first));
  // Unloaded first, since a load while the bundle is still open ends with "already loaded".
  first->assetBundle()->Unload();

  package = MakePackage("v2");
  auto second = AssetBundleRequest::LoadFromCacheOrDownload(url, 2, 0);
  EXPECT_FALSE(second->isDone());
  ASSERT_TRUE(Finish(h, second));
  ASSERT_EQ(second->error(), "");
  EXPECT_EQ(engine::Resources::LoadText("Notes/hello")->text, "hello from v2");
  second->assetBundle()->Unload();
  EXPECT_EQ(hits, 2);

  // Same version, but the caller expects other bytes than the cached ones: fetched again.
  package = MakePackage("v2b");
  // The cache holds version 2 with the bytes of "v2". Their checksum differs from the one asked
  // for here, so the entry does not count as a match, and hits goes from 2 to 3.
  auto third = AssetBundleRequest::LoadFromCacheOrDownload(url, 2, Crc(package));
  EXPECT_FALSE(third->fromCache());
  ASSERT_TRUE(Finish(h, third));
  ASSERT_EQ(third->error(), "");
  EXPECT_EQ(engine::Resources::LoadText("Notes/hello")->text, "hello from v2b");
  EXPECT_EQ(hits, 3);
}

TEST_F(AssetBundleRequestTest, FailuresLeaveNothingInTheCache) {
  engine::testing::Harness h;
  struct Case {
    const char* what;
    std::string path;
    std::uint32_t crc;
    const char* message;  // a part of the error text
  };
  // An empty message matches every text, as find("") returns 0; those cases only require some
  // error. Crc ^ 1u changes one bit, so the package arrives whole and fails only in the
  // comparison.
  const Case cases[] = {
      {"wrong checksum", server.Url("/package"), Crc(package) ^ 1u, "CRC Mismatch"},
      {"server error", server.Url("/broken"), 0, "500"},
      {"cut off half-way", server.Url("/cut"), 0, ""},
      {"not an archive", server.Url("/garbage"), 0, "not a package archive"},
      {"refused connection", "http://127.0.0.1:" + std::to_string(nettest::UnusedPort()) + "/p", 0,
       ""},
      {"missing file", (h.dataDir() / "nowhere" / "package").string(), 0, "Cannot read"},
  };
  for (const auto& c : cases) {
    auto request = AssetBundleRequest::LoadFromCacheOrDownload(c.path, 1, c.crc);
    ASSERT_TRUE(Finish(h, request)) << c.what;
    EXPECT_FALSE(request->error().empty()) << c.what;
    EXPECT_NE(request->error().find(c.message), std::string::npos)
        << c.what << ": " << request->error();
    EXPECT_FALSE(request->assetBundle()) << c.what;
    EXPECT_FALSE(AssetBundleCache::IsVersionCached(c.path, 1)) << c.what;
  }
  // Names without a slash sit directly in the cache folder and are allowed. Anything deeper, such
  // as "package/1", would be content of a failed load.
  for (const auto& entry : CacheListing())
    EXPECT_EQ(entry.find('/'), std::string::npos) << "left behind: " << entry;
}

TEST_F(AssetBundleRequestTest, ADownloadStoppedMidWayIsNotCachedAndTheNextLoadStartsOver) {
  // Declared outside both blocks, so the folder and the cache in it outlast the first engine and
  // the second one starts on what was left.
  nettest::TempFolder data;
  const auto url = server.Url("/trickle");
  {
    engine::testing::Harness h({.dataDir = data.path()});
    auto request = AssetBundleRequest::LoadFromCacheOrDownload(url, 1, Crc(package));
    ASSERT_TRUE(h.StepUntil(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
          return request->progress() > 0.1f;
        },
        5000));
    EXPECT_FALSE(request->isDone());
    // The game ends here (the engine goes away mid-download).
  }
  // Lets a handler of the first run that is still sending give up. It is reset before the second
  // request, which would otherwise be cut off at its first piece.
  stopTrickle = true;
  {
    engine::testing::Harness h({.dataDir = data.path()});
    EXPECT_FALSE(AssetBundleCache::IsVersionCached(url, 1));
    // A crash while unpacking into the cache leaves its temporary folder: it never counts.
    const auto leftover = AssetBundleCache::folder() / "trickle" / ".incoming-1-0";
    fs::create_directories(leftover / "content" / "scenes");
    // The entry file is complete and names the right version, so it is the folder's name and
    // place, not a missing file, that must keep it from counting.
    std::ofstream(leftover / "entry.json") << R"({"name": "trickle", "version": 1, "crc": 0})";
    EXPECT_FALSE(AssetBundleCache::IsVersionCached(url, 1));

    stopTrickle = false;
    auto request = AssetBundleRequest::LoadFromCacheOrDownload(url, 1, Crc(package));
    ASSERT_TRUE(Finish(h, request));
    ASSERT_EQ(request->error(), "");
    EXPECT_TRUE(AssetBundleCache::IsVersionCached(url, 1));
    EXPECT_FALSE(fs::exists(leftover)) << "the next store clears what a crash left";
  }
}

TEST_F(AssetBundleRequestTest, FilesAndFileUrlsLoadLikeDownloads) {
  engine::testing::Harness h;
  const auto file = h.dataDir() / "shipped" / "package";
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << package;
  for (const std::string& path : {file.string(), "file://" + file.string()}) {
    // Both spellings end in the name "package", so the cache is emptied before each round to make
    // the second a real load as well. That works because the round before has unloaded its bundle.
    ASSERT_TRUE(AssetBundleCache::ClearCache());
    auto request = AssetBundleRequest::LoadFromCacheOrDownload(path, 1, Crc(package));
    EXPECT_FALSE(request->isDone());
    ASSERT_TRUE(Finish(h, request)) << path;
    ASSERT_EQ(request->error(), "") << path;
    EXPECT_EQ(request->assetBundle()->GetAllScenePaths().size(), 1u);
    EXPECT_FALSE(AssetBundleCache::ClearCache()) << "not while the bundle is loaded";
    EXPECT_TRUE(AssetBundleCache::IsVersionCached(path, 1));
    request->assetBundle()->Unload();
  }
  EXPECT_TRUE(AssetBundleCache::ClearCache());
  EXPECT_FALSE(AssetBundleCache::IsVersionCached(file.string(), 1));
  EXPECT_FALSE(fs::exists(AssetBundleCache::folder()));
}

// The query and fragment are cut off, a backslash separates like a slash, and a character that is
// not allowed becomes an underscore: "my package!" gives "my_package_". Where no usable segment is
// left, as for ".." or an empty path, the name is "bundle".
TEST(AssetBundleCacheTest, NamesAreTheLastPathSegmentMadeSafe) {
  const std::pair<const char*, const char*> cases[] = {
      {"StreamingAssets/AssetBundles/Android/package", "package"},
      {"http://127.0.0.1:8080/bundles/package?v=3#top", "package"},
      {"file:///opt/game/AssetBundles/package", "package"},
      {"C:\\Game\\package", "package"},
      {"bundles/my package!", "my_package_"},
      {"bundles/..", "bundle"},
      {"", "bundle"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(AssetBundleCache::NameOf(path), name) << path;
}

}  // namespace
