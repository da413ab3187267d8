#pragma once
// Frame time. "Scaled" time follows the time scale (0 freezes it); "unscaled" and real time do
// not. All values are in seconds. The engine advances it once per frame.

#include <cstdint>

namespace engine {

class Time {
 public:
  /// Scaled seconds of the current frame; inside a physics step, the fixed step.
  static float deltaTime();
  static float unscaledDeltaTime();
  /// Scaled seconds since start-up, advanced once per frame.
  static float time();
  static float unscaledTime();
  /// Multiplier of scaled time; 1 by default, clamped to >= 0.
  static float timeScale();
  static void SetTimeScale(float scale);
  /// Seconds since start-up on the backend's clock (virtual in fixed-step headless runs).
  static double realtimeSinceStartup();
  /// Scaled seconds since the active scene was loaded.
  static float timeSinceLevelLoad();
  /// Frames begun since start-up; the first frame is 1.
  static std::int64_t frameCount();
  /// Fixed physics step, 0.02 s by default.
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  /// Scaled time of the physics step being run.
  static float fixedTime();
  /// Exponentially smoothed delta time.
  static float smoothDeltaTime();
  /// Upper bound of one frame's delta (a long stall does not become a huge step); 1/3 s.
  static float maximumDeltaTime();

  /// Engine use: back to start-up values.
  static void Reset();
  /// Engine use: begins a frame that lasted `unscaledSeconds` of real time.
  static void BeginFrame(double unscaledSeconds);
  /// Engine use: takes one fixed step out of the accumulator; false when none is due.
  static bool TakeFixedStep();
  /// Engine use: marks the physics step as running (deltaTime then reads the fixed step).
  static void SetInFixedStep(bool inFixedStep);
  /// Engine use: a scene has just loaded.
  static void MarkLevelLoaded();
};

}  // namespace engine
