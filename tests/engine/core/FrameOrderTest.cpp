// The frame order and object lifetime that every system above the engine relies on.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/core/Time.hpp"
#include "engine/testing/Harness.hpp"

using engine::Component;
using engine::Ref;
using engine::SceneObject;

namespace {

// Shared by all recorders of a test, so the order of lines across objects can be compared. It
// outlives the tests, which is why SetUp empties it.
std::vector<std::string> journal;

// Writes each step it gets into the journal as "<label>.<step>".
class Recorder : public Component {
 public:
  std::string label = "r";
  void OnCreate() override { journal.push_back(label + ".create"); }
  void OnEnable() override { journal.push_back(label + ".enable"); }
  void OnStart() override { journal.push_back(label + ".start"); }
  void OnUpdate() override { journal.push_back(label + ".update"); }
  void OnLateUpdate() override { journal.push_back(label + ".late"); }
  void OnPhysicsStep() override { journal.push_back(label + ".physics"); }
  void OnGui() override { journal.push_back(label + ".gui"); }
  void OnDisable() override { journal.push_back(label + ".disable"); }
  void OnDestroy() override { journal.push_back(label + ".destroy"); }
};

// Adds `recorder` (a plain Recorder when null) to `o`, labelled.
Recorder* AddRecorder(SceneObject* o, std::string label,
                      std::shared_ptr<Recorder> recorder = nullptr);

// Adds a Recorder "late" to its object during its first per-frame step.
class Spawner : public Component {
 public:
  void OnUpdate() override {
    // Without the flag a new recorder would be added in each frame.
    if (spawned) return;
    spawned = true;
    AddRecorder(&sceneObject(), "late");
  }
  bool spawned = false;
};

class Counter : public Component {
 public:
  int updates = 0;
  void OnUpdate() override { ++updates; }
};

Recorder* AddRecorder(SceneObject* o, std::string label, std::shared_ptr<Recorder> recorder) {
  // A batch lets the label be set before OnCreate, as a scene file's values are.
  auto& world = engine::World::Current();
  world.BeginBatch();
  auto* r = recorder ? static_cast<Recorder*>(o->AddComponent(std::move(recorder)))
                     : o->AddComponent<Recorder>();
  r->label = std::move(label);
  world.EndBatch();
  return r;
}

// The labels of the journal's lines of `step`, in order.
std::vector<std::string> Labels(const std::string& step) {
  std::vector<std::string> labels;
  for (const auto& line : journal) {
    if (line.ends_with("." + step)) labels.push_back(line.substr(0, line.find('.')));
  }
  return labels;
}

class FrameOrderTest : public ::testing::Test {
 protected:
  void SetUp() override { journal.clear(); }
  engine::testing::Harness harness;
};

TEST_F(FrameOrderTest, StepsRunInFrameOrder) {
  engine::Time::SetFixedDeltaTime(1.0f / 60.0f);  // exactly one physics step per frame
  AddRecorder(SceneObject::Create("a"), "a");
  // The first two lines of the journal come from AddRecorder itself, the other five from this
  // step.
  harness.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"a.create", "a.enable", "a.start", "a.physics",
                                               "a.update", "a.late", "a.gui"}));
}

// The whole documented order, hooks included: a destroy and a scene load asked for in this
// frame's update take effect after the render hooks, the destroy first, and both before the
// end-of-frame hooks.
TEST_F(FrameOrderTest, HooksDestroysAndSceneLoadsRunInTheDocumentedOrder) {
  engine::Time::SetFixedDeltaTime(1.0f / 60.0f);
  auto& hooks = harness.engine().hooks();
  hooks.input.emplace_back([] { journal.push_back("input"); });
  hooks.physics.emplace_back([](float) { journal.push_back("world step"); });
  hooks.guiBegin.emplace_back([] { journal.push_back("gui begin"); });
  hooks.guiEnd.emplace_back([] { journal.push_back("gui end"); });
  hooks.render.emplace_back([] { journal.push_back("render"); });
  hooks.endFrame.emplace_back([] { journal.push_back("end of frame"); });
  // Asks for the destroy and then the load in its update. It logs nothing, so it does not show in
  // the expected list.
  class Loader : public Component {
    void OnUpdate() override {
      engine::Destroy(SceneObject::Find("b"));
      engine::Scenes::LoadScene("second");
    }
  };
  harness.SetScenes({{"first",
                      {},
                      [] {
                        AddRecorder(SceneObject::Create("a"), "a");
                        AddRecorder(SceneObject::Create("b"), "b");
                      }},
                     {"second", {}, [] { journal.push_back("second built"); }}});
  harness.LoadScene(0);
  // This step gets the first scene built and its recorders started. The journal is cleared after
  // it, so the expected list has no create or start lines.
  harness.Step();
  SceneObject::Find("a")->AddComponent<Loader>();
  journal.clear();
  harness.Step();
  // b ends first, through its own destroy; a ends because its scene is replaced, and only then is
  // the second scene built.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"input", "a.physics", "b.physics", "world step", "a.update",
                                      "b.update", "a.late", "b.late", "gui begin", "a.gui", "b.gui",
                                      "gui end", "render", "b.disable", "b.destroy", "a.disable",
                                      "a.destroy", "second built", "end of frame"}));
}

