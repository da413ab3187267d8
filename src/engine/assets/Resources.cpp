/*
 * Turns a resource path and an asset kind into a shared asset by scanning the root folders for a
 * file of that name, running the kind's loader on it and keeping the result in a cache. A single
 * load normalises the path, fetches the loader, asks the cache and only then looks on disk; a
 * folder load merges the listings of the roots first and then sends each name through the same
 * cache. Loaders, roots with cache, and logged warnings are three process-wide objects, each
 * behind its own non-recursive mutex. Disk scans and loader calls run with none of these mutexes
 * held, because loaders come back here for roots or other assets.
 */
#include "engine/assets/Resources.hpp"

#include <algorithm>
#include <cctype>
#include <exception>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>

#include "engine/platform/Log.hpp"
#include "engine/platform/Text.hpp"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The resource path of a file below one of the roots (the first root that contains it).
std::string ResourcePathOf(const fs::path& file) {
  // roots() locks the state mutex and returns a copy, so this must not be called while that mutex
  // is held.
  for (const auto& root : Resources::roots()) {
    // Compares path text only, without touching the disk. With root "content/Resources", the file
    // "content/Resources/CustomCode/ZQEvents.json" gives "CustomCode/ZQEvents.json", and without
    // its extension "CustomCode/ZQEvents". A file outside the root gives a path that starts with
    // ".." or is empty.
    const fs::path relative = file.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") continue;
    return fs::path(relative).replace_extension().generic_string();
  }
  // Below none of the current roots: the bare file name without extension has to do, with no
  // folder part.
  return file.stem().generic_string();
}

std::shared_ptr<const TextAsset> LoadTextAsset(const fs::path& file) {
  auto bytes = Resources::ReadFile(file);
  if (!bytes) {
    Log::Error("Resources: cannot read " + file.string());
    return nullptr;
  }
  auto asset = std::make_shared<TextAsset>();
  asset->name = file.stem().string();
  // Copied before `bytes` is moved from below; swapping the two steps would leave the text empty.
  // The mark is then cut from this copy alone.
  asset->text.assign(bytes->begin(), bytes->end());
  // Parsers of JSON and XML choke on a byte-order mark, and nobody wants it in the text.
  if (asset->text.starts_with(kUtf8Bom)) asset->text.erase(0, kUtf8Bom.size());
  asset->bytes = std::move(*bytes);
  asset->path = ResourcePathOf(file);
  return asset;
}

struct Registry {
  std::mutex mutex;
  std::map<std::type_index, ResourceLoaders::Entry> loaders;
};

// Warnings that say "you asked wrongly" are logged once per text, per process.
struct Warnings {
  std::mutex mutex;
  std::set<std::string> logged;

  // The text alone is the key, so the same message under another log type stays silent too. The
  // lock ends before the write, so the log never runs under this mutex.
  void Once(LogType type, const std::string& message) {
    {
      std::lock_guard lock(mutex);
      if (!logged.insert(message).second) return;
    }
    Log::Write(type, message);
  }
};

Warnings& warnings() {
  static Warnings instance;
  return instance;
}

// The kind is part of the key because one path can be cached once per kind. It is also what makes
// the cast from `void` back to T in `Resources::Load` valid.
struct CacheKey {
  std::type_index type;
  std::string path;
  bool operator<(const CacheKey& other) const {
    if (type != other.type) return type < other.type;
    return path < other.path;
  }
};

// Roots and cache share one mutex because cached entries depend on the roots that supplied them.
// The cache holds no null pointers: failed loads return before the insertion.
struct State {
  std::mutex mutex;
  std::vector<fs::path> roots;
  std::map<CacheKey, std::shared_ptr<const void>> cache;
};

State& state() {
  static State instance;
  return instance;
}

// The resource path as '/'-joined segments without empty and "." ones; nullopt when refused.
std::optional<std::string> Normalise(std::string_view path) {
  auto refuse = [&](std::string_view why) -> std::optional<std::string> {
    warnings().Once(LogType::Warning, "Resources: refused path \"" + std::string(path) + "\" (" +
                                          std::string(why) + ")");
    return std::nullopt;
  };
  if (path.starts_with('/')) return refuse("absolute paths are not resources");
  // The loop below splits at '/' only, so a ".." next to a backslash would pass as part of an
  // ordinary segment.
  if (path.find('\\') != std::string_view::npos) return refuse("use '/' as separator");
  if (path.find('\0') != std::string_view::npos) return refuse("NUL in path");
  // Catches drive prefixes such as "C:". The cast is needed because `isalpha` is undefined for
  // negative char values.
  if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':')
    return refuse("absolute paths are not resources");
  std::string normal;
  std::size_t start = 0;
  // `<=` lets a trailing '/' or an empty path yield one last empty segment, which is dropped;
  // `substr` at exactly size() is valid. "a//b" gives "a", "" and "b", joined as "a/b".
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(start, end - start);
    if (segment == "..") return refuse("'..' leaves the resources folder");
    if (!segment.empty() && segment != ".") {
      if (!normal.empty()) normal += '/';
      normal += segment;
    }
    start = end + 1;
  }
  // Can be empty, for "" or "." for example. That differs from nullopt: a folder load reads it as
  // the top folder, a single load finds nothing.
  return normal;
}

