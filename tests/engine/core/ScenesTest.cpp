// Scene loading: the build list, sync and async loads, survivors and the loaded event.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/testing/Harness.hpp"

using engine::Component;
using engine::Ref;
using engine::SceneObject;
using engine::Scenes;

namespace {

// Runs scene loads through the test harness and checks which objects, components and events exist
// after each frame. The fixture registers two scenes built in code, and tests bring one up with
// harness.LoadScene, request another through Scenes, then call Step, because a requested load
// takes effect only as frames run. Small components record what happens to them: update counts,
// destroy counts or journal entries. The destroy count is static and shared between tests, so
// SetUp clears it before each one.
class Survivor : public Component {
 public:
  int updates = 0;
  int destroyed = 0;
  void OnCreate() override { engine::DontDestroyOnLoad(&sceneObject()); }
  void OnUpdate() override { ++updates; }
};

class Tracked : public Component {
 public:
  // Static, so the count can still be read after the components that raised it are gone.
  static inline int destroys = 0;
  void OnDestroy() override { ++destroys; }
};

class ScenesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tracked::destroys = 0;
    // Position in this list is the build index: "Start" is 0 and "Level" is 1. The file path stays
    // empty because the lambda makes the objects.
    harness.SetScenes({
        {"Start", {}, [] { SceneObject::Create("start-root")->AddComponent<Tracked>(); }},
        {"Level",
         {},
         [] {
           auto* root = SceneObject::Create("level-root");
           SceneObject::Create("level-child")->SetParent(root);
           root->AddComponent<Tracked>();
         }},
    });
  }
  engine::testing::Harness harness;
};

TEST_F(ScenesTest, SyncLoadTakesEffectAtEndOfFrame) {
  harness.LoadScene(0);
  EXPECT_EQ(Scenes::GetActiveScene().name, "Start");
  Scenes::LoadScene(1);
  // The request alone must change nothing; the old root goes only once Step reaches the end of the
  // frame.
  EXPECT_NE(SceneObject::Find("start-root"), nullptr);
  harness.Step();
  EXPECT_EQ(SceneObject::Find("start-root"), nullptr);
  EXPECT_NE(SceneObject::Find("level-root"), nullptr);
  EXPECT_EQ(Scenes::GetActiveScene().buildIndex, 1);
  EXPECT_EQ(Tracked::destroys, 1);
  // level-child has a parent, so level-root is the only root. The assert also guards the [0]
  // below.
  ASSERT_EQ(Scenes::GetRootObjects().size(), 1u);
  EXPECT_EQ(Scenes::GetRootObjects()[0]->name(), "level-root");
}

TEST_F(ScenesTest, AsyncLoadTakesAtLeastOneFrame) {
  harness.LoadScene(0);
  auto operation = Scenes::LoadSceneAsync("Level");
  ASSERT_NE(operation, nullptr);
  EXPECT_TRUE(Scenes::IsLoading());
  // The first frame must leave the old scene active and the operation pending; the second
  // completes it.
  harness.Step();
  EXPECT_TRUE(Scenes::IsLoading());
  EXPECT_FALSE(operation->isDone);
  EXPECT_EQ(Scenes::GetActiveScene().name, "Start");
  harness.Step();
  EXPECT_FALSE(Scenes::IsLoading());
  EXPECT_TRUE(operation->isDone);
  EXPECT_EQ(Scenes::GetActiveScene().name, "Level");
}

TEST_F(ScenesTest, SurvivorKeepsItsStateAcrossTwoLoads) {
  harness.LoadScene(0);
  auto* survivor = SceneObject::Create("keeper")->AddComponent<Survivor>();
  Ref<Survivor> ref(survivor);
  harness.Step(3);
  Scenes::LoadScene(1);
  harness.Step();
  Scenes::LoadScene(0);
  harness.Step();
  ASSERT_TRUE(ref);
  // 3 updates from Step(3), then 1 in each of the two frames that end in a load: 3 + 1 + 1 = 5.
  EXPECT_EQ(ref->updates, 5);
  EXPECT_EQ(Scenes::GetRootObjects().size(), 2u);  // the survivor and the scene's root
}

