#pragma once
// Resources shipped with the game, read from a list of root folders searched in order: the
// committed content/Resources/ first, then folders the build generates (textures, sounds). The
// first root that has an asset supplies it; a folder listing merges the roots by name with the
// same rule.
//
// An asset is addressed by its resource path: relative to the root, '/' separators, no
// extension ("CustomCode/ZQEvents", "loc"). Each asset kind (a C++ type) has one loader in
// `ResourceLoaders` with an ordered list of file extensions; text assets are built in, other
// kinds (textures, audio clips, fonts, sprites) register themselves at start-up.
//
// Paths are normalised before use: empty and "." segments are dropped ("a//b", "./a/b" and
// "a/b" are the same asset). Absolute paths, ".." segments and backslashes are refused: the
// root folders are the only places resources come from. A refused path logs one warning (once per
// path and process, so a per-frame caller does not flood the log) and loads nothing. A missing
// asset is a normal outcome: null, no log line.
//
// Loaded assets are cached per (kind, resource path) until `UnloadUnused()`, `ClearCache()` or
// `SetRoot`; a missing asset is not cached, so a file that appears later is found. Thread-safe;
// loaders run outside the cache lock and may load other assets themselves.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

/// A text or raw-bytes asset (.txt .json .xml .bytes .csv .html .htm .yaml .md).
struct TextAsset {
  /// File name without extension ("ZQEvents").
  std::string name;
  /// The file's bytes as a UTF-8 string, without a leading UTF-8 byte-order mark if there is one.
  std::string text;
  /// The raw file bytes, unchanged (byte-order mark and NUL bytes included).
  std::vector<std::uint8_t> bytes;
  /// Resource path it was loaded by, normalised ("CustomCode/ZQEvents").
  std::string path;
};

/// The loader of each asset kind. Registration is meant for start-up; lookups are thread-safe.
class ResourceLoaders {
 public:
  /// Builds one asset of kind T from a file on disk; returns null when the file cannot be used
  /// (the loader logs why). An exception thrown by a loader is logged and treated as null.
  template <class T>
  using Loader = std::function<std::shared_ptr<const T>(const std::filesystem::path& file)>;

  /// Sets the loader of kind T and its file extensions in order of preference (".png", ...;
  /// matched case-insensitively). Replaces an earlier loader of T. Throws std::invalid_argument
  /// for an empty list, an extension without a leading '.', or an empty loader.
  template <class T>
  static void RegisterLoader(std::vector<std::string> extensions, Loader<T> loader) {
    if (!loader) return RegisterErased(typeid(T), std::move(extensions), {});  // throws
    RegisterErased(typeid(T), std::move(extensions),
                   [loader = std::move(loader)](const std::filesystem::path& file)
                       -> std::shared_ptr<const void> { return loader(file); });
  }

  /// Removes the loader of kind T (assets of T already cached stay cached). False if there was
  /// none.
  template <class T>
  static bool UnregisterLoader() {
    return UnregisterErased(typeid(T));
  }

  /// True once kind T has a loader (TextAsset always has one).
  template <class T>
  static bool IsRegistered() {
    return !ExtensionsErased(typeid(T)).empty();
  }

  /// The extensions of kind T in order of preference, lower case; empty when T has no loader.
  template <class T>
  static std::vector<std::string> Extensions() {
    return ExtensionsErased(typeid(T));
  }

  // The type-erased form behind the templates above; Resources reads it.
  using ErasedLoader = std::function<std::shared_ptr<const void>(const std::filesystem::path&)>;
  struct Entry {
    std::vector<std::string> extensions;
    ErasedLoader load;
  };
  static void RegisterErased(std::type_index type, std::vector<std::string> extensions,
                             ErasedLoader loader);
  static bool UnregisterErased(std::type_index type);
  static std::vector<std::string> ExtensionsErased(std::type_index type);
  static std::optional<Entry> Find(std::type_index type);
};

class Resources {
 public:
  /// Makes `root` the only root folder and drops the cache. Empty (the default) = no roots, no
  /// resources at all.
  static void SetRoot(std::filesystem::path root);
  /// The first root folder; empty when there is none.
  static std::filesystem::path root();
  /// Appends a root folder, searched after the ones before it. Empty paths and roots already in
  /// the list are ignored. The cache stays: a later root never hides what an earlier one has.
  static void AddRoot(std::filesystem::path root);
  /// Takes `root` out of the search and drops the cache, so nothing it supplied is handed out
  /// again (assets held elsewhere stay valid). False when it was no root.
  static bool RemoveRoot(const std::filesystem::path& root);
  /// Every root folder, in search order.
  static std::vector<std::filesystem::path> roots();

  /// The text asset at `path`; null when there is none.
  static std::shared_ptr<const TextAsset> LoadText(std::string_view path) {
    return Load<TextAsset>(path);
  }

  /// Every text asset directly in `folder` ("" = the root); see `LoadAll`.
  static std::vector<std::shared_ptr<const TextAsset>> LoadAllText(std::string_view folder) {
    return LoadAll<TextAsset>(folder);
  }

  /// The asset of kind T at `path` (from the cache when loaded before); null when there is none,
  /// the path is refused, or T has no loader (logged once per kind). When several files share
  /// the name and differ only in extension, the one earliest in T's extension list is used.
  template <class T>
  static std::shared_ptr<const T> Load(std::string_view path) {
    return std::static_pointer_cast<const T>(LoadErased(typeid(T), path));
  }

  /// Every asset of kind T directly in `folder` ("" = the root) of every root. Not recursive:
  /// sub-folders and everything in them are skipped. One asset per name (the first root that has
  /// the name wins; within a root the extension preference is as in `Load`),
  /// sorted by name (file name without extension), byte-wise ascending: "B" < "ZQEvents" < "a".
  /// Files whose loader fails are left out. A missing folder gives an empty list.
  template <class T>
  static std::vector<std::shared_ptr<const T>> LoadAll(std::string_view folder) {
    std::vector<std::shared_ptr<const T>> assets;
    for (auto& asset : LoadAllErased(typeid(T), folder))
      assets.push_back(std::static_pointer_cast<const T>(asset));
    return assets;
  }

  /// Drops cached assets that nobody else holds any more; returns how many were dropped.
  static std::size_t UnloadUnused();
  /// Drops the whole cache; assets still held elsewhere stay valid but the next load reads the file
  /// again.
  static void ClearCache();
  /// Back to the start: no roots, empty cache, refusal warnings may be logged again. Loaders stay.
  static void Reset();

  /// All bytes of a file on disk; nullopt when it cannot be read. For loaders.
  static std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& file);

 private:
  static std::shared_ptr<const void> LoadErased(std::type_index type, std::string_view path);
  static std::vector<std::shared_ptr<const void>> LoadAllErased(std::type_index type,
                                                                std::string_view folder);
};

}  // namespace engine