// Rank of `extension` in `extensions` (case-insensitive), or nullopt.
std::optional<std::size_t> Rank(const fs::path& file, const std::vector<std::string>& extensions) {
  // Only the file's side is lowered here; registration has already lowered the list. Just the last
  // extension counts, so "a.b.txt" is tested as ".txt".
  const std::string extension = engine::ToLower(file.extension().string());
  if (extension.empty()) return std::nullopt;
  for (std::size_t i = 0; i < extensions.size(); ++i) {
    if (extensions[i] == extension) return i;
  }
  return std::nullopt;
}

// The preferred file of every asset name directly in `folder`, keyed (and so sorted) by name.
// std::string compares through char_traits<char>, i.e. as unsigned bytes.
std::map<std::string, fs::path> Candidates(const fs::path& folder,
                                           const std::vector<std::string>& extensions,
                                           std::optional<std::string_view> onlyName) {
  std::map<std::string, std::pair<std::size_t, fs::path>> best;
  std::error_code ec;
  // The error_code overload turns a missing or unreadable folder into an empty result instead of
  // an exception.
  fs::directory_iterator it(folder, ec);
  if (ec) return {};
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    // Kept apart from `ec`, so an entry that cannot be examined is skipped without ending the
    // listing.
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    const fs::path& file = it->path();
    const auto rank = Rank(file, extensions);
    if (!rank) continue;
    std::string name = file.stem().string();
    // Compared against the listed name, so case matters even on file systems that ignore it.
    if (onlyName && name != *onlyName) continue;
    // Directory order is unspecified, so the choice rests on rank and file name alone. For text
    // assets "loc.txt" has rank 0 and "loc.json" rank 1, so the first wins whichever is listed
    // first.
    auto [slot, inserted] = best.try_emplace(std::move(name), *rank, file);
    // Same name and rank happens with "a.TXT" next to "a.txt": take the byte-wise first file name.
    if (!inserted && (*rank < slot->second.first ||
                      (*rank == slot->second.first &&
                       file.filename().string() < slot->second.second.filename().string()))) {
      slot->second = {*rank, file};
    }
  }
  std::map<std::string, fs::path> result;
  for (auto& [name, choice] : best) result.emplace(name, std::move(choice.second));
  return result;
}

std::optional<ResourceLoaders::Entry> LoaderFor(std::type_index type) {
  auto entry = ResourceLoaders::Find(type);
  if (!entry) {
    warnings().Once(LogType::Error,
                    std::string("Resources: no loader registered for asset kind ") + type.name());
  }
  return entry;
}

// The cached asset for `key`, or the loaded (and then cached) one; null when loading fails.
std::shared_ptr<const void> LoadCached(const CacheKey& key, const ResourceLoaders::Entry& entry,
                                       const fs::path& file) {
  std::shared_ptr<const void> asset;
  try {
    // The state mutex must be free here: the text loader itself calls `Resources::roots()`, which
    // locks it.
    asset = entry.load(file);
  } catch (const std::exception& e) {
    Log::Error("Resources: loading " + file.string() + " failed: " + Log::ExceptionText(e));
    return nullptr;
  } catch (...) {
    Log::Error("Resources: loading " + file.string() + " failed");
    return nullptr;
  }
  // Failures are not cached, so the next request runs the loader again.
  if (!asset) return nullptr;
  std::lock_guard lock(state().mutex);
  // Another thread may have loaded the same asset meanwhile: everyone shares the first one.
  return state().cache.try_emplace(key, std::move(asset)).first->second;
}

// Copies the roots under the same lock as the lookup, so after a miss the caller searches the
// roots that were set at that moment. `roots` is overwritten on a hit as well.
std::shared_ptr<const void> FromCache(const CacheKey& key, std::vector<fs::path>& roots) {
  std::lock_guard lock(state().mutex);
  roots = state().roots;
  auto it = state().cache.find(key);
  return it == state().cache.end() ? nullptr : it->second;
}

}  // namespace