// An unload frees each object as it passes it: what is left must still run as before, in
// creation order across objects, with a component that never started still waiting for its
// start, and what an OnDestroy meets or makes during the unload must be what it was.
TEST_F(ScenesTest, WhatOutlivesAnUnloadKeepsItsOrderAndItsStart) {
  // Static because the local classes below can't use the function's automatic variables. It
  // outlives the test body, hence the clear.
  static std::vector<std::string> journal;
  journal.clear();
  class Step : public Component {
   public:
    std::string label;
    void OnStart() override { journal.push_back(label + ".start"); }
    void OnUpdate() override { journal.push_back(label); }
  };
  class Witness : public Component {
    void OnDestroy() override {
      // "first" was created before "dying", so the unload has already freed it when this runs and
      // the lookup must find nothing.
      journal.push_back(SceneObject::Find("first") == nullptr ? "first gone" : "first found");
      engine::DontDestroyOnLoad(SceneObject::Create("born"));
    }
  };
  auto add = [](SceneObject* o, const std::string& label) {
    o->AddComponent<Step>()->label = label;
  };
  harness.LoadScene(0);
  auto* first = SceneObject::Create("first");
  first->AddComponent<Tracked>();
  auto* child = SceneObject::Create("first's child");
  child->SetParent(first);
  child->AddComponent<Tracked>();
  auto* a = SceneObject::Create("a");
  auto* b = SceneObject::Create("b");
  auto* sleeper = SceneObject::Create("sleeper");
  for (auto* o : {a, b, sleeper}) engine::DontDestroyOnLoad(o);
  // Deactivated before its Step component is added, so "s" is still waiting for its start when the
  // unload comes.
  sleeper->SetActive(false);
  add(a, "a1");
  add(b, "b1");
  SceneObject::Create("dying")->AddComponent<Witness>();
  // Added after b's component and the Witness, so creation order is a1, b1, a2 and not object by
  // object, and the unload removes a component from the middle of that order.
  add(a, "a2");
  add(sleeper, "s");
  harness.Step();
  // Drops the starts and first updates of a1, b1 and a2, leaving only what the unload and later
  // frames write.
  journal.clear();
  harness.LoadScene(1);
  EXPECT_EQ(Tracked::destroys, 3);  // the scene's root, "first" and its child
  EXPECT_NE(SceneObject::Find("born"), nullptr);
  harness.Step();
  sleeper->SetActive(true);
  harness.Step();
  // The unload writes "first gone", the next frame a1, b1, a2. Once sleeper is active, its start
  // comes before that frame's updates, and "s" updates last, as it was added last.
  EXPECT_EQ(journal, (std::vector<std::string>{"first gone", "a1", "b1", "a2", "s.start", "a1",
                                               "b1", "a2", "s"}));
}

TEST_F(ScenesTest, LoadedEventSeesTheNewScene) {
  harness.LoadScene(0);
  std::vector<std::string> seen;
  auto token =
      Scenes::sceneLoaded().Subscribe([&](const engine::SceneInfo& info, engine::LoadSceneMode) {
        seen.push_back(info.name + ":" + std::to_string(info.buildIndex) + ":" +
                       (SceneObject::Find("level-root") ? "objects" : "empty"));
      });
  Scenes::LoadScene("Level");
  harness.Step();
  // The handler holds a reference to the local "seen", so it must not stay subscribed after the
  // test.
  Scenes::sceneLoaded().Unsubscribe(token);
  EXPECT_EQ(seen, (std::vector<std::string>{"Level:1:objects"}));
}