TEST_F(FrameOrderTest, ComponentAddedDuringFrameStartsBeforeItsFirstUpdate) {
  auto* o = SceneObject::Create("spawner");
  o->AddComponent<Spawner>();
  harness.Step();
  // Created at once, but it first runs per-frame steps next frame, after its start step.
  ASSERT_NE(std::find(journal.begin(), journal.end(), "late.create"), journal.end());
  // The start steps of this frame are done when the spawner updates, so the newcomer has to wait
  // for those of the next frame.
  EXPECT_EQ(std::find(journal.begin(), journal.end(), "late.update"), journal.end());
  journal.clear();
  harness.Step();
  auto at = [&](const std::string& s) { return std::find(journal.begin(), journal.end(), s); };
  ASSERT_NE(at("late.start"), journal.end());
  EXPECT_LT(at("late.start"), at("late.update"));
}

// A component added by another's start step is started by the same pass, so it already takes
// part in this frame's per-frame steps.
TEST_F(FrameOrderTest, ComponentAddedDuringAStartStepStartsInTheSamePass) {
  class StartSpawner : public Recorder {
    void OnStart() override {
      // Called first so that "spawner.start" is in the journal before the lines of the added
      // recorder.
      Recorder::OnStart();
      AddRecorder(&sceneObject(), "added");
    }
  };
  auto& world = engine::World::Current();
  world.BeginBatch();
  SceneObject::Create("spawner")->AddComponent<StartSpawner>()->label = "spawner";
  world.EndBatch();
  harness.Step();
  std::vector<std::string> steps;
  for (const auto& line : journal) {
    // Leaves create, enable, start and update, the steps that show whether the newcomer was
    // started before the updates began.
    if (!line.ends_with(".physics") && !line.ends_with(".late") && !line.ends_with(".gui"))
      steps.push_back(line);
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"spawner.create", "spawner.enable", "spawner.start",
                                             "added.create", "added.enable", "added.start",
                                             "spawner.update", "added.update"}));
}

TEST_F(FrameOrderTest, ExecutionOrderThenCreationOrder) {
  class Early : public Recorder {
   public:
    // Set in the constructor, so the order is known before the component joins the world.
    Early() { SetExecutionOrder(-100); }
  };
  AddRecorder(SceneObject::Create("first"), "first");
  AddRecorder(SceneObject::Create("second"), "second");
  auto& world = engine::World::Current();
  world.BeginBatch();
  // Created last but updated first, as -100 comes before the default of the other two, which keep
  // their creation order.
  SceneObject::Create("early")->AddComponent<Early>()->label = "early";
  world.EndBatch();
  harness.Step();
  journal.clear();
  harness.Step();
  std::vector<std::string> updates;
  for (const auto& line : journal) {
    if (line.ends_with(".update")) updates.push_back(line);
  }
  EXPECT_EQ(updates, (std::vector<std::string>{"early.update", "first.update", "second.update"}));
}

