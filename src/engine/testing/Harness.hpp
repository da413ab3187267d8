#pragma once
// Test harness: an engine on the headless backend with a temporary data folder and a content
// root. Steps frames or seconds and reads the captured log. Platform facts are reset when the
// harness is made, so each test starts from the same device.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend/HeadlessBackend.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/gui/DrawList.hpp"
#include "engine/input/Input.hpp"

namespace engine::testing {

struct HarnessOptions {
  /// Content root; empty = a fresh temporary folder (removed with the harness).
  std::filesystem::path contentRoot;
  /// Data folder; empty = a fresh temporary folder (removed with the harness).
  std::filesystem::path dataDir;
  /// Streaming-assets folder or URL; empty = <contentRoot>/StreamingAssets.
  std::string streamingAssets;
  /// Read <contentRoot>/build.json.
  bool loadBuildList = false;
  /// Resource folders searched after <contentRoot>/Resources (the build's generated content).
  std::vector<std::filesystem::path> extraResourceRoots;
  int width = 1280;
  int height = 720;
  double frameSeconds = 1.0 / 60.0;
  /// Keep the engine's log off stderr (it is still captured).
  bool quietLog = true;
};

class Harness {
 public:
  explicit Harness(HarnessOptions options = {});
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  Engine& engine() { return *engine_; }
  HeadlessBackend& backend() { return backend_; }
  const std::filesystem::path& contentRoot() const { return contentRoot_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  /// Runs `frames` frames of the backend's frame time.
  void Step(int frames = 1);
  /// Runs frames until at least `seconds` of real (unscaled) time have passed.
  void StepSeconds(double seconds);
  /// Runs frames until `condition` holds; false if it did not within `maxFrames`.
  bool StepUntil(const std::function<bool()>& condition, int maxFrames = 10000);

  /// Replaces the scene list with scenes built in code (name + builder).
  void SetScenes(std::vector<SceneEntry> scenes);
  /// Loads a scene at once; the test fails loudly (throws) when it cannot load.
  void LoadScene(int buildIndex);

  /// Captured log lines since the harness was made (or the last ClearLog), one per entry.
  std::vector<std::string> LogLines() const;
  /// The captured log as one text, lines joined by '\n'.
  std::string LogText() const;
  bool LogContains(std::string_view text) const;
  void ClearLog();

  // Input, taken in by the next frame. Touch positions have the device's bottom-left origin;
  // mouse positions are GUI coordinates (top-left origin).
  void TouchDown(int finger, float x, float y);
  void TouchMove(int finger, float x, float y);
  void TouchUp(int finger, float x, float y);
  void MouseMove(float x, float y);
  /// Moves the pointer to (x, y) and presses / releases the left button there.
  void MouseDown(float x, float y);
  void MouseUp(float x, float y);
  /// Press at (x, y), one frame, release, one frame.
  void Click(float x, float y);
  /// The key is down in the next frame and up in the one after.
  void PressKey(KeyCode key);

  /// What the last frame's GUI pass drew. Transient: valid until the next frame.
  const engine::DrawList& DrawList() const;
  /// Entries of the last frame with exactly this text / drawing the texture of this name.
  std::vector<DrawEntry> FindText(std::string_view text) const;
  std::vector<DrawEntry> FindTexture(std::string_view name) const;

 private:
  HarnessOptions options_;
  std::filesystem::path tempRoot_;
  std::filesystem::path contentRoot_;
  std::filesystem::path dataDir_;
  HeadlessBackend backend_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace engine::testing
