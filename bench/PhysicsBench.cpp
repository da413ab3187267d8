// The physics part of a frame (one fixed step: transforms synced both ways, the Bullet step,
// new contacts delivered) next to the bare Bullet step of the same bodies in a world set up the
// same way, for 100, 1,000 and 5,000 balls on the ground: while they fall and land, and once
// they sleep. Goal: at most 1.25 times the bare step. Each iteration builds both worlds untimed
// and then steps them in turn, timing every step in the thread's CPU time (manual time), so
// that the ratio comes from steps made side by side rather than from two runs apart.
//
// The shipped levels are too small for a ratio to mean much: for them the whole frame is timed
// and reported as a share of the 16.7 ms budget (counter budget_percent).

#include <benchmark/benchmark.h>

#include <algorithm>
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

/// Both sides of a pair of worlds holding the same bodies, stepped in turn: seconds of CPU time.
struct PairedTimes {
  double engine = 0;
  double bare = 0;
};

template <class Step>
double TimeOne(Step step) {
  const auto start = Clock::now();
  step();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each step of one world is followed by the same step of the other, so a change of the
// machine's load meets both sides alike; which goes first swaps every step, so neither always
// finds the caches just filled with the other's data. Out of line, so that a profiler can be told
// to count only the timed steps.
[[gnu::noinline]] PairedTimes TimeInTurn(bench::BareBulletWorld& bare) {
  PairedTimes times;
  for (int i = 0; i < kTimedSteps; ++i) {
    const auto engine = [&] { times.engine += TimeOne(StepEngine); };
    const auto bareStep = [&] { times.bare += TimeOne([&] { bare.Step(kStep); }); };
    if (i % 2 == 0) {
      engine();
      bareStep();
    } else {
      bareStep();
      engine();
    }
  }
  return times;
}

int Awake(const std::vector<const btCollisionObject*>& bodies) {
  int awake = 0;
  for (const auto* body : bodies) awake += body->getActivationState() != ISLAND_SLEEPING ? 1 : 0;
  return awake;
}

int EngineBallsAwake() {
  std::vector<const btCollisionObject*> balls;
  for (const auto& entry : engine::PhysicsWorld::TryCurrent()->bodies()) {
    if (entry->dynamic()) balls.push_back(entry->body.get());
  }
  return Awake(balls);
}

int BareBallsAwake(const bench::BareBulletWorld& bare) {
  std::vector<const btCollisionObject*> balls;
  for (const auto& body : bare.bodies) {
    if (!body->isStaticObject()) balls.push_back(body.get());
  }
  return Awake(balls);
}

// Time: the engine's steps. Counters: "ratio", the median over the iterations of the engine's
// time over bare Bullet's in the same iteration's steps, and "bare_us", Bullet's time.
void Paired(benchmark::State& state, bool settle) {
  const int n = Balls(state);
  std::vector<double> ratios;
  double bare = 0;
  for (auto _ : state) {
    auto harness = EngineWorld(n);
    bench::BareBulletWorld bareWorld(n, [&](int i) { return BallStart(i, n); });
    if (settle) {
      for (int i = 0; i < kSettleSteps; ++i) {
        StepEngine();
        bareWorld.Step(kStep);
      }
      const int awake = EngineBallsAwake() + BareBallsAwake(bareWorld);
      if (awake > 0) {
        state.SkipWithError((std::to_string(awake) + " balls are still awake").c_str());
        return;
      }
    }
    const PairedTimes times = TimeInTurn(bareWorld);
    state.SetIterationTime(times.engine);
    ratios.push_back(times.engine / times.bare);
    bare += times.bare;
  }
  std::sort(ratios.begin(), ratios.end());
  const std::size_t mid = ratios.size() / 2;
  state.counters["ratio"] =
      ratios.size() % 2 == 1 ? ratios[mid] : (ratios[mid - 1] + ratios[mid]) / 2;
  state.counters["bare_us"] = benchmark::Counter(bare * 1e6, benchmark::Counter::kAvgIterations);
}

void BM_Physics_Moving(benchmark::State& state) { Paired(state, false); }

void BM_Physics_Sleeping(benchmark::State& state) { Paired(state, true); }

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

BENCHMARK(BM_Physics_Moving)->Apply(Sizes);
BENCHMARK(BM_Physics_Sleeping)->Apply(Sizes);
BENCHMARK(BM_Physics_LevelFrame)->DenseRange(1, 5)->Iterations(120)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
