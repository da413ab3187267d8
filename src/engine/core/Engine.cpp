/*
 * Sets up the engine's static state and world, runs frames, and takes everything down again. The
 * constructor resets the facades and sets the resource paths before it creates the world, then
 * reads the build list. Frame alternates the world's walks with the hook lists, and the destructor
 * runs the shutdown hooks while the world still exists. The `current` pointer is what Current and
 * TryCurrent hand out.
 */
#include "engine/core/Engine.hpp"

#include <stdexcept>
#include <system_error>

#include "engine/assets/Resources.hpp"
#include "engine/assets/StreamingAssets.hpp"
#include "engine/core/SceneMessages.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Check.hpp"
#include "engine/platform/Guarded.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"

namespace engine {
namespace {
Engine* current = nullptr;

// By index: a hook may add another hook (a module that installs itself on first use).
template <class... Args>
void RunHooks(std::vector<std::function<void(Args...)>>& hooks, Args... args) {
  // The size is read again on each pass, so a hook added during the run is called in the same run.
  // The copy keeps the running function alive if that addition reallocates the vector.
  for (std::size_t i = 0; i < hooks.size(); ++i) {
    auto hook = hooks[i];
    Guarded([&] { hook(args...); }, "an engine hook");
  }
}
}  // namespace

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  ENGINE_CHECK(current == nullptr, "only one engine at a time");
  current = this;
  Time::Reset();
  Scenes::Reset();
  SceneMessages::Reset();
  // With an empty dataDir no folder is made, no persistent path is set and no preferences file is
  // opened.
  if (!config_.dataDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(config_.dataDir, ec);
    if (ec)
      Log::Warning("Cannot create the data folder " + config_.dataDir.string() + ": " +
                   ec.message());
    Application::SetPersistentDataPath(config_.dataDir.string());
    // A store that cannot open has said why; the game then runs with preferences in memory.
    (void)Prefs::Open(config_.dataDir / "prefs.sqlite");
  }
  Resources::SetRoot(config_.contentRoot / "Resources");
  for (const auto& root : config_.extraResourceRoots) Resources::AddRoot(root);
  StreamingAssets::SetPath(config_.streamingAssets.empty()
                               ? (config_.contentRoot / "StreamingAssets").string()
                               : config_.streamingAssets);
  world_ = std::make_unique<World>();
  const auto buildJson = config_.contentRoot / "build.json";
  // A missing build.json is no error. A failed read is logged and kept for buildListError(), and
  // construction still completes.
  if (config_.loadBuildList && std::filesystem::exists(buildJson)) {
    buildListError_ = Scenes::LoadBuildList(buildJson);
    if (buildListError_) Log::Error(*buildListError_);
  }
}

Engine::~Engine() {
  RunHooks(hooks_.shutdown);
  // Goes before Prefs::Save, so that preferences set during the world's teardown are saved too.
  world_.reset();
  (void)Prefs::Save();  // a clean exit keeps what the game set; a failure has logged why
  Prefs::Close();
  Scenes::Reset();
  // Cleared last, so shutdown hooks can still reach the engine through Current().
  if (current == this) current = nullptr;
}

Engine& Engine::Current() {
  if (!ENGINE_CHECK(current != nullptr, "no running engine"))
    throw std::logic_error("Engine::Current() without a running engine");
  return *current;
}

Engine* Engine::TryCurrent() { return current; }

void Engine::Frame(double unscaledSeconds) {
  inFrame_ = true;
  Log::DispatchPending();  // lines logged by worker threads reach the handlers here
  RunHooks(hooks_.input);
  SceneMessages::DeliverPending();
  Time::BeginFrame(unscaledSeconds);
  world_->RunStartSteps();
  // May run zero or several times in a frame. The flag covers the components' steps and the
  // physics hooks alike.
  while (Time::TakeFixedStep()) {
    Time::SetInFixedStep(true);
    world_->RunPhysicsSteps();
    RunHooks(hooks_.physics, Time::fixedDeltaTime());
    Time::SetInFixedStep(false);
  }
  world_->RunUpdateSteps();
  world_->RunTasksAndInvokes();
  world_->RunLateUpdateSteps();
  RunHooks(hooks_.guiBegin);
  world_->RunGuiSteps();
  RunHooks(hooks_.guiEnd);
  RunHooks(hooks_.render);
  // Destroys and then the scene load wait until the walks and render hooks are done, so neither
  // changes the world under them.
  world_->FlushDestroyed();
  Scenes::ApplyPendingLoad();
  RunHooks(hooks_.endFrame);
  inFrame_ = false;
}

void Engine::SetApplicationPaused(bool paused) { world_->SendApplicationPause(paused); }

}  // namespace engine