TEST_F(FrameOrderTest, DestroyTakesEffectAtEndOfFrame) {
  auto* victim = SceneObject::Create("victim");
  auto* child = SceneObject::Create("child");
  // No one asks for the child to be destroyed; it has to end through its parent.
  child->SetParent(victim);
  AddRecorder(victim, "v");
  AddRecorder(child, "c");
  class Killer : public Component {
   public:
    Ref<SceneObject> target;
    bool sawAliveAfterDestroy = false;
    void OnUpdate() override {
      if (!target) return;
      engine::Destroy(target.get());
      // Read right after the request: the handle must still be filled, as the object lives to the
      // end of the frame.
      sawAliveAfterDestroy = static_cast<bool>(target);
    }
  };
  harness.Step();
  auto* killer = SceneObject::Create("killer")->AddComponent<Killer>();
  killer->target = victim;
  Ref<SceneObject> victimRef(victim), childRef(child);
  journal.clear();
  harness.Step();  // killer starts this frame and destroys in its first update
  EXPECT_TRUE(killer->sawAliveAfterDestroy);
  EXPECT_FALSE(victimRef);
  EXPECT_FALSE(childRef);
  // The victim still got its steps in the frame of the request, then disable and destroy.
  auto at = [&](const std::string& s) { return std::find(journal.begin(), journal.end(), s); };
  EXPECT_NE(at("v.gui"), journal.end());
  EXPECT_LT(at("v.gui"), at("v.destroy"));
  EXPECT_LT(at("v.disable"), at("v.destroy"));
  EXPECT_NE(at("c.destroy"), journal.end());
}

TEST_F(FrameOrderTest, ComponentsChangedByAnOnDestroyEndWithTheirObject) {
  // While an object dies, one component's OnDestroy destroys a sibling at once and adds a new
  // one: each of them ends exactly once, and the next frame meets none of them.
  class Meddler : public Component {
   public:
    Ref<Component> sibling;
    void OnDestroy() override {
      journal.push_back("m.destroy");
      // Ends the sibling inside this call, so its disable and destroy lines follow "m.destroy"
      // directly.
      if (Component* c = sibling.get()) engine::World::Current().DestroyComponentNow(*c);
      // The object is already dying, so this recorder is created and enabled only to be disabled
      // and destroyed with it.
      AddRecorder(&sceneObject(), "added");
    }
  };
  auto* dying = SceneObject::Create("dying");
  auto* meddler = dying->AddComponent<Meddler>();
  meddler->sibling = AddRecorder(dying, "sibling");
  auto* survivor = SceneObject::Create("survivor")->AddComponent<Counter>();
  harness.Step();
  Ref<Component> meddlerRef(meddler), siblingRef(meddler->sibling);
  journal.clear();
  engine::DestroyImmediate(dying);
  harness.Step(2);
  EXPECT_FALSE(meddlerRef);
  EXPECT_FALSE(siblingRef);
  EXPECT_EQ(journal, (std::vector<std::string>{"m.destroy", "sibling.disable", "sibling.destroy",
                                               "added.create", "added.enable", "added.disable",
                                               "added.destroy"}));
  // One update from the first step and two from Step(2): the dying object did not disturb the
  // walk.
  EXPECT_EQ(survivor->updates, 3);
}

// The end of the frame frees what it destroys as it goes: what is left must run as before, in
// creation order, with a component that has not started yet still waiting for its start, while
// an OnDestroy on the way makes an object and asks for another destroy, which the same end of
// the frame carries out.
TEST_F(FrameOrderTest, WhatOutlivesTheFramesDestroysKeepsItsOrderAndItsStart) {
  class Heir : public Recorder {
    void OnDestroy() override {
      Recorder::OnDestroy();
      AddRecorder(SceneObject::Create("heir"), "h");
      engine::Destroy(SceneObject::Find("c"));
    }
  };
  AddRecorder(SceneObject::Create("a"), "a");
  auto* b = SceneObject::Create("b");
  AddRecorder(b, "b", std::make_shared<Heir>());
  auto* child = SceneObject::Create("b's child");
  child->SetParent(b);
  AddRecorder(child, "bc");
  Ref<SceneObject> c(SceneObject::Create("c"));
  AddRecorder(c.get(), "c");
  auto* sleeper = SceneObject::Create("sleeper");
  sleeper->SetActive(false);
  AddRecorder(sleeper, "s");
  harness.Step();
  // One that never started dies too: an inactive object's component waits for its start.
  auto* doomed = SceneObject::Create("doomed");
  doomed->SetActive(false);
  AddRecorder(doomed, "d");
  engine::Destroy(doomed);
  engine::Destroy(b);
  journal.clear();
  harness.Step();
  EXPECT_EQ(Labels("destroy"), (std::vector<std::string>{"bc", "b", "c"}));
  EXPECT_FALSE(c);
  journal.clear();
  harness.Step();
  EXPECT_EQ(Labels("start"), (std::vector<std::string>{"h"}));
  EXPECT_EQ(Labels("update"), (std::vector<std::string>{"a", "h"}));
  sleeper->SetActive(true);
  journal.clear();
  harness.Step();
  EXPECT_EQ(Labels("start"), (std::vector<std::string>{"s"}));
  EXPECT_EQ(Labels("update"), (std::vector<std::string>{"a", "s", "h"}));
}

