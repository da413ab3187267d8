#pragma once
// Reads content packages: one archive file (zip, or tar, plain or gzip-compressed) that holds
// scene files and resources. Packages come from outside (a download), so every entry is
// checked before it is used: only plain files and folders, paths relative and inside the
// package, and bounded sizes, so a damaged or hostile archive is refused with one message and
// never writes outside the folder it is unpacked into.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One file of a package to write.
struct PackageFile {
  /// Path inside the package ("Resources/Textures/Sand.png").
  std::string path;
  std::vector<std::uint8_t> bytes;
};

class PackageArchive {
 public:
  /// Most entries (files and folders) one package may hold.
  static constexpr std::size_t kMaxEntries = 100000;
  /// Most bytes the files of one package may unpack to (1 GiB), against compression bombs.
  static constexpr std::uint64_t kMaxUnpackedBytes = std::uint64_t{1} << 30;

  /// Called once per file with its checked path ("scenes/Level3.json") and bytes (valid during
  /// the call only); returns an error text to stop the walk, nullopt to go on.
  using FileVisitor = std::function<std::optional<std::string>(const std::string& path,
                                                               std::span<const std::uint8_t>)>;

  /// Walks the files of the archive in `bytes`, in archive order (folders are skipped). Returns
  /// nullopt when the whole archive was read, else why it was refused or the visitor's error.
  /// An archive with no entries at all is refused.
  static std::optional<std::string> Read(std::span<const std::uint8_t> bytes,
                                         const FileVisitor& onFile);
  /// Unpacks the archive's files below `folder` (created when missing). On an error the folder
  /// may hold part of the package: unpack into a folder of your own and discard it.
  static std::optional<std::string> Extract(std::span<const std::uint8_t> bytes,
                                            const std::filesystem::path& folder);
  /// A zip archive of `files` in the given order, compressed, with fixed time stamps so the
  /// same files always give the same bytes (and CRC). Empty with `error` set when a path is
  /// refused by CheckedPath or appears twice.
  static std::vector<std::uint8_t> Write(const std::vector<PackageFile>& files, std::string& error);
  /// The entry path in canonical form ('/' separators, empty and "." segments and a trailing
  /// '/' dropped); nullopt when it is empty, absolute, climbs with "..", or holds a backslash,
  /// a drive colon or a control character.
  static std::optional<std::string> CheckedPath(std::string_view path);
};

}  // namespace engine
