/*
 * Keeps one shared set of clocks that the engine moves forward and other code only reads.
 * BeginFrame clamps the frame's length, scales it and adds the result to an accumulator;
 * TakeFixedStep then pays fixed steps out of that accumulator until too little is left. While
 * SetInFixedStep is on, deltaTime and time answer with the fixed values instead of the frame's.
 */
#include "engine/core/Time.hpp"

#include <algorithm>

namespace engine {
namespace {

struct TimeState {
  float delta = 0;
  float unscaledDelta = 0;
  float time = 0;
  float unscaledTime = 0;
  float scale = 1;
  double realtime = 0;
  float levelLoadTime = 0;
  std::int64_t frame = 0;
  float fixedDelta = 0.02f;
  float fixedTime = 0;
  float accumulator = 0;
  float smoothDelta = 0;
  bool inFixedStep = false;
};

// Built on first use, so a call during static initialisation also finds valid state.
TimeState& TimeStatics() {
  static TimeState state;
  return state;
}

constexpr float kMaximumDelta = 1.0f / 3.0f;

}  // namespace

float Time::deltaTime() {
  return TimeStatics().inFixedStep ? TimeStatics().fixedDelta : TimeStatics().delta;
}
float Time::unscaledDeltaTime() { return TimeStatics().unscaledDelta; }
float Time::time() {
  return TimeStatics().inFixedStep ? TimeStatics().fixedTime : TimeStatics().time;
}
float Time::unscaledTime() { return TimeStatics().unscaledTime; }
float Time::timeScale() { return TimeStatics().scale; }
void Time::SetTimeScale(float scale) { TimeStatics().scale = std::max(0.0f, scale); }
double Time::realtimeSinceStartup() { return TimeStatics().realtime; }
// Uses the frame's time even inside a fixed step, matching what MarkLevelLoaded stores.
float Time::timeSinceLevelLoad() { return TimeStatics().time - TimeStatics().levelLoadTime; }
std::int64_t Time::frameCount() { return TimeStatics().frame; }
float Time::fixedDeltaTime() { return TimeStatics().fixedDelta; }
void Time::SetFixedDeltaTime(float seconds) {
  // With a step of zero TakeFixedStep would never run dry, hence the lower bound.
  TimeStatics().fixedDelta = std::max(0.0001f, seconds);
}
float Time::fixedTime() { return TimeStatics().fixedTime; }
float Time::smoothDeltaTime() { return TimeStatics().smoothDelta; }
float Time::maximumDeltaTime() { return kMaximumDelta; }

void Time::Reset() { TimeStatics() = TimeState{}; }

void Time::BeginFrame(double unscaledSeconds) {
  auto& s = TimeStatics();
  s.realtime += std::max(0.0, unscaledSeconds);
  // Clamped before scaling: a 0.5 s stall at scale 2 adds 0.5 to realtime, 1/3 to unscaledTime and
  // 2/3 to time.
  const float dt = std::clamp(static_cast<float>(unscaledSeconds), 0.0f, kMaximumDelta);
  s.frame += 1;
  s.unscaledDelta = dt;
  s.unscaledTime += dt;
  s.delta = dt * s.scale;
  s.time += s.delta;
  s.accumulator += s.delta;
  // The first frame seeds the average; later ones move it a fifth of the way, so 0.010 followed by
  // a 0.020 frame gives 0.012.
  s.smoothDelta = s.frame == 1 ? s.delta : s.smoothDelta + (s.delta - s.smoothDelta) * 0.2f;
}

bool Time::TakeFixedStep() {
  auto& s = TimeStatics();
  // A small tolerance so that 0.1 s of frames yields exactly five 0.02 s steps.
  if (s.accumulator + 1e-6f < s.fixedDelta) return false;
  // The remainder carries over: 0.05 s yields two 0.02 s steps and leaves 0.01 s for the next
  // frame.
  s.accumulator -= s.fixedDelta;
  s.fixedTime += s.fixedDelta;
  return true;
}

void Time::SetInFixedStep(bool inFixedStep) { TimeStatics().inFixedStep = inFixedStep; }
void Time::MarkLevelLoaded() { TimeStatics().levelLoadTime = TimeStatics().time; }

}  // namespace engine
