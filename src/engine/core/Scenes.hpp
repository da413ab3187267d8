#pragma once
// The build's scene list and scene loading. Index = position in the list (content/build.json).
// A load replaces the scene: objects that survive scene loads stay, everything else is
// destroyed with its OnDisable/OnDestroy steps, then the new scene's objects are created.
// A synchronous load takes effect at the end of the frame that asked for it; an asynchronous
// one at the end of the following frame, with IsLoading() true meanwhile.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"

namespace engine {

class SceneObject;

/// One entry of the build's scene list: a scene file, or a function that builds it in code.
struct SceneEntry {
  std::string name;
  std::filesystem::path file;
  std::function<void()> build;
};

/// The active scene as the system sees it.
struct SceneInfo {
  int buildIndex = -1;
  std::string name;
  std::filesystem::path path;
  bool isValid() const { return buildIndex >= 0; }
};

enum class LoadSceneMode { Single = 0, Additive = 1 };

/// Progress of an asynchronous load; shared with the loader, so it can be kept and polled.
struct AsyncOperation {
  bool isDone = false;
  float progress = 0;
};

class Scenes {
 public:
  /// Replaces the scene list.
  static void SetBuildList(std::vector<SceneEntry> entries);
  /// Reads {"scenes": ["Name", ...]} (or entries {"name": ..., "file": ...}) from a build.json;
  /// scene names map to <folder of build.json>/scenes/<name>.json. Returns the error text, if any.
  [[nodiscard]] static std::optional<std::string> LoadBuildList(
      const std::filesystem::path& buildJson);
  /// Appends scenes from outside the build (a loaded content package): they get the indexes
  /// after the existing ones and load by name or index like the rest. A name already in the
  /// list is skipped with a warning. Returns the names added.
  static std::vector<std::string> AddScenes(std::vector<SceneEntry> entries);
  /// Takes the named scenes out of the list (the ones after them move up); the active scene's
  /// objects stay until the next load.
  static void RemoveScenes(const std::vector<std::string>& names);
  static int sceneCountInBuildSettings();
  /// Build index of the named scene, or -1.
  static int BuildIndexOf(std::string_view name);
  static const std::vector<SceneEntry>& buildList();

  static SceneInfo GetActiveScene();
  static std::vector<SceneObject*> GetRootObjects();

  /// Loads at the end of this frame; an unknown index or name logs an error and loads nothing.
  static void LoadScene(int buildIndex);
  static void LoadScene(std::string_view name);
  /// Loads at the end of the next frame; IsLoading() is true until then.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  static bool IsLoading();

  /// Loads now (runner start-up, tests). Returns the error text when the scene cannot load; the
  /// current scene is then left as it was.
  [[nodiscard]] static std::optional<std::string> LoadSceneNow(int buildIndex);

  /// Raised after a scene's objects have been created (their OnCreate/OnEnable done).
  static Event<const SceneInfo&, LoadSceneMode>& sceneLoaded();

  /// Raised with the logged message when a requested load fails: an index or name not in the
  /// build, or a scene file that cannot be read (which names the file and the fault). The
  /// current scene then stays.
  static Event<const std::string&>& sceneLoadFailed();

  /// Engine use: applies a load that is due at the end of this frame.
  static void ApplyPendingLoad();
  /// Engine use: back to no scenes.
  static void Reset();
};

}  // namespace engine
