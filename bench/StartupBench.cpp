// Cost of the framework's start-up: from engine creation to the host's EndInit with the game's
// real configuration files and markers, next to an engine that opens an empty scene. The ratio
// of the two real times is the start-up overhead the framework adds.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "ads/ZQEvents.hpp"
#include "analytics/EventManager.hpp"
#include "config/ZQParseJsonConfig.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/testing/Harness.hpp"
#include "host/CustomQualitySetup.hpp"
#include "host/CustomResourcesManager.hpp"
#include "host/CustomResourcesManagerAssetBundles.hpp"
#include "logging/ZQLoggerConsole.hpp"

namespace {

void ResetSystemStatics() {
  ZQConfigsParser::ZQParseJsonConfig::ResetStatics();
  CustomCode::CustomResourcesManager::ResetStatics();
  CustomCode::CustomResourcesManagerAssetBundles::ResetStatics();
  ZQEvents::ZQEvents::ResetStatics();
  Tallyo::EventManager::ResetStatics();
  CustomQualitySetup::CustomQualitySetup::ResetStatics();
  ZQLogging::ZQLoggerConsole::ResetStatics();
}

engine::testing::HarnessOptions Options() {
  engine::testing::HarnessOptions options;
  options.contentRoot = std::filesystem::path(ARTILLERY_SOURCE_DIR) / "content";
  return options;
}

void BM_StartupToEndInit(benchmark::State& state) {
  for (auto _ : state) {
    ResetSystemStatics();
    engine::testing::Harness harness(Options());
    harness.SetScenes(
        {engine::SceneEntry{"SceneCustomCode",
                            {},
                            [] {
                              engine::SceneObject::Create("CustomResourcesManager")
                                  ->AddComponent<CustomCode::CustomResourcesManager>();
                            }},
         engine::SceneEntry{"Level1", {}, [] {}}});
    harness.LoadScene(0);
    if (!harness.StepUntil([] { return CustomCode::CustomResourcesManager::isInit; }, 100)) {
      state.SkipWithError("start-up did not finish");
      break;
    }
  }
  ResetSystemStatics();
}
BENCHMARK(BM_StartupToEndInit)->Unit(benchmark::kMicrosecond);

void BM_EmptySceneStartup(benchmark::State& state) {
  for (auto _ : state) {
    engine::testing::Harness harness(Options());
    harness.SetScenes(
        {engine::SceneEntry{"Empty", {}, [] { engine::SceneObject::Create("Main Camera"); }}});
    harness.LoadScene(0);
    harness.Step();
  }
}
BENCHMARK(BM_EmptySceneStartup)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
