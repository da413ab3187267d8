// Engine paths that must grow linearly with their work, each at 1k, 10k and 100k: a 10 times
// larger input may cost at most about 12 times as much (scripts/bench-ratios.py divides
// neighbouring sizes). Each iteration times only the step under test, in the thread's CPU time
// (manual time): the set-up before it is not counted, nor other work on a busy machine.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BareBulletWorld.hpp"
#include "ThreadClock.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Task.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/testing/Harness.hpp"

namespace {

using Clock = bench::ThreadClock;

// Times one call and records it as the iteration's time.
template <class F>
void TimeOnce(benchmark::State& state, F&& call) {
  const auto start = Clock::now();
  call();
  state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
}

class Counter : public engine::Component {
 public:
  int updates = 0;

 protected:
  void OnUpdate() override { ++updates; }
};

// Components with the execution order K, so that a mixed batch lands all over the walk list.
template <int K>
class Ordered : public Counter {
 public:
  Ordered() { SetExecutionOrder(K); }
};

void AddOrdered(engine::SceneObject& object, int i) {
  switch (i % 5) {
    case 0:
      object.AddComponent<Ordered<40>>();
      break;
    case 1:
      object.AddComponent<Ordered<30>>();
      break;
    case 2:
      object.AddComponent<Ordered<20>>();
      break;
    case 3:
      object.AddComponent<Ordered<10>>();
      break;
    default:
      object.AddComponent<Ordered<0>>();
      break;
  }
}

// No step at all: after their first frame, no walk should visit these.
class Passive : public engine::Component {
 public:
  int value = 0;
};

class Waiter : public engine::Component {
 protected:
  void OnStart() override { StartTask(Wait()); }

 private:
  static engine::Task Wait() { co_await engine::WaitForSeconds(1000); }
};

class LandingCounter : public engine::Component {
 public:
  static inline int landed = 0;

