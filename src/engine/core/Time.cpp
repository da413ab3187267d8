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

TimeState& State() {
  static TimeState state;
  return state;
}

constexpr float kMaximumDelta = 1.0f / 3.0f;

}  // namespace

float Time::deltaTime() { return State().inFixedStep ? State().fixedDelta : State().delta; }
float Time::unscaledDeltaTime() { return State().unscaledDelta; }
float Time::time() { return State().inFixedStep ? State().fixedTime : State().time; }
float Time::unscaledTime() { return State().unscaledTime; }
float Time::timeScale() { return State().scale; }
void Time::SetTimeScale(float scale) { State().scale = std::max(0.0f, scale); }
double Time::realtimeSinceStartup() { return State().realtime; }
float Time::timeSinceLevelLoad() { return State().time - State().levelLoadTime; }
std::int64_t Time::frameCount() { return State().frame; }
float Time::fixedDeltaTime() { return State().fixedDelta; }
void Time::SetFixedDeltaTime(float seconds) { State().fixedDelta = std::max(0.0001f, seconds); }
float Time::fixedTime() { return State().fixedTime; }
float Time::smoothDeltaTime() { return State().smoothDelta; }
float Time::maximumDeltaTime() { return kMaximumDelta; }

void Time::Reset() { State() = TimeState{}; }

void Time::BeginFrame(double unscaledSeconds) {
  auto& s = State();
  s.realtime += std::max(0.0, unscaledSeconds);
  const float dt = std::clamp(static_cast<float>(unscaledSeconds), 0.0f, kMaximumDelta);
  s.frame += 1;
  s.unscaledDelta = dt;
  s.unscaledTime += dt;
  s.delta = dt * s.scale;
  s.time += s.delta;
  s.accumulator += s.delta;
  s.smoothDelta = s.frame == 1 ? s.delta : s.smoothDelta + (s.delta - s.smoothDelta) * 0.2f;
}

bool Time::TakeFixedStep() {
  auto& s = State();
  // A small tolerance so that 0.1 s of frames yields exactly five 0.02 s steps.
  if (s.accumulator + 1e-6f < s.fixedDelta) return false;
  s.accumulator -= s.fixedDelta;
  s.fixedTime += s.fixedDelta;
  return true;
}

void Time::SetInFixedStep(bool inFixedStep) { State().inFixedStep = inFixedStep; }
void Time::MarkLevelLoaded() { State().levelLoadTime = State().time; }

}  // namespace engine
