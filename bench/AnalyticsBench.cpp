// The analytics plug-in's costs against plain loops in the same run: one event from the call to
// the Java stand-in of the native plug-in (the manager, the bridge, the JNI call) against the
// same static Java call made directly; replaying 10,000 held-back events at start-up against a
// plain loop of the same 10,000 bridge calls.

#include <benchmark/benchmark.h>

#include "analytics/AndroidBridge.hpp"
#include "analytics/EventManager.hpp"
#include "analytics/NativeBridge.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/platform/Log.hpp"
#include "engine/testing/Harness.hpp"

namespace {

using Tallyo::EventManager;
using Tallyo::NativeBridge;

constexpr int kHeldBack = 10000;
// The stand-in keeps every call it receives; forgetting them now and then keeps memory flat.
constexpr int kCallsBetweenResets = 10000;

engine::java::JavaClass& Generator() {
  static engine::java::JavaClass generator(Tallyo::AndroidBridge::EVENT_GENERATOR_CLASS);
  return generator;
}

void Quiet() {
  engine::Log::SetEchoToStderr(false);
  engine::Log::SetCaptureLimit(0);
}

void BM_AnalyticsEventToJava(benchmark::State& state) {
  engine::testing::Harness harness;
  Quiet();
  EventManager::ResetStatics();
  NativeBridge::UseBridge(NativeBridge::MakeBridge("Android"));
  NativeBridge::StartApp();
  int calls = 0;
  for (auto _ : state) {
    EventManager::ButtonClick("play");
    if (++calls % kCallsBetweenResets == 0) Generator().CallStatic<void>("reset");
  }
  Generator().CallStatic<void>("reset");
  EventManager::ResetStatics();
}

void BM_PlainJavaStaticCall(benchmark::State& state) {
  int calls = 0;
  for (auto _ : state) {
    Generator().CallStatic<void>("generateButtonClickEvent", "play");
    if (++calls % kCallsBetweenResets == 0) Generator().CallStatic<void>("reset");
  }
  Generator().CallStatic<void>("reset");
}

void BM_Replay10000HeldBackEvents(benchmark::State& state) {
  engine::testing::Harness harness;
  Quiet();
  for (auto _ : state) {
    state.PauseTiming();
    EventManager::ResetStatics();  // the logging bridge, debug lines off
    for (int i = 0; i < kHeldBack; ++i) EventManager::LogEvent("level_event");
    auto* object = engine::SceneObject::Create("Tallyo");
    auto* plugin = object->AddComponent<EventManager>();
    state.ResumeTiming();
    plugin->LoadPlugin();
    state.PauseTiming();
    engine::DestroyImmediate(object);
    state.ResumeTiming();
  }
  EventManager::ResetStatics();
}

void BM_PlainLoop10000BridgeCalls(benchmark::State& state) {
  EventManager::ResetStatics();
  const Tallyo::Text name = std::string("level_event");
  for (auto _ : state) {
    for (int i = 0; i < kHeldBack; ++i) NativeBridge::LogEvent(name);
  }
  EventManager::ResetStatics();
}

}  // namespace

BENCHMARK(BM_AnalyticsEventToJava);
BENCHMARK(BM_PlainJavaStaticCall);
BENCHMARK(BM_Replay10000HeldBackEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoop10000BridgeCalls)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