// ---- ResourceLoaders --------------------------------------------------------------------

namespace {
Registry& registry() {
  static Registry instance;
  // Text assets are the engine's own kind: present before any module registers anything.
  [[maybe_unused]] static const bool builtIn = [] {
    // Works on `instance` directly: calling registry() here would re-enter its own static
    // initialisation. No lock is needed, since the language lets one thread run this while others
    // wait. The order of the extensions is their preference.
    instance.loaders.emplace(
        std::type_index(typeid(TextAsset)),
        ResourceLoaders::Entry{
            {".txt", ".json", ".xml", ".bytes", ".csv", ".html", ".htm", ".yaml", ".md"},
            [](const fs::path& file) -> std::shared_ptr<const void> {
              return LoadTextAsset(file);
            }});
    return true;
  }();
  return instance;
}
}  // namespace

// All checks come before the lock and the insertion, so a throw leaves an earlier loader in place.
// Assets that an earlier loader put in the cache stay there.
void ResourceLoaders::RegisterErased(std::type_index type, std::vector<std::string> extensions,
                                     ErasedLoader loader) {
  if (!loader) throw std::invalid_argument("ResourceLoaders: empty loader");
  if (extensions.empty())
    throw std::invalid_argument("ResourceLoaders: a loader needs at least one extension");
  for (auto& extension : extensions) {
    // The size test comes first, so `front()` is never called on an empty string; it also rejects
    // a lone ".".
    if (extension.size() < 2 || extension.front() != '.' ||
        extension.find('/') != std::string::npos) {
      throw std::invalid_argument("ResourceLoaders: bad extension \"" + extension +
                                  "\" (expected like \".png\")");
    }
    extension = engine::ToLower(std::move(extension));
  }
  std::lock_guard lock(registry().mutex);
  registry().loaders.insert_or_assign(type, Entry{std::move(extensions), std::move(loader)});
}

bool ResourceLoaders::UnregisterErased(std::type_index type) {
  std::lock_guard lock(registry().mutex);
  return registry().loaders.erase(type) > 0;
}

// An empty result can stand for "no loader" because registration refuses empty lists;
// `IsRegistered` relies on this.
std::vector<std::string> ResourceLoaders::ExtensionsErased(std::type_index type) {
  std::lock_guard lock(registry().mutex);
  auto it = registry().loaders.find(type);
  return it == registry().loaders.end() ? std::vector<std::string>{} : it->second.extensions;
}

// Returns a copy, so a load under way keeps its loader even if the kind is replaced or
// unregistered meanwhile.
std::optional<ResourceLoaders::Entry> ResourceLoaders::Find(std::type_index type) {
  std::lock_guard lock(registry().mutex);
  auto it = registry().loaders.find(type);
  if (it == registry().loaders.end()) return std::nullopt;
  return it->second;
}

// ---- Resources ----------------------------------------------------------------------------

void Resources::SetRoot(fs::path root) {
  std::lock_guard lock(state().mutex);
  state().roots.clear();
  if (!root.empty()) state().roots.push_back(std::move(root));
  // Cache keys do not say which root supplied an asset, so every entry has to go when the roots
  // are replaced.
  state().cache.clear();
}

fs::path Resources::root() {
  std::lock_guard lock(state().mutex);
  return state().roots.empty() ? fs::path() : state().roots.front();
}

void Resources::AddRoot(fs::path root) {
  if (root.empty()) return;
  std::lock_guard lock(state().mutex);
  auto& roots = state().roots;
  // Paths are compared as written: "a/b" and "./a/b" count as two roots.
  if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(std::move(root));
}

bool Resources::RemoveRoot(const fs::path& root) {
  std::lock_guard lock(state().mutex);
  auto& roots = state().roots;
  const auto it = std::find(roots.begin(), roots.end(), root);
  if (it == roots.end()) return false;
  roots.erase(it);
  state().cache.clear();
  return true;
}

std::vector<fs::path> Resources::roots() {
  std::lock_guard lock(state().mutex);
  return state().roots;
}

namespace {
void WarnNoRoots() {
  warnings().Once(LogType::Warning, "Resources: no root folder set, nothing can be loaded");
}

// `root` itself for the top folder, else root/folder.
fs::path FolderIn(const fs::path& root, const std::string& folder) {
  // Appending an empty folder would add a trailing separator to the root.
  return folder.empty() ? root : root / folder;
}
}  // namespace

