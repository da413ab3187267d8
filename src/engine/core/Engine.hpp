#pragma once
// The running engine: owns the world and runs the frame. One engine exists at a time; the
// static facades (Time, Scenes, Application, ...) read its state.
//
// Frame order: input -> messages to scene objects -> time -> start steps of new components -> fixed
// physics steps (components' physics steps, world step, collision callbacks) -> per-frame steps ->
// due tasks and invokes -> late steps -> GUI pass -> render -> deferred destroys -> pending scene
// load.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.hpp"

namespace engine {

struct EngineConfig {
  /// Folder with build.json, scenes/, templates/, Resources/ and StreamingAssets/.
  std::filesystem::path contentRoot;
  /// Persistent data folder (stored preferences live here). Created when missing.
  std::filesystem::path dataDir;
  /// Streaming-assets location: a folder or a URL; empty = <contentRoot>/StreamingAssets.
  std::string streamingAssets;
  /// Read <contentRoot>/build.json as the scene list when it exists.
  bool loadBuildList = true;
  /// Resource folders searched after <contentRoot>/Resources, in order (generated content).
  std::vector<std::filesystem::path> extraResourceRoots;
};

class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* TryCurrent();

  /// Runs one frame that lasted `unscaledSeconds` of real time.
  void Frame(double unscaledSeconds);
  /// Pauses or resumes the application (OnApplicationPause on every component).
  void SetApplicationPaused(bool paused);

  World& world() { return *world_; }
  /// True while Frame() runs.
  bool inFrame() const { return inFrame_; }
  const EngineConfig& config() const { return config_; }
  /// An error met while reading build.json, if any.
  const std::optional<std::string>& buildListError() const { return buildListError_; }

  /// Hooks of the modules above core, called at their place in the frame.
  struct Hooks {
    std::vector<std::function<void()>> input;         // before time advances
    std::vector<std::function<void(float)>> physics;  // world step, after components' steps
    std::vector<std::function<void()>> guiBegin;
    std::vector<std::function<void()>> guiEnd;
    std::vector<std::function<void()>> render;
    std::vector<std::function<void()>> endFrame;  // after destroys and scene loads
    std::vector<std::function<void()>> shutdown;  // before the world is torn down
  };
  Hooks& hooks() { return hooks_; }

 private:
  EngineConfig config_;
  std::unique_ptr<World> world_;
  Hooks hooks_;
  std::optional<std::string> buildListError_;
  bool inFrame_ = false;
};

}  // namespace engine
