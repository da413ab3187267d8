// The physics part of a frame (one fixed step: transforms synced both ways, the Bullet step,
// new contacts delivered) next to the bare Bullet step of the same bodies in a world set up the
// same way, for 100, 1,000 and 5,000 balls on the ground: while they fall and land, and once
// they sleep. Goal: at most 1.25 times the bare step. Each iteration builds the scene untimed
// and then times a run of steps in the thread's CPU time (manual time).
//
// The shipped levels are too small for a ratio to mean much: for them the whole frame is timed
// and reported as a share of the 16.7 ms budget (counter budget_percent).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BareBulletWorld.hpp"
#include "ThreadClock.hpp"
#include "app/RegisterComponents.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/testing/Harness.hpp"

namespace {

using Clock = bench::ThreadClock;

constexpr float kStep = 0.02f;
constexpr int kTimedSteps = 25;
// Long enough for every ball to land and fall asleep (two seconds below the thresholds).
constexpr int kSettleSteps = 400;

int Balls(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

// Ball i of n: on a grid two metres apart, dropped from a little above the ground.
btVector3 BallStart(int i, int n) {
  const int side = 1 + static_cast<int>(std::sqrt(static_cast<double>(n)));
  return {static_cast<btScalar>(i % side) * 2, 0.5f + 0.3f * static_cast<btScalar>(i % 3),
          static_cast<btScalar>(i / side) * 2};
}

template <class Step>
double TimeSteps(Step step) {
  const auto start = Clock::now();
  for (int i = 0; i < kTimedSteps; ++i) step();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::unique_ptr<engine::testing::Harness> EngineWorld(int n) {
  auto harness = std::make_unique<engine::testing::Harness>();
  engine::SceneObject::Create("ground")->AddComponent<engine::PlaneCollider>();
  for (int i = 0; i < n; ++i) {
    auto* ball = engine::SceneObject::Create("ball");
    const btVector3 at = BallStart(i, n);
    ball->transform().SetPosition({at.x(), at.y(), at.z()});
    ball->AddComponent<engine::SphereCollider>();
    ball->AddComponent<engine::Rigidbody>();
  }
  engine::PhysicsWorld::TryCurrent()->Flush();
  return harness;
}

void StepEngine() { engine::PhysicsWorld::TryCurrent()->Step(kStep); }

void BM_Physics_Moving_Engine(benchmark::State& state) {
  for (auto _ : state) {
    auto harness = EngineWorld(Balls(state));
    state.SetIterationTime(TimeSteps(StepEngine));
  }
}

void BM_Physics_Moving_Bullet(benchmark::State& state) {
  for (auto _ : state) {
    bench::BareBulletWorld bare(Balls(state), [&](int i) { return BallStart(i, Balls(state)); });
    state.SetIterationTime(TimeSteps([&] { bare.Step(kStep); }));
  }
}

int Awake(const std::vector<const btCollisionObject*>& bodies) {
  int awake = 0;
  for (const auto* body : bodies) awake += body->getActivationState() != ISLAND_SLEEPING ? 1 : 0;
  return awake;
}

void BM_Physics_Sleeping_Engine(benchmark::State& state) {
  for (auto _ : state) {
    auto harness = EngineWorld(Balls(state));
    for (int i = 0; i < kSettleSteps; ++i) StepEngine();
    std::vector<const btCollisionObject*> balls;
    for (const auto& entry : engine::PhysicsWorld::TryCurrent()->bodies()) {
      if (entry->dynamic()) balls.push_back(entry->body.get());
    }
    if (Awake(balls) > 0) {
      state.SkipWithError((std::to_string(Awake(balls)) + " balls are still awake").c_str());
      return;
    }
    state.SetIterationTime(TimeSteps(StepEngine));
  }
}

void BM_Physics_Sleeping_Bullet(benchmark::State& state) {
  for (auto _ : state) {
    bench::BareBulletWorld bare(Balls(state), [&](int i) { return BallStart(i, Balls(state)); });
    for (int i = 0; i < kSettleSteps; ++i) bare.Step(kStep);
    std::vector<const btCollisionObject*> balls;
    for (const auto& body : bare.bodies) {
      if (!body->isStaticObject()) balls.push_back(body.get());
    }
    if (Awake(balls) > 0) {
      state.SkipWithError((std::to_string(Awake(balls)) + " balls are still awake").c_str());
      return;
    }
    state.SetIterationTime(TimeSteps([&] { bare.Step(kStep); }));
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(100)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

// Each shipped level, headless, for two seconds after it loaded: the whole frame's cost.
void BM_Physics_LevelFrame(benchmark::State& state) {
  app::RegisterComponents();
  engine::testing::HarnessOptions options;
  options.contentRoot = std::filesystem::path(ARTILLERY_SOURCE_DIR) / "content";
  options.loadBuildList = true;
  options.extraResourceRoots = {std::filesystem::path(ARTILLERY_GENERATED_DIR) / "Resources"};
  engine::testing::Harness harness(options);
  harness.LoadScene(static_cast<int>(state.range(0)));
  harness.Step(10);
  const auto start = Clock::now();
  for (auto _ : state) harness.Step();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  state.counters["budget_percent"] =
      100.0 * seconds / static_cast<double>(state.iterations()) * 60.0;
}

}  // namespace

BENCHMARK(BM_Physics_Moving_Engine)->Apply(Sizes);
BENCHMARK(BM_Physics_Moving_Bullet)->Apply(Sizes);
BENCHMARK(BM_Physics_Sleeping_Engine)->Apply(Sizes);
BENCHMARK(BM_Physics_Sleeping_Bullet)->Apply(Sizes);
BENCHMARK(BM_Physics_LevelFrame)->DenseRange(1, 5)->Iterations(120)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