std::shared_ptr<const void> Resources::LoadErased(std::type_index type, std::string_view path) {
  const auto normal = Normalise(path);
  if (!normal || normal->empty()) return nullptr;
  // Comes before the cache lookup, so a kind without a loader gets null even for assets still
  // cached.
  const auto entry = LoaderFor(type);
  if (!entry) return nullptr;
  const CacheKey key{type, *normal};
  std::vector<fs::path> roots;
  if (auto cached = FromCache(key, roots)) return cached;
  if (roots.empty()) {
    WarnNoRoots();
    return nullptr;
  }
  // "CustomCode/ZQEvents" splits into folder "CustomCode" and name "ZQEvents"; "loc" has an empty
  // folder. `name` is a view into `normal`, which must outlive it.
  const auto slash = normal->rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : normal->substr(0, slash);
  const std::string_view name = slash == std::string::npos
                                    ? std::string_view(*normal)
                                    : std::string_view(*normal).substr(slash + 1);
  for (const auto& root : roots) {
    const auto files = Candidates(FolderIn(root, folder), entry->extensions, name);
    // The name filter leaves at most one entry, so `begin()` is the match. The first root with a
    // match decides: if its loader fails, later roots are not tried.
    if (!files.empty()) return LoadCached(key, *entry, files.begin()->second);
  }
  return nullptr;
}

std::vector<std::shared_ptr<const void>> Resources::LoadAllErased(std::type_index type,
                                                                  std::string_view folder) {
  const auto normal = Normalise(folder);
  if (!normal) return {};
  const auto entry = LoaderFor(type);
  if (!entry) return {};
  const auto roots = Resources::roots();
  if (roots.empty()) {
    WarnNoRoots();
    return {};
  }
  // Merged by name: an earlier root's file hides a later root's file of the same name.
  std::map<std::string, fs::path> files;
  for (const auto& root : roots) {
    for (auto& [name, file] :
         Candidates(FolderIn(root, *normal), entry->extensions, std::nullopt)) {
      files.try_emplace(name, std::move(file));
    }
  }
  std::vector<std::shared_ptr<const void>> assets;
  for (const auto& [name, file] : files) {
    // Built exactly as the single load builds it ("Sounds" and "click" give "Sounds/click"), so
    // both share one cached asset.
    const CacheKey key{type, normal->empty() ? name : *normal + "/" + name};
    std::vector<fs::path> unused;
    auto asset = FromCache(key, unused);
    if (!asset) asset = LoadCached(key, *entry, file);
    if (asset) assets.push_back(std::move(asset));
  }
  return assets;
}

std::size_t Resources::UnloadUnused() {
  std::vector<std::shared_ptr<const void>> dropped;  // destroyed after the lock is released
  std::lock_guard lock(state().mutex);
  auto& cache = state().cache;
  for (auto it = cache.begin(); it != cache.end();) {
    // A count of one means the cache is the sole owner. An asset held by another cached asset
    // still counts two until its holder is destroyed, so it may take a further call to drop it.
    if (it->second.use_count() == 1) {
      dropped.push_back(std::move(it->second));
      it = cache.erase(it);
    } else {
      ++it;
    }
  }
  return dropped.size();
}

void Resources::ClearCache() {
  // Declared before the lock, so the assets are destroyed after the mutex is released and their
  // destructors may use `Resources`.
  std::map<CacheKey, std::shared_ptr<const void>> dropped;
  std::lock_guard lock(state().mutex);
  dropped.swap(state().cache);
}

// The two mutexes are taken one after the other, never nested, so no lock order has to be kept.
void Resources::Reset() {
  {
    std::lock_guard lock(state().mutex);
    state().roots.clear();
    state().cache.clear();
  }
  std::lock_guard lock(warnings().mutex);
  warnings().logged.clear();
}

std::optional<std::vector<std::uint8_t>> Resources::ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  // One read of the whole file where its size is known; then on in pieces, for a file that
  // grew meanwhile or reports no size.
  if (!ec && size > 0) {
    bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    // Cuts the buffer to what was really read, in case the file shrank since its size was taken.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
  }
  char buffer[64 * 1024];
  // A short read sets the fail state yet delivers bytes, hence the `gcount()` test. 100000 bytes
  // of unknown size arrive as 65536 and 34464, then `in` is false and the loop ends.
  while (in && (in.read(buffer, sizeof buffer) || in.gcount() > 0)) {
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
  }
  // End of file sets other flags, so only a real read error counts; an empty file returns an empty
  // vector.
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace engine
