/*
 * Keeps the list of loadable scenes and swaps the running scene for another. All calls work on one
 * shared state: a request only checks its index and fills the single pending slot, which
 * ApplyPendingLoad later empties, passing the index to LoadSceneNow. That step reads the scene
 * file, destroys the old objects, creates the new ones and then raises the loaded event. Requests
 * that fail go through LoadFailed, which logs the text and raises the failure event, while
 * LoadSceneNow itself only returns its error text.
 */
#include "engine/core/Scenes.hpp"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.hpp"
#include "engine/core/SceneFile.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Guarded.hpp"
#include "engine/platform/Log.hpp"

namespace engine {
namespace {

struct PendingLoad {
  int buildIndex;
  bool async;
  // An asynchronous load stays pending until Time::frameCount() is greater than this.
  std::int64_t requestFrame;
  std::shared_ptr<AsyncOperation> operation;
};

struct ScenesState {
  std::vector<SceneEntry> entries;
  SceneInfo active;
  std::optional<PendingLoad> pending;
  Event<const SceneInfo&, LoadSceneMode> loaded;
  Event<const std::string&> loadFailed;
};

ScenesState& State() {
  // Built at the first call, so scenes can be registered even from another file's static
  // initialiser.
  static ScenesState state;
  return state;
}

void LoadFailed(const std::string& message) {
  Log::Error(message);
  State().loadFailed.Invoke(message);
}

// An index outside the list gives null and leaves a load that is already pending in place.
std::shared_ptr<AsyncOperation> Request(int buildIndex, bool async) {
  auto& s = State();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(s.entries.size())) {
    LoadFailed("Scene with build index " + std::to_string(buildIndex) +
               " couldn't be loaded because it is not in the build's scene list (" +
               std::to_string(s.entries.size()) + " scenes)");
    return nullptr;
  }
  auto operation = std::make_shared<AsyncOperation>();
  // The replaced load will not run, so its operation is marked done to release code that polls it;
  // its progress stays where it was.
  if (s.pending && s.pending->operation) s.pending->operation->isDone = true;
  // A request between frames belongs to the frame that comes next.
  const auto* engine = Engine::TryCurrent();
  const bool betweenFrames = engine == nullptr || !engine->inFrame();
  // An asynchronous request made during frame 10 stores 10 and loads at the end of frame 11; one
  // made between frames 10 and 11 stores 11 and loads at the end of frame 12.
  s.pending =
      PendingLoad{buildIndex, async, Time::frameCount() + (betweenFrames ? 1 : 0), operation};
  return operation;
}

// Reports an unknown name itself, so callers only have to skip the request on -1.
int IndexOrLog(std::string_view name) {
  const int index = Scenes::BuildIndexOf(name);
  if (index < 0) {
    LoadFailed("Scene '" + std::string(name) +
               "' couldn't be loaded because it is not in the build's scene list");
  }
  return index;
}

}  // namespace

void Scenes::SetBuildList(std::vector<SceneEntry> entries) { State().entries = std::move(entries); }

// Entries gather in a local list that replaces the current one at the very end, so an error return
// leaves the old list untouched.
std::optional<std::string> Scenes::LoadBuildList(const std::filesystem::path& buildJson) {
  const std::string where = buildJson.string() + ": ";
  std::ifstream in(buildJson, std::ios::binary);
  if (!in) return where + "cannot be read";
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    return where + "not valid JSON: " + e.what();
  }
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    return where + "expected an object with a \"scenes\" array";
  }
  const auto folder = buildJson.parent_path() / "scenes";
  std::vector<SceneEntry> entries;
  for (std::size_t i = 0; i < doc["scenes"].size(); ++i) {
    const auto& item = doc["scenes"][i];
    SceneEntry entry;
    if (item.is_string()) {
      entry.name = item.get<std::string>();
      // For content/build.json, "Menu" gives content/scenes/Menu.json.
      entry.file = folder / (entry.name + ".json");
    } else if (item.is_object() && item.contains("name") && item["name"].is_string()) {
      entry.name = item["name"].get<std::string>();
      if (item.contains("file")) {
        if (!item["file"].is_string())
          return where + "scene " + entry.name + ": \"file\" must be text";
        // An explicit file is relative to the folder of build.json, not to its scenes folder:
        // "levels/a.json" gives content/levels/a.json.
        entry.file = buildJson.parent_path() / item["file"].get<std::string>();
      } else {
        entry.file = folder / (entry.name + ".json");
      }
    } else {
      return where + "scene " + std::to_string(i) +
             " must be a name or {\"name\": ..., \"file\": ...}";
    }
    if (entry.name.empty()) return where + "scene " + std::to_string(i) + " has an empty name";
    entries.push_back(std::move(entry));
  }
  SetBuildList(std::move(entries));
  return std::nullopt;
}

