// Package archives: what the writer makes the reader gives back, and every damaged or hostile
// archive is refused with a message without writing anything outside its folder.

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/bundles/PackageArchive.hpp"
#include "engine/net/TestServer.hpp"
#include "support/Bytes.hpp"

namespace {

using engine::PackageArchive;
using engine::PackageFile;

using test_support::Bytes;

// A raw archive entry, written as given (bad paths and odd kinds included).
struct RawEntry {
  std::string path;
  std::string data;
  // A plain file unless told otherwise, so {path, data} is enough for ordinary entries.
  unsigned type = AE_IFREG;
  std::string link;  // symlink target or hard-link name
};

// Writes entries with libarchive itself, bypassing the engine's checks: the fixtures of a
// hostile package.
std::vector<std::uint8_t> RawArchive(const std::vector<RawEntry>& entries, bool zip) {
  // Order matters to libarchive: the format is set before opening, each header is written before
  // its data, and out is complete only after the close.
  std::vector<std::uint8_t> out;
  archive* a = archive_write_new();
  if (zip)
    archive_write_set_format_zip(a);
  else
    archive_write_set_format_pax_restricted(a);
  archive_write_open(
      a, &out, nullptr,
      [](archive*, void* user, const void* buffer, size_t length) -> la_ssize_t {
        // user is the &out given to archive_write_open, since a lambda passed as a C callback
        // cannot capture it. Returning the full length tells libarchive that everything was taken.
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(user);
        bytes->insert(bytes->end(), static_cast<const std::uint8_t*>(buffer),
                      static_cast<const std::uint8_t*>(buffer) + length);
        return static_cast<la_ssize_t>(length);
      },
      nullptr);
  for (const auto& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.path.c_str());
    archive_entry_set_filetype(entry, e.type);
    archive_entry_set_perm(entry, 0644);
    if (e.type == AE_IFLNK) archive_entry_set_symlink(entry, e.link.c_str());
    // A hard link has no file type of its own: in libarchive it is a regular entry that also names
    // another one.
    if (e.type == AE_IFREG && !e.link.empty()) archive_entry_set_hardlink(entry, e.link.c_str());
    // The size goes into the header, so it has to be known before any data is written; entries
    // that are not plain files carry none.
    archive_entry_set_size(entry, e.type == AE_IFREG ? static_cast<la_int64_t>(e.data.size()) : 0);
    archive_write_header(a, entry);
    if (!e.data.empty()) archive_write_data(a, e.data.data(), e.data.size());
    archive_entry_free(entry);
  }
  // Closing flushes what is buffered and writes the archive's end, so it must come before out is
  // returned.
  archive_write_close(a);
  archive_write_free(a);
  return out;
}

// Collects a walk's files by path. The visitor copies each one, as it only gets a view of the
// bytes, and returns nullopt to go on. After a failure the map holds the files seen before it.
std::map<std::string, std::string> ReadAll(const std::vector<std::uint8_t>& bytes,
                                           std::optional<std::string>& error) {
  std::map<std::string, std::string> files;
  error = PackageArchive::Read(
      bytes,
      [&](const std::string& path, std::span<const std::uint8_t> d) -> std::optional<std::string> {
        files[path] = std::string(d.begin(), d.end());
        return std::nullopt;
      });
  return files;
}

TEST(PackageArchiveTest, WrittenPackagesReadBackAndAreReproducible) {
  const std::string big = nettest::PatternBytes(300000);
  const std::vector<PackageFile> files = {
      {"scenes/Level3.json", Bytes(R"({"objects": []})")},
      {"Resources/Textures/Sand.png", Bytes(big)},
      {"Resources/empty.txt", {}},
  };
  std::string error;
  const auto archive = PackageArchive::Write(files, error);
  ASSERT_FALSE(archive.empty()) << error;
  // The limit is 300000 + 4096 = 304096 bytes, so the names and headers of all three entries have
  // to fit in about 4 KB if the pattern does not shrink.
  EXPECT_LT(archive.size(), big.size() + 4096) << "compressed, with little overhead";
  // Holds only while nothing that changes between two calls, such as the clock, gets into the
  // archive.
  EXPECT_EQ(PackageArchive::Write(files, error), archive) << "same files, same bytes";

  std::optional<std::string> readError;
  const auto read = ReadAll(archive, readError);
  ASSERT_FALSE(readError) << *readError;
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read.at("scenes/Level3.json"), R"({"objects": []})");
  EXPECT_EQ(read.at("Resources/Textures/Sand.png"), big);
  EXPECT_EQ(read.at("Resources/empty.txt"), "");

  // The visitor's error stops the walk and is the result.
  int calls = 0;
  const auto stopped = PackageArchive::Read(
      archive,
      [&](const std::string&, std::span<const std::uint8_t>) -> std::optional<std::string> {
        // The first of the three files already ends the walk, so the count stays at 1.
        ++calls;
        return std::string("enough");
      });
  EXPECT_EQ(stopped, "enough");
  EXPECT_EQ(calls, 1);

  // Tar archives, plain or gzip-compressed, are packages too; their folders are skipped.
  const auto tar = RawArchive({{"scenes", "", AE_IFDIR}, {"scenes/A.json", "{}"}}, false);
  const auto tarRead = ReadAll(tar, readError);
  ASSERT_FALSE(readError) << *readError;
  EXPECT_EQ(tarRead.size(), 1u);
  EXPECT_EQ(tarRead.count("scenes/A.json"), 1u);
}