TEST_F(FrameOrderTest, DelayedDestroyWaitsScaledTime) {
  Ref<SceneObject> o(SceneObject::Create("o"));
  engine::Destroy(o.get(), 0.5f);
  // 0.4 s is short of the 0.5 s delay; the 0.2 s after it makes 0.6 s and passes it.
  harness.StepSeconds(0.4);
  EXPECT_TRUE(o);
  harness.StepSeconds(0.2);
  EXPECT_FALSE(o);
}

TEST_F(FrameOrderTest, InactiveObjectGetsNoStepsAndCreatesOnActivation) {
  auto* o = SceneObject::Create("sleeper");
  // Switched off before the components are added, so their OnCreate has to wait for activation.
  o->SetActive(false);
  auto* counter = o->AddComponent<Counter>();
  AddRecorder(o, "s");
  harness.Step(3);
  EXPECT_EQ(counter->updates, 0);
  EXPECT_TRUE(journal.empty());
  o->SetActive(true);
  // Activation runs create and enable within the call, but start belongs to the next frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"s.create", "s.enable"}));
  harness.Step();
  EXPECT_EQ(counter->updates, 1);
  o->SetActive(false);
  EXPECT_EQ(journal.back(), "s.disable");
}

TEST_F(FrameOrderTest, ParentDeactivationReachesChildren) {
  auto* parent = SceneObject::Create("parent");
  auto* child = SceneObject::Create("child");
  child->SetParent(parent);
  auto* counter = child->AddComponent<Counter>();
  harness.Step();
  parent->SetActive(false);
  // Only the child's own flag stays true. The state in the hierarchy also depends on its
  // ancestors, and it is this one that stops the steps and hides the object from Find.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  harness.Step();
  EXPECT_EQ(counter->updates, 1);
  EXPECT_EQ(SceneObject::Find("child"), nullptr);
}

TEST_F(FrameOrderTest, DisabledComponentSkipsSteps) {
  auto* counter = SceneObject::Create("o")->AddComponent<Counter>();
  harness.Step();
  counter->SetEnabled(false);
  harness.Step(2);
  counter->SetEnabled(true);
  harness.Step();
  // One update before disabling, none in the two frames while disabled, one after: 2.
  EXPECT_EQ(counter->updates, 2);
}

TEST_F(FrameOrderTest, ComponentStoppedEarlierInAWalkIsSkippedByIt) {
  class Stopper : public Component {
   public:
    Ref<Component> disableMe;
    Ref<SceneObject> destroyMe;
    void OnUpdate() override {
      if (auto* c = disableMe.get()) c->SetEnabled(false);
      if (auto* o = destroyMe.get()) engine::DestroyImmediate(o);
    }
  };
  // Created first, so with equal execution order its update runs before those of the two it stops.
  auto* stopper = SceneObject::Create("stopper")->AddComponent<Stopper>();
  auto* disabled = SceneObject::Create("disabled")->AddComponent<Counter>();
  auto* doomedObject = SceneObject::Create("doomed");
  // No pointer to this counter is kept, since the object is destroyed during the walk.
  doomedObject->AddComponent<Counter>();
  harness.Step();  // every one starts and updates once
  stopper->disableMe = disabled;
  stopper->destroyMe = doomedObject;
  harness.Step();
  // Both were stopped before their turn in the same walk: this counter stays at 1, and the
  // destroyed object's component must not be touched any more.
  EXPECT_EQ(disabled->updates, 1);
  EXPECT_EQ(SceneObject::Find("doomed"), nullptr);
  // Otherwise the stopper would disable the counter again before its turn. destroyMe needs no
  // reset, as its handle emptied with the object.
  stopper->disableMe.Reset();
  disabled->SetEnabled(true);
  harness.Step();
  EXPECT_EQ(disabled->updates, 2);
}