 protected:
  void OnCollisionEnter(const engine::Collision&) override { ++landed; }
};

int Size(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

// Times loading an empty scene over the scene `build` made (and one frame ran in).
template <class Build>
void TimeUnload(benchmark::State& state, Build build) {
  for (auto _ : state) {
    state.PauseTiming();
    engine::testing::Harness harness;
    harness.SetScenes({{"Full", {}, build}, {"Empty", {}, [] {}}});
    harness.LoadScene(0);
    harness.Step();
    state.ResumeTiming();
    TimeOnce(state, [&] { harness.LoadScene(1); });
  }
}

void BM_Scale_UnloadScene(benchmark::State& state) {
  TimeUnload(state, [&] {
    for (int i = 0; i < Size(state); ++i) engine::SceneObject::Create("o")->AddComponent<Counter>();
  });
}

// Children leave their parent one by one, from the front of its list.
void BM_Scale_UnloadChildrenOfOneParent(benchmark::State& state) {
  TimeUnload(state, [&] {
    auto* parent = engine::SceneObject::Create("parent");
    for (int i = 0; i < Size(state); ++i) {
      auto* child = engine::SceneObject::Create("child");
      child->SetParent(parent);
      child->AddComponent<Counter>();
    }
  });
}

void BM_Scale_FirstFrameMixedOrders(benchmark::State& state) {
  for (auto _ : state) {
    engine::testing::Harness harness;
    for (int i = 0; i < Size(state); ++i) AddOrdered(*engine::SceneObject::Create("o"), i);
    TimeOnce(state, [&] { harness.Step(); });
  }
}

// Ball i of n for the landing rows: on a grid two metres apart, 0.1 m above the ground.
btVector3 LandingSpot(int i, int n) {
  const int side = 1 + static_cast<int>(std::sqrt(static_cast<double>(n)));
  return {static_cast<btScalar>(i % side) * 2, 0.6f, static_cast<btScalar>(i / side) * 2};
}

// The landing step in the engine: the whole frame on which the balls land (one fixed step), in
// seconds; negative when they did not all land.
double EngineLanding(int n) {
  engine::testing::Harness harness;
  harness.backend().SetFrameSeconds(0.02);  // one fixed step per frame
  engine::SceneObject::Create("ground")->AddComponent<engine::PlaneCollider>();
  for (int i = 0; i < n; ++i) {
    auto* ball = engine::SceneObject::Create("ball");
    const btVector3 at = LandingSpot(i, n);
    ball->transform().SetPosition({at.x(), at.y(), at.z()});
    ball->AddComponent<engine::SphereCollider>();
    ball->AddComponent<engine::Rigidbody>();
    ball->AddComponent<LandingCounter>();
  }
  LandingCounter::landed = 0;
  harness.Step();  // builds the bodies
  double landing = 0;
  for (int frame = 0; frame < 100 && LandingCounter::landed == 0; ++frame) {
    const auto start = Clock::now();
    harness.Step();
    landing = std::chrono::duration<double>(Clock::now() - start).count();
  }
  return LandingCounter::landed < n ? -1 : landing;
}

// The same landing in Bullet alone, the same way.
double BareLanding(int n) {
  bench::BareBulletWorld bare(n, [&](int i) { return LandingSpot(i, n); });
  double landing = 0;
  for (int step = 0; step < 100 && bare.Touching() == 0; ++step) {
    const auto start = Clock::now();
    bare.Step(0.02f);
    landing = std::chrono::duration<double>(Clock::now() - start).count();
  }
  return bare.Touching() < n ? -1 : landing;
}

void BM_Scale_BodiesLand(benchmark::State& state) {
  for (auto _ : state) {
    const double landing = EngineLanding(Size(state));
    if (landing < 0) state.SkipWithError("the balls did not all land");
    state.SetIterationTime(std::max(landing, 0.0));
  }
}

// How much of the growth is Bullet's own.
void BM_Scale_BodiesLand_Bullet(benchmark::State& state) {
  for (auto _ : state) {
    const double landing = BareLanding(Size(state));
    if (landing < 0) state.SkipWithError("the balls did not all land");
    state.SetIterationTime(std::max(landing, 0.0));
  }
}

// The engine's own part of the landing step: the engine's step minus bare Bullet's step of the
// same scene, one right after the other (counters: both, in ms). A difference of two times is
// noisier than either, so small scenes land several times per iteration.
void BM_Scale_BodiesLand_EngineOwnPart(benchmark::State& state) {
  const int runs = std::max(1, 100000 / Size(state));
  double engineSeconds = 0;
  double bulletSeconds = 0;
  for (auto _ : state) {
    double engine = 0;
    double bullet = 0;
    for (int run = 0; run < runs; ++run) {
      const double engineRun = EngineLanding(Size(state));
      const double bulletRun = BareLanding(Size(state));
      if (engineRun < 0 || bulletRun < 0) state.SkipWithError("the balls did not all land");
      engine += engineRun / runs;
      bullet += bulletRun / runs;
    }
    engineSeconds += engine;
    bulletSeconds += bullet;
    // Noise can make a tiny scene's step dearer in Bullet alone: that is no engine time.
    state.SetIterationTime(std::max(engine - bullet, 1e-9));
  }
  state.counters["engine_ms"] =
      benchmark::Counter(engineSeconds * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["bullet_ms"] =
      benchmark::Counter(bulletSeconds * 1e3, benchmark::Counter::kAvgIterations);
}

void BM_Scale_MainCameraAndRenderers(benchmark::State& state) {
  engine::testing::Harness harness;
  for (int i = 0; i < Size(state); ++i) engine::SceneObject::Create("o")->AddComponent<Counter>();
  for (int i = 0; i < 10; ++i)
    engine::SceneObject::Create("m")->AddComponent<engine::MeshRenderer>();
  auto* camera = engine::SceneObject::Create("Main Camera");
  camera->SetTag(engine::Camera::kMainCameraTag);
  camera->AddComponent<engine::Camera>();
  harness.Step();
  for (auto _ : state) {
    TimeOnce(state, [&] {
      benchmark::DoNotOptimize(engine::Camera::main());
      benchmark::DoNotOptimize(engine::World::Current().Listed<engine::MeshRenderer>());
    });
  }
}

void BM_Scale_StopTasksOfDestroyed(benchmark::State& state) {
  for (auto _ : state) {
    engine::testing::Harness harness;
    std::vector<engine::SceneObject*> objects;
    for (int i = 0; i < Size(state); ++i) {
      objects.push_back(engine::SceneObject::Create("o"));
      objects.back()->AddComponent<Waiter>();
    }
    harness.Step();
    for (auto* o : objects) engine::Destroy(o);
    TimeOnce(state, [&] { harness.Step(); });
  }
}

void BM_Scale_WalksSkipMissingSteps(benchmark::State& state) {
  engine::testing::Harness harness;
  for (int i = 0; i < Size(state); ++i) engine::SceneObject::Create("o")->AddComponent<Passive>();
  // One component with every step, so each walk runs.
  engine::SceneObject::Create("counter")->AddComponent<Counter>();
  harness.Step(2);
  for (auto _ : state) TimeOnce(state, [&] { harness.Step(); });
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_Scale_UnloadScene)->Apply(Sizes);
BENCHMARK(BM_Scale_UnloadChildrenOfOneParent)->Apply(Sizes);
BENCHMARK(BM_Scale_FirstFrameMixedOrders)->Apply(Sizes);
BENCHMARK(BM_Scale_BodiesLand)->Apply(Sizes)->Iterations(1);
BENCHMARK(BM_Scale_BodiesLand_Bullet)->Apply(Sizes)->Iterations(1);
BENCHMARK(BM_Scale_BodiesLand_EngineOwnPart)->Apply(Sizes)->Iterations(3);
BENCHMARK(BM_Scale_MainCameraAndRenderers)->Apply(Sizes);
BENCHMARK(BM_Scale_StopTasksOfDestroyed)->Apply(Sizes);
BENCHMARK(BM_Scale_WalksSkipMissingSteps)->Apply(Sizes);

BENCHMARK_MAIN();
