/*
 * Keeps unpacked packages on disk, one folder per name and version, each with a small JSON file
 * beside its content. Store unpacks into a temporary folder, writes the JSON there and renames the
 * whole into place; Find accepts an entry only if that JSON matches the request and the content
 * folder exists. NameOf turns a path into the folder name, so lookups by path and stores have to
 * go through it to meet at the same entry. Nothing is held in memory between calls except a
 * counter for temporary names.
 */
#include "engine/bundles/AssetBundleCache.hpp"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/bundles/AssetBundle.hpp"
#include "engine/bundles/PackageArchive.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kEntryFile = "entry.json";
constexpr const char* kContentFolder = "content";
// Finished entries are named by their version number, so a folder with this prefix is never looked
// up as one.
constexpr std::string_view kIncomingPrefix = ".incoming-";

fs::path EntryFolder(const std::string& name, int version) {
  return AssetBundleCache::folder() / name / std::to_string(version);
}

// Folders left by a store that never finished (the process was killed mid-way).
void RemoveLeftovers(const fs::path& nameFolder) {
  std::error_code ec;
  for (fs::directory_iterator it(nameFolder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().starts_with(kIncomingPrefix)) {
      std::error_code ignored;
      fs::remove_all(it->path(), ignored);
    }
  }
}

}  // namespace

fs::path AssetBundleCache::folder() {
  const auto& data = Application::persistentDataPath();
  return data.empty() ? fs::path() : data / "AssetBundleCache";
}

std::string AssetBundleCache::NameOf(std::string_view path) {
  // The query goes first because it may hold slashes itself. In a plain file path '?' and '#' are
  // ordinary characters and stay: "dir/a b#1/" loses its trailing slash, is cut to "a b#1" and
  // becomes "a_b_1".
  const auto cut = path.find_first_of("?#");
  if (cut != std::string_view::npos && path.find("://") != std::string_view::npos)
    path = path.substr(0, cut);
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
  const auto slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path = path.substr(slash + 1);
  std::string name;
  for (const char c : path) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '-';
    name += plain ? c : '_';
  }
  // "." and ".." would name the cache folder itself or its parent.
  if (name.empty() || name.find_first_not_of('.') == std::string::npos) return "bundle";
  return name;
}

bool AssetBundleCache::IsVersionCached(std::string_view path, int version) {
  return Find(NameOf(path), version).has_value();
}

std::optional<CachedBundle> AssetBundleCache::Find(const std::string& name, int version) {
  if (folder().empty()) return std::nullopt;
  const fs::path entry = EntryFolder(name, version);
  std::ifstream in(entry / kEntryFile, std::ios::binary);
  if (!in) return std::nullopt;
  // With exceptions off, unreadable JSON comes back as a discarded value, which fails the
  // is_object test below and counts as damaged.
  const auto json = nlohmann::json::parse(in, nullptr, false);
  if (!json.is_object() || !json.contains("crc") || !json["crc"].is_number_unsigned() ||
      json.value("name", std::string()) != name || json.value("version", -1) != version) {
    Log::Warning("AssetBundleCache: the entry " + entry.string() + " is damaged; it is ignored");
    return std::nullopt;
  }
  std::error_code ec;
  if (!fs::is_directory(entry / kContentFolder, ec)) return std::nullopt;
  return CachedBundle{name, version, json["crc"].get<std::uint32_t>(), entry / kContentFolder};
}

std::optional<CachedBundle> AssetBundleCache::Store(const std::string& name, int version,
                                                    std::uint32_t crc,
                                                    std::span<const std::uint8_t> archive,
                                                    std::string& error) {
  if (folder().empty()) {
    error = "the cache has no folder (no data folder is set)";
    return std::nullopt;
  }
  const fs::path nameFolder = folder() / name;
  std::error_code ec;
  fs::create_directories(nameFolder, ec);
  if (ec) {
    error = "cannot create the cache folder " + nameFolder.string() + ": " + ec.message();
    return std::nullopt;
  }
  // Has to run before this call makes its own temporary folder, which carries the same prefix.
  RemoveLeftovers(nameFolder);
  static std::atomic<unsigned> counter{0};
  // Process id and counter keep two stores from sharing a folder: process 4120 uses
  // ".incoming-4120-0", then ".incoming-4120-1". Being a sibling of the target, it can be moved
  // there by a plain rename.
  const fs::path incoming = nameFolder / (std::string(kIncomingPrefix) + std::to_string(getpid()) +
                                          "-" + std::to_string(counter++));
  auto discard = [&incoming] {
    std::error_code ignored;
    fs::remove_all(incoming, ignored);
  };
  if (auto failure = PackageArchive::Extract(archive, incoming / kContentFolder)) {
    discard();
    error = *failure;
    return std::nullopt;
  }
  {
    std::ofstream out(incoming / kEntryFile, std::ios::binary | std::ios::trunc);
    out << nlohmann::json{{"name", name}, {"version", version}, {"crc", crc}}.dump() << '\n';
    // Closed before the test, because buffered bytes may fail to reach the disk only at this
    // point.
    out.close();
    if (!out) {
      discard();
      error = "cannot write " + (incoming / kEntryFile).string();
      return std::nullopt;
    }
  }
  const fs::path target = EntryFolder(name, version);
  // A rename cannot replace a folder that still has files in it. The result is not tested here:
  // the rename sets `ec` anew and fails if the old copy is still in the way.
  fs::remove_all(target, ec);  // an older copy of this version (another checksum)
  fs::rename(incoming, target, ec);
  if (ec) {
    discard();
    error = "cannot move the package into the cache at " + target.string() + ": " + ec.message();
    return std::nullopt;
  }
  return CachedBundle{name, version, crc, target / kContentFolder};
}

bool AssetBundleCache::ClearCache() {
  // A loaded bundle's scene paths and resource root point into the cache, so the files must
  // outlast it.
  if (AssetBundle::AnyLoaded()) {
    Log::Warning("AssetBundleCache: the cache is in use by a loaded bundle; nothing was cleared");
    return false;
  }
  const fs::path root = folder();
  if (root.empty()) return true;
  std::error_code ec;
  // A cache folder that does not exist is no error for remove_all, so clearing an empty cache
  // returns true.
  fs::remove_all(root, ec);
  if (ec) {
    Log::Warning("AssetBundleCache: cannot clear " + root.string() + ": " + ec.message());
    return false;
  }
  return true;
}

}  // namespace engine