TEST_F(FrameOrderTest, ThrowingStepIsLoggedAndOthersRun) {
  // Anything a step throws, a standard exception or not, stays inside the walk.
  class Thrower : public Component {
   public:
    bool standard = true;
    void OnUpdate() override {
      if (standard) throw std::runtime_error("boom");
      throw 42;
    }
  };
  for (const bool standard : {true, false}) {
    auto* thrower = SceneObject::Create("t")->AddComponent<Thrower>();
    thrower->standard = standard;
    // Added after the thrower, so its two updates prove that the walk went on past the thrower in
    // both frames.
    auto* counter = SceneObject::Create("c")->AddComponent<Counter>();
    harness.Step(2);
    EXPECT_EQ(counter->updates, 2) << standard;
    // A standard exception is logged with its what() text, anything else with a fixed message.
    EXPECT_TRUE(harness.LogContains(standard ? "boom" : "unknown exception in a component's step"))
        << standard;
    // The walk's bookkeeping is whole again: a destroy between frames takes effect.
    engine::Destroy(&thrower->sceneObject());
    engine::Destroy(&counter->sceneObject());
    harness.Step();
    EXPECT_EQ(SceneObject::Find("t"), nullptr) << standard;
  }
}

TEST_F(FrameOrderTest, FixedStepsFollowScaledTime) {
  class Physics : public Component {
   public:
    int steps = 0;
    void OnPhysicsStep() override {
      ++steps;
      // Inside a physics step deltaTime gives the fixed step and not the frame's length.
      EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.02f);
    }
  };
  auto* p = SceneObject::Create("p")->AddComponent<Physics>();
  harness.StepSeconds(1.0);
  // 1.0 s / 0.02 s = 50 steps; one more or less is allowed, as frames and fixed steps need not
  // line up exactly.
  EXPECT_NEAR(p->steps, 50, 1);
  engine::Time::SetTimeScale(0);
  // With time scale 0 no game time passes, so no fixed step falls due however many frames run.
  const int before = p->steps;
  harness.StepSeconds(0.5);
  EXPECT_EQ(p->steps, before);
}

TEST_F(FrameOrderTest, NewcomersJoinTheWalkAfterEarlierComponentsOfTheirOrder) {
  class OrderedRecorder : public Recorder {
   public:
    explicit OrderedRecorder(int order) { SetExecutionOrder(order); }
  };
  auto add = [](const std::string& label, int order) {
    AddRecorder(SceneObject::Create(label), label, std::make_shared<OrderedRecorder>(order));
  };
  add("a10", 10);
  add("b0", 0);
  harness.Step();
  for (const auto& [label, order] :
       std::vector<std::pair<std::string, int>>{{"c10", 10}, {"d-5", -5}, {"e0", 0}, {"f20", 20}}) {
    add(label, order);
  }
  harness.Step();
  journal.clear();
  harness.Step();
  EXPECT_EQ(Labels("update"), (std::vector<std::string>{"d-5", "b0", "e0", "a10", "c10", "f20"}));
}

TEST_F(FrameOrderTest, AComponentThatStartsLateTakesItsCreationPlaceInTheWalks) {
  // Made first, on an inactive object, so it starts after one made later is in the walks.
  auto* sleeper = SceneObject::Create("sleeper");
  sleeper->SetActive(false);
  AddRecorder(sleeper, "first");
  AddRecorder(SceneObject::Create("o"), "second");
  harness.Step();
  sleeper->SetActive(true);
  AddRecorder(SceneObject::Create("o"), "third");
  harness.Step();
  journal.clear();
  harness.Step();
  EXPECT_EQ(Labels("update"), (std::vector<std::string>{"first", "second", "third"}));
}

// Only an update step and no start step: started without being read.
class Updater : public Component {
 public:
  std::string label;
  void OnUpdate() override { journal.push_back(label + ".update"); }
};

