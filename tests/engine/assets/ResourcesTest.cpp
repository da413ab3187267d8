/*
 * Exercises loading of assets by extensionless path: which files count, how duplicates and illegal
 * paths are settled, how long cached objects live, and how further asset kinds plug in. The base
 * fixture builds a content tree on disk and points Resources at it, and the tests then compare
 * returned pointers, texts and captured log lines. Resources, the loader registry and the log are
 * all static, so SetUp and TearDown must restore them or one test would leak into the next. A
 * derived fixture registers an extra kind on top of that tree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Resources.hpp"
#include "engine/platform/Log.hpp"
#include "support/ConfigFiles.hpp"
#include "support/TestFolder.hpp"

namespace engine {
namespace {
namespace fs = std::filesystem;
using test_support::WriteTextFile;

// A fresh content folder per test: <tmp>/<unique>/Resources, with a "secret" file beside it
// that a path escaping the root would reach.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Reset();
    Log::SetEchoToStderr(false);
    Resources::Reset();
    root = base / "Resources";
    fs::create_directories(root);
    WriteTextFile(base / "secret.txt", "outside");

    WriteTextFile(root / "loc.xml", "<loc/>");
    // The literal is split before the e because e is a hex digit and would otherwise be swallowed
    // by the \x9F escape.
    WriteTextFile(root / "utf8.txt",
                  "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
                  "e \xE2\x9C\x93");
    // The length 5 is passed explicitly because the data starts with a zero byte, at which a plain
    // C string would end. The split before A keeps it out of the preceding hex escape.
    WriteTextFile(root / "blob.bytes", std::string("\x00\xFF\x10\x00"
                                                   "A",
                                                   5));
    WriteTextFile(root / "image.png", "\x89PNG");
    WriteTextFile(root / "noext", "x");
    for (const char* name : {"B.txt", "a.txt", "ZQLoggerConsole.txt", "ZQEvents.json",
                             "EventManager.txt", "CustomQualitySetup.md"}) {
      WriteTextFile(root / "CustomCode" / name, std::string("text of ") + name);
    }
    WriteTextFile(root / "CustomCode" / "icon.png", "not text");
    WriteTextFile(root / "CustomCode" / "Sub" / "Inner.txt", "inner");
    fs::create_directories(root / "CustomCode" / "Folder.txt");  // a folder, whatever its name says
    Resources::SetRoot(root);
  }

  void TearDown() override {
    Resources::Reset();
    Log::Reset();
  }

  // Works on what Log has captured since the last Log::Reset in SetUp, so counts are per test.
  static std::size_t CountLogs(LogType type) {
    const auto lines = Log::Captured();
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const LogEntry& e) { return e.type == type; }));
  }

  // Must stay ahead of base, whose initialiser calls folder_.path().
  test_support::TestFolder folder_{"engine-assets"};
  const fs::path base = folder_.path();
  fs::path root;
};

TEST_F(ResourcesTest, LoadAllTextIsSortedByteWiseAndSkipsSubFoldersAndOtherKinds) {
  const auto assets = Resources::LoadAllText("CustomCode");
  std::vector<std::string> names, paths;
  for (const auto& asset : assets) {
    ASSERT_NE(asset, nullptr);
    names.push_back(asset->name);
    paths.push_back(asset->path);
  }
  // Byte order puts capitals before lower case, so a (0x61) comes after ZQLoggerConsole (Z is
  // 0x5A). icon.png, the Sub folder and the folder named Folder.txt are left out.
  EXPECT_EQ(names, (std::vector<std::string>{"B", "CustomQualitySetup", "EventManager", "ZQEvents",
                                             "ZQLoggerConsole", "a"}));
  EXPECT_EQ(paths.front(), "CustomCode/B");
  EXPECT_EQ(assets[3]->text, "text of ZQEvents.json");
  // The same objects as loading one by one: the folder load fills the per-asset cache.
  EXPECT_EQ(Resources::LoadText("CustomCode/ZQEvents"), assets[3]);
  // Not recursive, but the sub-folder's assets can be loaded by their own path.
  EXPECT_EQ(Resources::LoadText("CustomCode/Sub/Inner")->text, "inner");
}

TEST_F(ResourcesTest, LoadAllTextOfRootAndMissingFolder) {
  std::vector<std::string> names;
  for (const auto& asset : Resources::LoadAllText("")) names.push_back(asset->name);
  // image.png and noext are not text kinds, and secret.txt lies one level above the root.
  EXPECT_EQ(names, (std::vector<std::string>{"blob", "loc", "utf8"}));
  EXPECT_TRUE(Resources::LoadAllText("Nowhere").empty());
  EXPECT_TRUE(Resources::LoadAllText("loc").empty());  // a file, not a folder
  EXPECT_EQ(Log::Captured().size(), 0u);
}

TEST_F(ResourcesTest, TextKeepsUtf8AndBytesStayRaw) {
  const auto utf8 = Resources::LoadText("utf8");
  ASSERT_NE(utf8, nullptr);
  EXPECT_EQ(utf8->name, "utf8");
  EXPECT_EQ(utf8->path, "utf8");
  EXPECT_EQ(utf8->text,
            "Gr\xC3\xBC\xC3\x9F"
            "e \xE2\x9C\x93");  // byte-order mark dropped from text
  // The byte-order mark takes three bytes, which is the whole difference between the two sizes.
  ASSERT_EQ(utf8->bytes.size(), utf8->text.size() + 3);
  EXPECT_EQ(utf8->bytes[0], 0xEF);  // ... but not from the bytes

  const auto blob = Resources::LoadText("blob");
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(blob->bytes, (std::vector<std::uint8_t>{0x00, 0xFF, 0x10, 0x00, 'A'}));
  EXPECT_EQ(blob->text, std::string("\x00\xFF\x10\x00"
                                    "A",
                                    5));
}

TEST_F(ResourcesTest, MissingResourcesAreNullWithoutLogging) {
  // The list covers an absent file, folders, a kind that is not text, a file without extension and
  // a walk through a missing folder. loc.xml fails because a path is given without its extension:
  // the same file loads as loc.
  for (const char* path : {"nope", "CustomCode", "CustomCode/icon", "image", "noext",
                           "CustomCode/Folder", "", "CustomCode/Sub/Nope/Deeper", "loc.xml"}) {
    EXPECT_EQ(Resources::LoadText(path), nullptr) << path;
  }
  EXPECT_EQ(Log::Captured().size(), 0u);
}

TEST_F(ResourcesTest, SameNamePrefersExtensionsInOrder) {
  struct Case {
    std::vector<std::string> files;
    std::string chosen;
  };
  // Each row lists files that share the stem dup and the one that must win. In the first row
  // dup.json is written first and dup.txt still wins, so creation order plays no part. In the
  // fifth, dup.png is no candidate for text at all.
  const std::vector<Case> cases = {
      {{"dup.json", "dup.txt"}, "dup.txt"},
      {{"dup.md", "dup.yaml"}, "dup.yaml"},
      {{"dup.htm", "dup.html", "dup.csv"}, "dup.csv"},
      {{"dup.bytes", "dup.xml"}, "dup.xml"},
      {{"dup.png", "dup.md"}, "dup.md"},
      {{"dup.TXT"}, "dup.TXT"},  // extensions match whatever their case
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // A folder per row keeps the files of one row, and the cached result for its dup, away from
    // the next.
    const std::string folder = "Dup" + std::to_string(i);
    for (const auto& file : cases[i].files) WriteTextFile(root / folder / file, file);
    const auto one = Resources::LoadText(folder + "/dup");
    ASSERT_NE(one, nullptr) << folder;
    EXPECT_EQ(one->text, cases[i].chosen);
    const auto all = Resources::LoadAllText(folder);
    ASSERT_EQ(all.size(), 1u) << folder;
    // The folder load lists a stem once and picks the same file as the single load, down to the
    // same object.
    EXPECT_EQ(all[0], one);
  }
}

TEST_F(ResourcesTest, PathsLeavingTheRootAreRefusedWithOneWarningEach) {
  // Built without .txt, so it names the existing secret file just as a normal asset path would.
  // The refusal therefore cannot be mistaken for a missing file.
  const std::string absolute = (base / "secret").string();
  // CustomCode/.. only leads back to the root itself and is refused all the same. Backslashes and
  // drive letters are refused whatever the platform.
  const std::vector<std::string> refused = {"../secret", "CustomCode/../../secret", "CustomCode/..",
                                            absolute,    "/etc/hostname",           "..\\secret",
                                            "C:/secret"};
  for (const auto& path : refused) {
    EXPECT_EQ(Resources::LoadText(path), nullptr) << path;
    EXPECT_EQ(Resources::LoadText(path), nullptr) << path;
    EXPECT_TRUE(Resources::LoadAllText(path).empty()) << path;
  }
  EXPECT_TRUE(Resources::LoadAllText("..").empty());
  // Seven paths are tried three times each and then .. once, which gives 8 warnings: a repeated
  // path does not warn again, even when asked for through the other method.
  EXPECT_EQ(CountLogs(LogType::Warning), refused.size() + 1);
  EXPECT_NE(Log::Captured().front().message.find("../secret"), std::string::npos);
}

TEST_F(ResourcesTest, EquivalentSpellingsShareOneAsset) {
  const auto canonical = Resources::LoadText("CustomCode/B");
  ASSERT_NE(canonical, nullptr);
  for (const char* path : {"CustomCode//B", "./CustomCode/B", "CustomCode/./B"}) {
    // Comparing pointers, not texts, shows that the spellings meet in one cache entry.
    EXPECT_EQ(Resources::LoadText(path), canonical) << path;
  }
}

TEST_F(ResourcesTest, CacheServesTheSameObjectUntilDropped) {
  const auto first = Resources::LoadText("loc");
  WriteTextFile(root / "loc.xml", "<changed/>");
  EXPECT_EQ(Resources::LoadText("loc"), first);  // cached: the disk is not read again

  Resources::ClearCache();
  const auto second = Resources::LoadText("loc");
  ASSERT_NE(second, nullptr);
  // first is still held here, so its address cannot have been reused and the comparison of
  // pointers means something.
  EXPECT_NE(second, first);
  EXPECT_EQ(first->text, "<loc/>");  // still valid for whoever holds it
  EXPECT_EQ(second->text, "<changed/>");
}

TEST_F(ResourcesTest, UnloadUnusedDropsOnlyAssetsNobodyHolds) {
  auto held = Resources::LoadText("loc");
  // The temporary shared pointer ends with this statement. The raw address is only tested for null
  // and must not be read after UnloadUnused.
  const auto* releasedAddress = Resources::LoadText("utf8").get();  // the cache is its only owner
  ASSERT_NE(releasedAddress, nullptr);
  // utf8 is dropped while loc survives through held. The second call finds nothing more to drop
  // and returns 0.
  EXPECT_EQ(Resources::UnloadUnused(), 1u);
  EXPECT_EQ(Resources::UnloadUnused(), 0u);
  EXPECT_EQ(Resources::LoadText("loc"), held);
  WriteTextFile(root / "utf8.txt", "reloaded");
  // Seeing the new text proves that the entry had really left the cache.
  EXPECT_EQ(Resources::LoadText("utf8")->text, "reloaded");
}

// A failed lookup must not be remembered, or the file written afterwards would stay invisible.
TEST_F(ResourcesTest, MissingAssetIsFoundOnceItAppears) {
  EXPECT_EQ(Resources::LoadText("late"), nullptr);
  WriteTextFile(root / "late.json", "{}");
  ASSERT_NE(Resources::LoadText("late"), nullptr);
}

TEST_F(ResourcesTest, NewRootDropsTheCache) {
  const auto before = Resources::LoadText("loc");
  const fs::path other = base / "Other";
  WriteTextFile(other / "loc.txt", "other root");
  Resources::SetRoot(other);
  EXPECT_EQ(Resources::root(), other);
  EXPECT_EQ(Resources::LoadText("loc")->text, "other root");
  // SetRoot replaces the old root, so an asset that exists only there is gone, while before keeps
  // its own object alive.
  EXPECT_EQ(Resources::LoadText("utf8"), nullptr);
  EXPECT_EQ(before->text, "<loc/>");
}

TEST_F(ResourcesTest, WithoutRootNothingLoads) {
  Resources::Reset();
  EXPECT_EQ(Resources::LoadText("loc"), nullptr);
  EXPECT_TRUE(Resources::LoadAllText("").empty());
  // Two calls without a root share a single warning.
  EXPECT_EQ(CountLogs(LogType::Warning), 1u);
}

// An asset kind of a later module, with its own loader and extensions.
struct Shout {
  std::string text;
  // Records which file the loader was given, so a test can tell which extension won.
  std::string file;
};

// Adds a Shout loader to the tree of ResourcesTest. The loader upper-cases the file's text, and
// the contents throw and null make it fail in two different ways.
class CustomLoaderTest : public ResourcesTest {
 protected:
  void SetUp() override {
    ResourcesTest::SetUp();
    // The loader captures this, so it must not stay registered once the fixture is gone; TearDown
    // unregisters it before anything else.
    ResourceLoaders::RegisterLoader<Shout>(
        {".SHOUT", ".txt"}, [this](const fs::path& file) -> std::shared_ptr<const Shout> {
          // Counted before any failure, so it gives the number of times the loader ran, not the
          // number of assets it made.
          ++calls;
          auto bytes = Resources::ReadFile(file);
          if (!bytes) return nullptr;
          std::string text(bytes->begin(), bytes->end());
          if (text == "throw") throw std::runtime_error("bad shout");
          if (text == "null") return nullptr;
          // The parameter is unsigned char because std::toupper is undefined for negative values,
          // which plain char can hold.
          std::transform(text.begin(), text.end(), text.begin(),
                         [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
          return std::make_shared<Shout>(Shout{text, file.filename().string()});
        });
  }
  void TearDown() override {
    // The result is ignored because a test may have unregistered the loader itself, in which case
    // this returns false.
    ResourceLoaders::UnregisterLoader<Shout>();
    ResourcesTest::TearDown();
  }
  int calls = 0;
};

TEST_F(CustomLoaderTest, RegisteredKindLoadsByItsExtensionsAndCachesApartFromText) {
  // Extensions come back in lower case and in the order given. That order is also the preference,
  // which is why hey.shout beats hey.txt below.
  EXPECT_EQ(ResourceLoaders::Extensions<Shout>(), (std::vector<std::string>{".shout", ".txt"}));
  WriteTextFile(root / "Voices" / "hey.shout", "hey");
  WriteTextFile(root / "Voices" / "hey.txt", "plain");
  WriteTextFile(root / "Voices" / "ho.txt", "ho");

  const auto hey = Resources::Load<Shout>("Voices/hey");
  ASSERT_NE(hey, nullptr);
  EXPECT_EQ(hey->text, "HEY");
  EXPECT_EQ(hey->file, "hey.shout");
  EXPECT_EQ(Resources::LoadText("Voices/hey")->text,
            "plain");  // same path, other kind, own cache entry

  const auto all = Resources::LoadAll<Shout>("Voices");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], hey);
  EXPECT_EQ(all[1]->text, "HO");
  // The two runs are for hey.shout and ho.txt. LoadText uses the loader of another kind and does
  // not count here.
  EXPECT_EQ(calls, 2);  // hey came from the cache
}

// An exception from a loader must not reach the caller: it becomes null plus an error line, and a
// folder load goes on with the remaining files.
TEST_F(CustomLoaderTest, FailingLoaderGivesNullAndIsLeftOutOfFolders) {
  WriteTextFile(root / "Bad" / "boom.shout", "throw");
  WriteTextFile(root / "Bad" / "empty.shout", "null");
  WriteTextFile(root / "Bad" / "fine.shout", "fine");
  EXPECT_EQ(Resources::Load<Shout>("Bad/boom"), nullptr);
  EXPECT_EQ(Resources::Load<Shout>("Bad/empty"), nullptr);
  const auto all = Resources::LoadAll<Shout>("Bad");
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]->text, "FINE");
  const auto lines = Log::Captured();
  ASSERT_FALSE(lines.empty());
  // boom is loaded first, so its exception text is in the first captured line.
  EXPECT_EQ(lines.front().type, LogType::Error);
  EXPECT_NE(lines.front().message.find("bad shout"), std::string::npos);
}

TEST_F(CustomLoaderTest, KindWithoutLoaderLogsOnceAndLoadsNothing) {
  struct Unknown {};
  EXPECT_FALSE(ResourceLoaders::IsRegistered<Unknown>());
  EXPECT_TRUE(ResourceLoaders::IsRegistered<TextAsset>());
  EXPECT_EQ(Resources::Load<Unknown>("loc"), nullptr);
  EXPECT_TRUE(Resources::LoadAll<Unknown>("").empty());
  // Load and LoadAll both failed for Unknown, yet only one error is logged. The count is taken
  // before Shout is unregistered, so later lines cannot disturb it.
  EXPECT_EQ(CountLogs(LogType::Error), 1u);

  EXPECT_TRUE(ResourceLoaders::UnregisterLoader<Shout>());
  EXPECT_FALSE(ResourceLoaders::UnregisterLoader<Shout>());
  // B.txt exists and .txt was one of the Shout extensions, so null here shows that the loader is
  // gone.
  EXPECT_EQ(Resources::Load<Shout>("CustomCode/B"), nullptr);
}

// Needs no fixture, since a refused registration leaves nothing behind to undo.
TEST(ResourceLoadersTest, BadRegistrationsAreRejected) {
  struct Kind {};
  const ResourceLoaders::Loader<Kind> loader = [](const fs::path&) {
    return std::make_shared<const Kind>();
  };
  // The refusals cover an empty extension list, a missing leading dot, a dot with nothing after
  // it, and a null loader.
  EXPECT_THROW(ResourceLoaders::RegisterLoader<Kind>({}, loader), std::invalid_argument);
  EXPECT_THROW(ResourceLoaders::RegisterLoader<Kind>({"png"}, loader), std::invalid_argument);
  EXPECT_THROW(ResourceLoaders::RegisterLoader<Kind>({"."}, loader), std::invalid_argument);
  EXPECT_THROW(ResourceLoaders::RegisterLoader<Kind>({".png"}, nullptr), std::invalid_argument);
  EXPECT_FALSE(ResourceLoaders::IsRegistered<Kind>());
}

}  // namespace
}  // namespace engine
