#pragma once
// A loaded content package. While loaded, its scenes (the files scenes/**/<Name>.json) are in the
// scene list after the build's own, so they open by name (or index) like any other, and its
// resources (the files below Resources/) are found through the same Resources calls as the
// built-in ones, searched after them. A bundle stays loaded until `Unload()` or the end of the
// engine; only one bundle of a name is loaded at a time.
//
// Main thread. Made by AssetBundleRequest from an entry of the AssetBundleCache.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/bundles/AssetBundleCache.hpp"

namespace engine {

class AssetBundle {
  struct Key {};  // bundles are made only through Load, always shared

 public:
  /// Loads the cache entry `entry`: lists its scenes, adds them to the scene list and its
  /// Resources folder to the resource roots. Null with `error` set when a bundle of the same
  /// name is loaded already.
  static std::shared_ptr<AssetBundle> Load(const CachedBundle& entry, std::string& error);
  /// The loaded bundle of `name`; null when none is.
  static std::shared_ptr<AssetBundle> Find(const std::string& name);
  /// True while any bundle is loaded.
  static bool AnyLoaded();
  /// Unloads every bundle (the engine does this when it ends).
  static void UnloadAll();

  AssetBundle(Key, CachedBundle entry, std::vector<std::string> scenePaths);

  /// The package's name ("package").
  const std::string& name() const { return entry_.name; }
  int version() const { return entry_.version; }
  /// Paths of the package's scene files inside it ("scenes/Level3.json"), sorted.
  const std::vector<std::string>& GetAllScenePaths() const { return scenePaths_; }
  /// The scene names, in the order of GetAllScenePaths() ("Level3").
  std::vector<std::string> sceneNames() const;
  /// False once unloaded.
  bool isLoaded() const { return loaded_; }
  /// Takes the scenes out of the scene list and the resources out of the roots (the active
  /// scene's objects stay until the next load). Unloading twice does nothing.
  void Unload();

 private:
  CachedBundle entry_;
  std::vector<std::string> scenePaths_;
  // The scene names it really added (a name the build has already stays the build's).
  std::vector<std::string> addedScenes_;
  bool loaded_ = true;
};

}  // namespace engine
