/*
 * Runs a headless engine inside a test. Construction resets the platform statics, makes a
 * temporary root, builds the backend and then the engine over folders that default to that root.
 * Step is the heart of it: each pass polls the backend and runs one engine frame with the
 * backend's frame time, and the other stepping calls and Click go through it. Input calls only
 * queue events, so a test has to step before looking at the log or the draw list. The platform
 * state is shared by the process, so making a second harness resets it under a first that is still
 * alive.
 */
#include "engine/testing/Harness.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <system_error>

#include "engine/backend/EngineModules.hpp"
#include "engine/core/Time.hpp"
#include "engine/gui/GUI.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Device.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Quality.hpp"
#include "engine/platform/Screen.hpp"

namespace engine::testing {
namespace {

// The temporary roots of this process's live harnesses, with the process that made each. A
// test that ends its process with std::exit (a death test's fresh process) skips the harness's
// destructor, so what is left is removed at exit; a forked child leaves its parent's roots alone.
std::map<std::filesystem::path, pid_t>& LiveTempRoots() {
  static auto* roots = new std::map<std::filesystem::path, pid_t>;  // outlives exit handlers
  return *roots;
}

void RemoveLiveTempRoots() {
  std::error_code ec;
  // With the error code overload a folder that cannot be removed is passed over and the loop goes
  // on to the next root.
  for (const auto& [root, owner] : LiveTempRoots()) {
    if (owner == ::getpid()) std::filesystem::remove_all(root, ec);
  }
}

std::filesystem::path MakeTempRoot() {
  static std::atomic<int> counter{0};
  // A function-local static registers the exit handler once, however many roots are made.
  static const bool removedAtExit = std::atexit(RemoveLiveTempRoots) == 0;
  (void)removedAtExit;
  auto root = std::filesystem::temp_directory_path() /
              ("artillery-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  // Process ids are reused, so a folder of the same name may be left from an earlier process; it
  // is cleared first.
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  LiveTempRoots().emplace(root, ::getpid());
  return root;
}

// Platform statics are per process; a harness starts from defaults.
HarnessOptions ResetPlatform(HarnessOptions options) {
  Application::Reset();
  Device::Reset();
  Quality::Reset();
  Screen::Reset();
  Log::Reset();
  Log::SetEchoToStderr(!options.quietLog);
  return options;
}

}  // namespace

// Members are built in declaration order, so the statics are reset before the backend exists. If a
// later step throws, the destructor does not run and the exit handler removes the root.
Harness::Harness(HarnessOptions options)
    : options_(ResetPlatform(std::move(options))),
      tempRoot_(MakeTempRoot()),
      backend_(options_.width, options_.height, options_.frameSeconds) {
  contentRoot_ = options_.contentRoot.empty() ? tempRoot_ / "content" : options_.contentRoot;
  dataDir_ = options_.dataDir.empty() ? tempRoot_ / "data" : options_.dataDir;
  std::filesystem::create_directories(contentRoot_);
  EngineConfig config;
  config.contentRoot = contentRoot_;
  config.dataDir = dataDir_;
  config.streamingAssets = options_.streamingAssets;
  config.loadBuildList = options_.loadBuildList;
  config.extraResourceRoots = options_.extraResourceRoots;
  engine_ = std::make_unique<Engine>(config);
  InstallEngineModules(*engine_);
}

Harness::~Harness() {
  // The engine goes first, while its folders still exist; left to member destruction, it would
  // outlive them.
  engine_.reset();
  std::error_code ec;
  std::filesystem::remove_all(tempRoot_, ec);
  LiveTempRoots().erase(tempRoot_);
}

void Harness::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    backend_.PollEvents();
    engine_->Frame(backend_.NextFrameSeconds());
  }
}

void Harness::StepSeconds(double seconds) {
  // The small tolerance keeps rounding in the summed frame times from costing an extra frame when
  // the total lands just short of the goal.
  const double end = Time::realtimeSinceStartup() + seconds - 1e-9;
  while (Time::realtimeSinceStartup() < end) Step();
}

// The condition is tested before each frame, so one that already holds runs no frames, and once
// more after the last.
bool Harness::StepUntil(const std::function<bool()>& condition, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (condition()) return true;
    Step();
  }
  return condition();
}

void Harness::SetScenes(std::vector<SceneEntry> scenes) { Scenes::SetBuildList(std::move(scenes)); }

void Harness::LoadScene(int buildIndex) {
  if (auto error = Scenes::LoadSceneNow(buildIndex)) throw std::runtime_error(*error);
}

std::vector<std::string> Harness::LogLines() const {
  std::vector<std::string> lines;
  for (const auto& entry : Log::Captured()) lines.push_back(entry.message);
  return lines;
}

std::string Harness::LogText() const {
  std::string text;
  for (const auto& line : LogLines()) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

// Each entry is searched separately, so text that spans two entries is not found.
bool Harness::LogContains(std::string_view text) const {
  for (const auto& line : LogLines()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

void Harness::ClearLog() { Log::ClearCaptured(); }

namespace {
// GUI coordinates (top-left origin) to the device's bottom-left origin.
Vector2 FromGui(float x, float y) { return {x, static_cast<float>(Screen::height()) - y}; }
}  // namespace

void Harness::TouchDown(int finger, float x, float y) { Input::QueueTouchBegin(finger, {x, y}); }
void Harness::TouchMove(int finger, float x, float y) { Input::QueueTouchMove(finger, {x, y}); }
void Harness::TouchUp(int finger, float x, float y) { Input::QueueTouchEnd(finger, {x, y}); }
// The y axis is flipped here: on a screen 720 high, GUI y 100 is queued as 620.
void Harness::MouseMove(float x, float y) { Input::QueueMouseMove(FromGui(x, y)); }

void Harness::MouseDown(float x, float y) {
  MouseMove(x, y);
  Input::QueueMouseButton(0, true);
}

void Harness::MouseUp(float x, float y) {
  MouseMove(x, y);
  Input::QueueMouseButton(0, false);
}

// The frame in between lets the engine take in the press before the release is queued.
void Harness::Click(float x, float y) {
  MouseDown(x, y);
  Step();
  MouseUp(x, y);
  Step();
}

void Harness::PressKey(KeyCode key) { Input::QueueKeyTap(key); }

const engine::DrawList& Harness::DrawList() const { return GUI::drawList(); }
std::vector<DrawEntry> Harness::FindText(std::string_view text) const {
  return GUI::drawList().WithText(text);
}
std::vector<DrawEntry> Harness::FindTexture(std::string_view name) const {
  return GUI::drawList().WithTexture(name);
}

}  // namespace engine::testing
