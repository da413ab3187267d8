// The ads plug-in's two roads to the device, per call: one Android bridge call through JNI to
// the Java stand-in, and one native message delivered to a facade event, each against a plain
// C++ call in the same run. The JVM's start-up time is reported as a counter.

#include <benchmark/benchmark.h>

#include <memory>

#include "ads/Ad.hpp"
#include "ads/AndroidBridge.hpp"
#include "ads/NativeBridge.hpp"
#include "ads/ZQEvents.hpp"
#include "config/ZQParseJsonConfig.hpp"
#include "engine/core/SceneMessages.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/java/JavaClass.hpp"
#include "engine/java/JavaVm.hpp"
#include "engine/testing/Harness.hpp"

namespace {

// Keeps the compiler from folding the baseline away.
[[gnu::noinline]] bool PlainIsReady(int& calls) {
  ++calls;
  benchmark::ClobberMemory();
  return calls % 2 == 0;
}

void BM_PlainCppCall(benchmark::State& state) {
  int calls = 0;
  for (auto _ : state) benchmark::DoNotOptimize(PlainIsReady(calls));
}

void BM_AndroidBridgeCall(benchmark::State& state) {
  engine::java::JavaClass standIn(ZQEvents::AndroidBridge::JAVA_CLASS);
  standIn.CallStatic("setRecording", false);  // no call log growing with the iterations
  ZQEvents::AndroidBridge bridge;
  for (auto _ : state) benchmark::DoNotOptimize(bridge.IsInterstitialReady());
  standIn.CallStatic("setRecording", true);
  state.counters["jvm_startup_s"] = engine::java::JavaVm::startupSeconds();
}

void BM_FacadeEventRaisedDirectly(benchmark::State& state) {
  int raised = 0;
  const auto token = ZQEvents::Ad::Interstitial::Ready.Subscribe([&] { ++raised; });
  for (auto _ : state) ZQEvents::Ad::Interstitial::OnReadyEvent();
  ZQEvents::Ad::Interstitial::Ready.Unsubscribe(token);
  benchmark::DoNotOptimize(raised);
}

// Messages are delivered by one frame per 100, whose own cost is shared among them.
void BM_NativeMessageToFacadeEvent(benchmark::State& state) {
  constexpr int kBatch = 100;
  engine::testing::Harness harness;
  ZQConfigsParser::ZQParseJsonConfig::ResetStatics();
  ZQEvents::ZQEvents::ResetStatics();
  auto* plugin = engine::SceneObject::Create("ZQEvents")->AddComponent<ZQEvents::ZQEvents>();
  benchmark::DoNotOptimize(plugin);
  int raised = 0;
  const auto token = ZQEvents::Ad::Interstitial::Ready.Subscribe([&] { ++raised; });
  const std::string message = R"({"bannerType":"interstitial","event":"ready"})";
  int pending = 0;
  for (auto _ : state) {
    engine::SceneMessages::Send("ZQEvents", "onAdEvent", message);
    if (++pending == kBatch) {
      harness.Step();
      pending = 0;
    }
  }
  harness.Step();
  ZQEvents::Ad::Interstitial::Ready.Unsubscribe(token);
  if (raised != static_cast<int>(state.iterations())) state.SkipWithError("a message was lost");
}

void BM_JvmStartup(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(&engine::java::JavaVm::Env());  // once per process
  state.counters["jvm_startup_s"] = engine::java::JavaVm::startupSeconds();
}

}  // namespace

BENCHMARK(BM_JvmStartup)->Iterations(1);
BENCHMARK(BM_PlainCppCall);
BENCHMARK(BM_AndroidBridgeCall);
BENCHMARK(BM_FacadeEventRaisedDirectly);
BENCHMARK(BM_NativeMessageToFacadeEvent);
BENCHMARK_MAIN();