TEST_F(FrameOrderTest, ComponentsWaitingToStartRunFromWhenTheyAreEnabledInCreationPlace) {
  // Some with a start step, some without; b, d and e wait through start passes that others
  // leave, and start as they are enabled.
  std::vector<Component*> all;
  for (const char* label : {"a", "b", "c", "d", "e", "f"}) {
    auto* o = SceneObject::Create(label);
    if (*label == 'a' || *label == 'd') {
      all.push_back(AddRecorder(o, label));
    } else {
      auto* u = o->AddComponent<Updater>();
      u->label = label;
      all.push_back(u);
    }
  }
  for (const int i : {1, 3, 4}) all[static_cast<std::size_t>(i)]->SetEnabled(false);
  const std::vector<std::pair<std::vector<int>, std::vector<std::string>>> frames{
      {{}, {"a", "c", "f"}}, {{4}, {"a", "c", "e", "f"}}, {{3, 1}, {"a", "b", "c", "d", "e", "f"}}};
  for (const auto& [enable, updated] : frames) {
    for (const int i : enable) all[static_cast<std::size_t>(i)]->SetEnabled(true);
    journal.clear();
    harness.Step();
    EXPECT_EQ(Labels("update"), updated);
  }
  EXPECT_EQ(Labels("start"), (std::vector<std::string>{"d"}));
}

TEST_F(FrameOrderTest, AStartStepStopsComponentsThatStartedBeforeItAndAfterIt) {
  class Stopper : public Component {
   public:
    std::vector<Component*> stop;
    void OnStart() override {
      for (Component* c : stop) c->SetEnabled(false);
    }
  };
  auto* first = SceneObject::Create("first")->AddComponent<Counter>();
  auto* stopper = SceneObject::Create("stopper")->AddComponent<Stopper>();
  auto* last = SceneObject::Create("last")->AddComponent<Counter>();
  stopper->stop = {first, last};
  harness.Step();
  EXPECT_EQ(first->updates, 0);
  EXPECT_EQ(last->updates, 0);
  first->SetEnabled(true);
  last->SetEnabled(true);
  harness.Step(2);
  EXPECT_EQ(first->updates, 2);
  EXPECT_EQ(last->updates, 2);
}

TEST_F(FrameOrderTest, AWalkRunForTheFirstTimeReachesTheComponentsInTheWalksInOrder) {
  // A walk's list is made on its first run: the first pause here is sent from inside the
  // per-frame walk, and the first fixed step comes frames after the components joined.
  class Paused : public Recorder {
   public:
    explicit Paused(int order) { SetExecutionOrder(order); }
    void OnApplicationPause(bool) override { journal.push_back(label + ".pause"); }
  };
  class PauseSender : public Component {
   public:
    bool sent = false;
    void OnUpdate() override {
      if (sent) return;
      sent = true;
      engine::World::Current().SendApplicationPause(true);
    }
  };
  auto add = [](const std::string& label, int order) {
    return AddRecorder(SceneObject::Create(label), label, std::make_shared<Paused>(order));
  };
  harness.backend().SetFrameSeconds(0.008);  // the first fixed step falls in the third frame
  add("b0", 0);
  add("a-5", -5);
  add("off", 0)->SetEnabled(false);
  harness.Step();
  SceneObject::Create("sender")->AddComponent<PauseSender>();
  add("c-5", -5);
  harness.Step();
  const std::vector<std::string> inOrder{"a-5", "c-5", "b0"};
  EXPECT_EQ(Labels("pause"), inOrder);
  EXPECT_TRUE(Labels("physics").empty());
  journal.clear();
  harness.Step();
  EXPECT_EQ(Labels("physics"), inOrder);
}

TEST_F(FrameOrderTest, WalksSkipStepsPerTypeAndKeepTheStepsASubclassAdds) {
  // The walks learn from the base steps that a type lacks a step; that must not silence a
  // subclass that has it, nor the steps the type does have.
  class GuiOnly : public Component {
   public:
    int passes = 0;
    bool paused = false;
    void OnGui() override { ++passes; }
  };
  class GuiAndUpdate : public GuiOnly {
   public:
    int updates = 0;
    void OnUpdate() override { ++updates; }
    void OnApplicationPause(bool pause) override { paused = pause; }
  };
  auto* base = SceneObject::Create("base")->AddComponent<GuiOnly>();
  // Two frames in which the walks can learn that GuiOnly has no update step, before its subclass,
  // which has one, appears.
  harness.Step(2);
  auto* derived = SceneObject::Create("derived")->AddComponent<GuiAndUpdate>();
  auto* later = SceneObject::Create("later")->AddComponent<GuiOnly>();
  harness.Step(3);
  engine::World::Current().SendApplicationPause(true);
  // base has had 2 + 3 = 5 frames, the other two only the last 3.
  EXPECT_EQ(base->passes, 5);
  EXPECT_EQ(later->passes, 3);
  EXPECT_EQ(derived->passes, 3);
  EXPECT_EQ(derived->updates, 3);
  EXPECT_TRUE(derived->paused);
  derived->SetEnabled(false);
  harness.Step();
  derived->SetEnabled(true);
  harness.Step();
  // Off for one frame and on for the next: 3 + 1 = 4 for both steps, so switching off and on again
  // loses neither of them.
  EXPECT_EQ(derived->updates, 4);
  EXPECT_EQ(derived->passes, 4);
}