std::vector<std::string> Scenes::AddScenes(std::vector<SceneEntry> entries) {
  std::vector<std::string> added;
  for (auto& entry : entries) {
    // Checked against the list as it grows, so a name given twice in `entries` is also added only
    // once.
    if (BuildIndexOf(entry.name) >= 0) {
      Log::Warning("Scene '" + entry.name +
                   "' is already in the scene list; the other one is kept");
      continue;
    }
    // The name is copied before the move below empties the entry.
    added.push_back(entry.name);
    State().entries.push_back(std::move(entry));
  }
  return added;
}

void Scenes::RemoveScenes(const std::vector<std::string>& names) {
  std::erase_if(State().entries, [&names](const SceneEntry& entry) {
    return std::find(names.begin(), names.end(), entry.name) != names.end();
  });
}

int Scenes::sceneCountInBuildSettings() { return static_cast<int>(State().entries.size()); }

// The match is exact and case-sensitive; of two equal names, the lower index wins.
int Scenes::BuildIndexOf(std::string_view name) {
  const auto& entries = State().entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const std::vector<SceneEntry>& Scenes::buildList() { return State().entries; }

SceneInfo Scenes::GetActiveScene() { return State().active; }

std::vector<SceneObject*> Scenes::GetRootObjects() {
  auto* world = World::TryCurrent();
  return world != nullptr ? world->RootObjects() : std::vector<SceneObject*>{};
}

void Scenes::LoadScene(int buildIndex) { Request(buildIndex, false); }

void Scenes::LoadScene(std::string_view name) {
  const int index = IndexOrLog(name);
  if (index >= 0) Request(index, false);
}

std::shared_ptr<AsyncOperation> Scenes::LoadSceneAsync(int buildIndex) {
  return Request(buildIndex, true);
}

std::shared_ptr<AsyncOperation> Scenes::LoadSceneAsync(std::string_view name) {
  const int index = IndexOrLog(name);
  return index >= 0 ? Request(index, true) : nullptr;
}

// A pending synchronous load does not count.
bool Scenes::IsLoading() { return State().pending.has_value() && State().pending->async; }

std::optional<std::string> Scenes::LoadSceneNow(int buildIndex) {
  auto& s = State();
  // Checked again although Request did so: the list may have changed between the request and the
  // load.
  if (buildIndex < 0 || buildIndex >= static_cast<int>(s.entries.size())) {
    return "no scene with build index " + std::to_string(buildIndex) + " (the build lists " +
           std::to_string(s.entries.size()) + ")";
  }
  // A copy, because a builder or a handler may change the scene list while this load is still
  // using the entry.
  const SceneEntry entry = s.entries[buildIndex];
  std::unique_ptr<SceneFile> file;
  if (!entry.build) {
    SceneFileError error;
    // Read before anything is destroyed, so that a bad file leaves the current scene running.
    file = SceneFile::Read(entry.file, error);
    if (!file) return error.ToString();
  }
  World& world = World::Current();
  world.DestroySceneObjects();
  // Set before the new objects are created, so their start-up code already sees the new scene as
  // active.
  s.active = SceneInfo{buildIndex, entry.name, entry.file};
  Time::MarkLevelLoaded();
  if (file) {
    file->Instantiate();
  } else {
    world.BeginBatch();
    Guarded([&] { entry.build(); }, "a scene builder");
    world.EndBatch();
  }
  s.loaded.Invoke(s.active, LoadSceneMode::Single);
  return std::nullopt;
}

Event<const SceneInfo&, LoadSceneMode>& Scenes::sceneLoaded() { return State().loaded; }

Event<const std::string&>& Scenes::sceneLoadFailed() { return State().loadFailed; }

void Scenes::ApplyPendingLoad() {
  auto& s = State();
  if (!s.pending) return;
  if (s.pending->async && Time::frameCount() <= s.pending->requestFrame) {
    s.pending->operation->progress = 0.9f;
    return;
  }
  // Copied out and cleared before loading, so that a load requested by the new scene's own code
  // becomes the next pending one instead of being wiped here.
  const PendingLoad load = *s.pending;
  s.pending.reset();
  if (auto error = LoadSceneNow(load.buildIndex)) LoadFailed("Scene load failed: " + *error);
  load.operation->progress = 1;
  // Done means finished, not successful: a failed load ends here too, and only the failure event
  // tells the two apart.
  load.operation->isDone = true;
}

// Handlers of both events are dropped as well, so subscribers have to register again.
void Scenes::Reset() { State() = ScenesState{}; }

}  // namespace engine