// Empty and "." segments are dropped and a trailing slash goes: "./scenes//Level3.json" becomes
// "scenes/Level3.json". A ".." is refused instead of resolved, even in "scenes/..", as are an
// absolute path, a drive letter, a line break and a path with nothing left.
TEST(PackageArchiveTest, CheckedPathKeepsPathsInsideThePackage) {
  struct Case {
    const char* path;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"scenes/Level3.json", "scenes/Level3.json"},
      {"./scenes//Level3.json", "scenes/Level3.json"},
      {"Resources/Textures/", "Resources/Textures"},
      {"a/./b", "a/b"},
      {"", std::nullopt},
      {".", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"../outside", std::nullopt},
      {"scenes/../../outside", std::nullopt},
      {"scenes/..", std::nullopt},
      {"..\\outside", std::nullopt},
      {"C:evil", std::nullopt},
      {"line\nbreak", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PackageArchive::CheckedPath(c.path), c.expected) << c.path;

  std::string error;
  // The writer applies the same path rule and answers with an empty archive and an error that
  // names the path.
  EXPECT_TRUE(PackageArchive::Write({{"../x", Bytes("x")}}, error).empty());
  EXPECT_NE(error.find("../x"), std::string::npos);
  EXPECT_TRUE(PackageArchive::Write({{"a", {}}, {"a", {}}}, error).empty());
  EXPECT_NE(error.find("twice"), std::string::npos);
}

TEST(PackageArchiveTest, DamagedAndHostileArchivesAreRefusedWithoutWritingOutside) {
  std::string error;
  const auto good =
      PackageArchive::Write({{"scenes/A.json", Bytes(nettest::PatternBytes(4000))}}, error);
  auto truncated = good;
  // A zip keeps its directory at the end, so the first half of the file has lost it.
  truncated.resize(good.size() / 2);
  auto flipped = good;
  flipped[flipped.size() / 2] ^= 0xFF;  // inside the file's data: its CRC no longer holds

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* message;  // a part of the error text
  };
  // "./a.txt" is compared after cleaning, so it counts as a second "a.txt". The cases with an
  // empty message take any error text.
  const std::vector<Case> cases = {
      {"no bytes", {}, "empty"},
      {"text", Bytes("this is not an archive at all, just text"), "not a package archive"},
      {"truncated zip", truncated, ""},
      {"zip with a damaged byte", flipped, ""},
      {"zip entry climbing out", RawArchive({{"../evil.txt", "x"}}, true), "outside the package"},
      {"tar entry climbing out", RawArchive({{"scenes/../../evil.txt", "x"}}, false),
       "outside the package"},
      {"absolute tar entry", RawArchive({{"/tmp/evil.txt", "x"}}, false), "outside the package"},
      {"symbolic link", RawArchive({{"scenes/link", "", AE_IFLNK, "/etc/passwd"}}, false),
       "not a plain file"},
      {"hard link", RawArchive({{"a.txt", "x"}, {"b.txt", "", AE_IFREG, "a.txt"}}, false),
       "not a plain file"},
      {"device", RawArchive({{"dev", "", AE_IFCHR}}, false), "not a plain file"},
      {"the same path twice", RawArchive({{"a.txt", "1"}, {"./a.txt", "2"}}, false), "twice"},
      {"an archive without entries", RawArchive({}, false), ""},
  };
  nettest::TempFolder temp;
  for (const auto& c : cases) {
    // Each case gets its own folder, so what one package does cannot affect the next.
    const auto folder = temp.path() / "unpacked" / c.what;
    const auto failure = PackageArchive::Extract(c.bytes, folder);
    // Has to be an ASSERT: failure is dereferenced in the next line and is empty when the archive
    // was accepted.
    ASSERT_TRUE(failure) << c.what << " was accepted";
    EXPECT_NE(failure->find(c.message), std::string::npos) << c.what << ": " << *failure;
  }
  // Nothing landed next to the folders the packages were unpacked into.
  for (const auto& item : std::filesystem::directory_iterator(temp.path()))
    EXPECT_EQ(item.path().filename(), "unpacked");
  // The place where the absolute entry would land if its path were used as given.
  EXPECT_FALSE(std::filesystem::exists("/tmp/evil.txt"));
}

}  // namespace
