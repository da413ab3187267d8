#pragma once
// The asset-bundle cache in the data folder: each package that was downloaded and checked is
// kept unpacked under <data>/AssetBundleCache/<name>/<version>/, so later loads open it
// without downloading. A cache entry is built in a temporary folder next to its place and
// renamed into it only when whole, so an interrupted download or a crash mid-way never leaves
// something that counts as cached. The name is the package path's last segment ("package").
//
// Main thread; the statics follow Application::persistentDataPath().

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

/// One complete cache entry.
struct CachedBundle {
  std::string name;
  int version = 0;
  /// CRC32 of the package archive the entry was unpacked from.
  std::uint32_t crc = 0;
  /// Root of the unpacked files (scenes/, Resources/, ...).
  std::filesystem::path content;
};

class AssetBundleCache {
 public:
  /// <persistentDataPath>/AssetBundleCache; empty while the data folder is unset.
  static std::filesystem::path folder();
  /// The cache key of a package path or URL: its last path segment, without a query or
  /// fragment, characters outside [A-Za-z0-9._-] replaced by '_' ("http://h/a/package?x" ->
  /// "package"); "bundle" when nothing is left.
  static std::string NameOf(std::string_view path);

  /// True when `path` is cached with exactly this version.
  static bool IsVersionCached(std::string_view path, int version);
  /// The entry of `name` and `version`; nullopt when there is none (or it is damaged).
  static std::optional<CachedBundle> Find(const std::string& name, int version);
  /// Unpacks `archive` (already checked against its CRC `crc`) as the entry of `name` and
  /// `version`, replacing an older copy of the same version. Returns the entry, or the error in
  /// `error` with nothing cached.
  static std::optional<CachedBundle> Store(const std::string& name, int version, std::uint32_t crc,
                                           std::span<const std::uint8_t> archive,
                                           std::string& error);
  /// Deletes every cached package. False (and nothing deleted) while a bundle opened from the
  /// cache is loaded, or when the folder cannot be removed.
  static bool ClearCache();
};

}  // namespace engine
