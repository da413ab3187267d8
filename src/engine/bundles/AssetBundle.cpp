/*
 * Joins an unpacked package to the engine and takes it out again. Load collects the scene files
 * below the content folder, registers them with Scenes and the Resources folder with Resources,
 * then puts the bundle into a list private to this code. Unload reverses those steps from what the
 * bundle recorded. Find, AnyLoaded and UnloadAll work on the same list; it shares ownership, so a
 * bundle stays loaded after its requester lets go of it.
 */
#include "engine/bundles/AssetBundle.hpp"

#include <algorithm>
#include <system_error>

#include "engine/assets/Resources.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Scenes.hpp"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kScenesFolder = "scenes/";
constexpr std::string_view kSceneExtension = ".json";

struct LoadedBundles {
  std::vector<std::shared_ptr<AssetBundle>> bundles;
  // The engine that already has the shutdown hook, so further loads under it do not add a second
  // one.
  Engine* hookedEngine = nullptr;
};

LoadedBundles& State() {
  static LoadedBundles state;
  return state;
}

std::string SceneName(const std::string& path) {
  // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole path.
  // The path must end in the extension: "scenes/a/Level3.json" gives "Level3.json", then "Level3".
  const auto file = path.substr(path.find_last_of('/') + 1);
  return file.substr(0, file.size() - kSceneExtension.size());
}

// The scene files below scenes/ (in sub-folders too), as package paths, sorted.
std::vector<std::string> ScenePaths(const fs::path& content) {
  std::vector<std::string> paths;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(content / kScenesFolder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string file = it->path().filename().string();
    // A file called just ".json" is left out, since its scene name would be empty.
    if (it->is_regular_file(ec) && file.size() > kSceneExtension.size() &&
        file.ends_with(kSceneExtension)) {
      paths.push_back(fs::relative(it->path(), content).generic_string());
    }
  }
  // Directory iteration has no fixed order; sorting keeps the scene order the same everywhere.
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace

std::shared_ptr<AssetBundle> AssetBundle::Load(const CachedBundle& entry, std::string& error) {
  if (Find(entry.name)) {
    error = "The AssetBundle '" + entry.name +
            "' can't be loaded because another AssetBundle with the same name is already loaded";
    return nullptr;
  }
  auto bundle = std::make_shared<AssetBundle>(Key{}, entry, ScenePaths(entry.content));
  std::vector<SceneEntry> scenes;
  for (const auto& path : bundle->scenePaths_)
    scenes.push_back(SceneEntry{SceneName(path), entry.content / path, {}});
  bundle->addedScenes_ = Scenes::AddScenes(std::move(scenes));
  Resources::AddRoot(entry.content / "Resources");
  auto& state = State();
  state.bundles.push_back(bundle);
  // Loaded bundles belong to the running engine: its end unloads them.
  Engine* engine = Engine::TryCurrent();
  if (engine != nullptr && state.hookedEngine != engine) {
    state.hookedEngine = engine;
    engine->hooks().shutdown.push_back([] {
      UnloadAll();
      // Cleared so that a later engine gets its own hook, even one at the same address.
      State().hookedEngine = nullptr;
    });
  }
  return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::Find(const std::string& name) {
  for (const auto& bundle : State().bundles) {
    if (bundle->name() == name) return bundle;
  }
  return nullptr;
}

bool AssetBundle::AnyLoaded() { return !State().bundles.empty(); }

void AssetBundle::UnloadAll() {
  const auto bundles = State().bundles;  // Unload edits the list
  for (const auto& bundle : bundles) bundle->Unload();
}

AssetBundle::AssetBundle(Key, CachedBundle entry, std::vector<std::string> scenePaths)
    : entry_(std::move(entry)), scenePaths_(std::move(scenePaths)) {}

std::vector<std::string> AssetBundle::sceneNames() const {
  std::vector<std::string> names;
  for (const auto& path : scenePaths_) names.push_back(SceneName(path));
  return names;
}

void AssetBundle::Unload() {
  if (!loaded_) return;
  loaded_ = false;
  Scenes::RemoveScenes(addedScenes_);
  addedScenes_.clear();
  Resources::RemoveRoot(entry_.content / "Resources");
  // Must stay the last step: the list may hold the last reference, and erasing it then destroys
  // this bundle.
  std::erase_if(State().bundles, [this](const auto& bundle) { return bundle.get() == this; });
}

}  // namespace engine
