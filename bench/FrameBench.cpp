// Cost of the frame loop: an empty frame, and a frame with 1,000 components, reported as
// nanoseconds per component per frame next to a plain loop over the same virtual calls on the
// same components (the engine's overhead; target under 1.5x), and next to the same calls on
// minimal heap objects (how much a component's size costs in cache traffic; information only).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/testing/Harness.hpp"

// The component steps made public, so the baseline can make the same virtual calls directly.
class SteppedComponent : public engine::Component {
 public:
  using Component::OnGui;
  using Component::OnLateUpdate;
  using Component::OnPhysicsStep;
  using Component::OnUpdate;
};

namespace {

constexpr int kComponents = 1000;

// Does a little real work per step so the compiler cannot drop the calls.
class Spinner : public SteppedComponent {
 public:
  float angle = 0;
  void OnPhysicsStep() override { angle += 0.5f; }
  void OnUpdate() override { angle += 1.0f; }
  void OnLateUpdate() override { angle *= 0.999f; }
  void OnGui() override { angle -= 0.25f; }
};

// The same virtual calls on plain objects, with no engine around them.
struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void PhysicsStep() = 0;
  virtual void Update() = 0;
  virtual void LateUpdate() = 0;
  virtual void Gui() = 0;
};
struct PlainSpinner final : PlainBase {
  float angle = 0;
  void PhysicsStep() override { angle += 0.5f; }
  void Update() override { angle += 1.0f; }
  void LateUpdate() override { angle *= 0.999f; }
  void Gui() override { angle -= 0.25f; }
};

void ReportPerComponent(benchmark::State& state) {
  // Inverted rate of (components / 1e9) per iteration = nanoseconds per component.
  state.counters["ns_per_component"] =
      benchmark::Counter(kComponents / 1e9, benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
}

void BM_EmptyFrame(benchmark::State& state) {
  engine::testing::Harness harness;
  harness.Step();
  for (auto _ : state) harness.Step();
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWith1000Components(benchmark::State& state) {
  engine::testing::Harness harness;
  // One physics step per frame, like the plain loop below.
  harness.backend().SetFrameSeconds(0.02);
  for (int i = 0; i < kComponents; ++i)
    engine::SceneObject::Create("spinner")->AddComponent<Spinner>();
  harness.Step();
  for (auto _ : state) harness.Step();
  ReportPerComponent(state);
}
BENCHMARK(BM_FrameWith1000Components);

void BM_PlainVirtualLoop1000(benchmark::State& state) {
  engine::testing::Harness harness;
  std::vector<SteppedComponent*> components;
  for (int i = 0; i < kComponents; ++i) {
    components.push_back(engine::SceneObject::Create("spinner")->AddComponent<Spinner>());
  }
  for (auto _ : state) {
    for (auto* c : components) c->OnPhysicsStep();
    for (auto* c : components) c->OnUpdate();
    for (auto* c : components) c->OnLateUpdate();
    for (auto* c : components) c->OnGui();
    benchmark::ClobberMemory();
  }
  ReportPerComponent(state);
}
BENCHMARK(BM_PlainVirtualLoop1000);

void BM_PlainObjectsLoop1000(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainBase>> objects;
  for (int i = 0; i < kComponents; ++i) objects.push_back(std::make_unique<PlainSpinner>());
  for (auto _ : state) {
    for (auto& o : objects) o->PhysicsStep();
    for (auto& o : objects) o->Update();
    for (auto& o : objects) o->LateUpdate();
    for (auto& o : objects) o->Gui();
    benchmark::ClobberMemory();
  }
  ReportPerComponent(state);
}
BENCHMARK(BM_PlainObjectsLoop1000);

}  // namespace

BENCHMARK_MAIN();