// Types that declare steps in each way a type can: public, protected or private, inherited from
// the class that declares them, or through a template.
class Stepper : public Component {
 public:
  std::string label;

 protected:
  void Note(const char* step) { journal.push_back(label + "." + step); }
};
class PublicSteps : public Stepper {
 public:
  void OnStart() override { Note("start"); }
  void OnUpdate() override { Note("update"); }
};
class ProtectedSteps : public Stepper {
 protected:
  void OnLateUpdate() override { Note("late"); }
  void OnApplicationPause(bool) override { Note("pause"); }
};
class PrivateSteps : public Stepper {
  void OnPhysicsStep() override { Note("physics"); }
  void OnGui() override { Note("gui"); }
};
class InheritedSteps : public ProtectedSteps {};
template <int K>
class OrderedSteps : public PrivateSteps {
 public:
  OrderedSteps() { SetExecutionOrder(K); }
};

TEST_F(FrameOrderTest, EachComponentGetsTheStepsItsTypeDeclaresHoweverDeclared) {
  // Made for its type, a component knows from its type's declarations which steps it has; made
  // beforehand and handed over, it learns from the base steps. Either way it gets exactly its
  // type's steps, in every frame.
  engine::Time::SetFixedDeltaTime(1.0f / 60.0f);  // exactly one physics step per frame
  struct Case {
    std::string label;
    std::function<Stepper*(SceneObject*)> add;
    std::vector<std::string> steps;  // in journal order over two frames and a pause
  };
  const auto made = []<class T>(std::type_identity<T>) {
    return [](SceneObject* o) -> Stepper* { return o->AddComponent<T>(); };
  };
  const auto handed = []<class T>(std::type_identity<T>) {
    return [](SceneObject* o) {
      return static_cast<Stepper*>(o->AddComponent(std::make_shared<T>()));
    };
  };
  const std::vector<std::string> publicSteps{"start", "update", "update"};
  const std::vector<std::string> protectedSteps{"late", "late", "pause"};
  const std::vector<std::string> privateSteps{"physics", "gui", "physics", "gui"};
  const std::vector<Case> cases{
      {"public", made(std::type_identity<PublicSteps>{}), publicSteps},
      {"handed-public", handed(std::type_identity<PublicSteps>{}), publicSteps},
      {"protected", made(std::type_identity<ProtectedSteps>{}), protectedSteps},
      {"handed-protected", handed(std::type_identity<ProtectedSteps>{}), protectedSteps},
      {"private", made(std::type_identity<PrivateSteps>{}), privateSteps},
      {"handed-private", handed(std::type_identity<PrivateSteps>{}), privateSteps},
      {"inherited", made(std::type_identity<InheritedSteps>{}), protectedSteps},
      {"handed-inherited", handed(std::type_identity<InheritedSteps>{}), protectedSteps},
      {"template", made(std::type_identity<OrderedSteps<5>>{}), privateSteps},
      {"handed-template", handed(std::type_identity<OrderedSteps<5>>{}), privateSteps},
  };
  for (const Case& c : cases) c.add(SceneObject::Create(c.label))->label = c.label;
  harness.Step(2);
  engine::World::Current().SendApplicationPause(true);
  for (const Case& c : cases) {
    std::vector<std::string> steps;
    for (const auto& line : journal) {
      if (line.starts_with(c.label + ".")) steps.push_back(line.substr(c.label.size() + 1));
    }
    EXPECT_EQ(steps, c.steps) << c.label;
  }
}

}  // namespace