TEST_F(ScenesTest, UnknownScenesAreLoggedAndIgnored) {
  harness.LoadScene(0);
  Scenes::LoadScene(7);
  Scenes::LoadScene("Nowhere");
  harness.Step();
  EXPECT_EQ(Scenes::GetActiveScene().name, "Start");
  EXPECT_TRUE(harness.LogContains("build index 7"));
  EXPECT_TRUE(harness.LogContains("'Nowhere'"));
  EXPECT_TRUE(Scenes::LoadSceneNow(-1).has_value());
}

// Every failed request is announced, so a runner can treat it as the failure it is; the message
// of a bad file names the file and its fault.
TEST_F(ScenesTest, FailedLoadsAreAnnouncedWithFileAndFault) {
  const auto broken = harness.contentRoot() / "scenes" / "Broken.json";
  std::filesystem::create_directories(broken.parent_path());
  // The temporary stream closes at the end of the statement, so the file is complete before a load
  // reads it.
  std::ofstream(broken) << R"({"objects": [{"name": "A", "scale": [1, 1]}]})";
  auto entries = Scenes::buildList();
  // Appended after "Start" and "Level", so its build index is 2, which the async load below uses.
  entries.push_back({"Broken", broken, {}});
  harness.SetScenes(entries);
  std::vector<std::string> failures;
  Scenes::sceneLoadFailed().Subscribe([&](const std::string& m) { failures.push_back(m); });
  harness.LoadScene(0);
  Scenes::LoadScene("Broken");
  harness.Step();
  Scenes::LoadSceneAsync(2);
  harness.Step(3);
  // No Step follows these two: a request that matches no scene is announced during the call
  // itself.
  Scenes::LoadScene(9);
  Scenes::LoadScene("Nowhere");
  EXPECT_EQ(Scenes::GetActiveScene().name, "Start");
  ASSERT_EQ(failures.size(), 4u);
  // The load by name and the async load by index must give the same message.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(failures[i], "Scene load failed: " + broken.string() +
                               ": object \"A\": \"scale\" must be an array of 3 numbers, got "
                               "array of 2");
  }
  EXPECT_NE(failures[2].find("build index 9"), std::string::npos);
  EXPECT_NE(failures[3].find("'Nowhere'"), std::string::npos);
  EXPECT_TRUE(harness.LogContains("Scene load failed: " + broken.string()));
}

TEST_F(ScenesTest, BuildListFileErrorsAreClear) {
  const auto file = harness.contentRoot() / "build.json";
  struct Case {
    const char* text;
    const char* expected;
  };
  // Each text gets one stage further than the last: unparsable, no "scenes", an entry of the wrong
  // type, an empty name, a bad "file".
  const Case cases[] = {
      {"not json", "not valid JSON"},
      {"[]", "\"scenes\" array"},
      {R"({"scenes": [3]})", "scene 0 must be a name"},
      {R"({"scenes": [""]})", "empty name"},
      {R"({"scenes": [{"name": "A", "file": 5}]})", "\"file\" must be text"},
  };
  for (const auto& c : cases) {
    std::ofstream(file) << c.text;
    auto error = Scenes::LoadBuildList(file);
    ASSERT_TRUE(error.has_value()) << c.text;
    EXPECT_NE(error->find(c.expected), std::string::npos) << *error;
    EXPECT_NE(error->find("build.json"), std::string::npos) << *error;
  }
  std::ofstream(file) << R"({"scenes": ["Menu", {"name": "L1", "file": "levels/one.json"}]})";
  ASSERT_FALSE(Scenes::LoadBuildList(file).has_value());
  ASSERT_EQ(Scenes::sceneCountInBuildSettings(), 2);
  // A bare name maps to scenes/<name>.json under the content root, while an explicit "file" is
  // joined to that root as written.
  EXPECT_EQ(Scenes::buildList()[0].file, harness.contentRoot() / "scenes" / "Menu.json");
  EXPECT_EQ(Scenes::buildList()[1].file, harness.contentRoot() / "levels/one.json");
}

}  // namespace
