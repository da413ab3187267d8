// Tasks (coroutines) and calls by name, resumed by the frame loop.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Task.hpp"
#include "engine/core/Time.hpp"
#include "engine/testing/Harness.hpp"

using engine::Component;
using engine::Ref;
using engine::SceneObject;
using engine::Task;

namespace {

// Adds nothing to Component; the tests only need a concrete component that can own tasks.
class Host : public Component {};

// The coroutine holds a reference to the caller's counter, not a copy, so that counter has to
// outlive the last resume.
Task WaitScaled(float seconds, int& done) {
  co_await engine::WaitForSeconds(seconds);
  ++done;
}

Task WaitReal(double seconds, int& done) {
  co_await engine::WaitForRealSeconds(seconds);
  ++done;
}

// Counts before it waits, so the count is 1 as soon as the task starts and grows by one with each
// resume. The loop has no exit: the task lasts until it is stopped or its owner goes.
Task CountFrames(int& frames) {
  for (;;) {
    ++frames;
    co_await engine::NextFrame();
  }
}

class TaskTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so the harness is up before SceneObject::Create
  // makes the host. Keep it first.
  engine::testing::Harness harness;
  Host* host = SceneObject::Create("host")->AddComponent<Host>();
};

TEST_F(TaskTest, ScaledWaitDoesNotResumeWhileTimeScaleIsZero) {
  int done = 0;
  // The 2 s stepped at scale 0 add nothing to the 0.2 s wait. Back at scale 1, 0.1 s is still
  // short of it, and a further 0.15 s brings the total to 0.25 s.
  host->StartTask(WaitScaled(0.2f, done));
  engine::Time::SetTimeScale(0);
  harness.StepSeconds(2.0);
  EXPECT_EQ(done, 0);
  engine::Time::SetTimeScale(1);
  harness.StepSeconds(0.1);
  EXPECT_EQ(done, 0);
  harness.StepSeconds(0.15);
  EXPECT_EQ(done, 1);
}

TEST_F(TaskTest, RealWaitIgnoresTimeScale) {
  int done = 0;
  host->StartTask(WaitReal(0.2, done));
  engine::Time::SetTimeScale(0);
  harness.StepSeconds(0.25);
  EXPECT_EQ(done, 1);
}

TEST_F(TaskTest, RunsAtOnceUntilFirstWaitThenOncePerFrame) {
  int frames = 0;
  host->StartTask(CountFrames(frames));
  // StartTask itself runs the body up to its first co_await, which gives 1 before any frame; three
  // frames then add three.
  EXPECT_EQ(frames, 1);
  harness.Step(3);
  EXPECT_EQ(frames, 4);
}

TEST_F(TaskTest, ZeroWaitStillWaitsForTheNextFrame) {
  int done = 0;
  host->StartTask(WaitScaled(0, done));
  // A wait of 0 still suspends, so the increment must not have run when StartTask returns.
  EXPECT_EQ(done, 0);
  harness.Step();
  EXPECT_EQ(done, 1);
}

TEST_F(TaskTest, OwnedTaskEndsWithItsComponentAndFreesItsFrame) {
  // The guard is a local of the coroutine, so its destructor runs when the coroutine frame is
  // destroyed, even though the body never gets past its wait.
  struct Guard {
    bool* freed;
    ~Guard() { *freed = true; }
  };
  bool freed = false;
  int after = 0;
  // Everything comes in as a parameter because parameters are copied into the coroutine frame,
  // while captures would stay behind in the lambda object.
  auto task = [](bool* freed, int* after) -> Task {
    Guard guard{freed};
    co_await engine::WaitForSeconds(1);
    ++*after;
  };
  host->StartTask(task(&freed, &after));
  harness.Step();
  engine::Destroy(&host->sceneObject());
  harness.Step();
  EXPECT_TRUE(freed);
  // 1.5 s is past the 1 s wait, so a task that had outlived its owner would have raised the
  // counter by now.
  harness.StepSeconds(1.5);
  EXPECT_EQ(after, 0);
}

TEST_F(TaskTest, DestroyingOneOwnerEndsOnlyItsTasks) {
  // Owners are many and tasks come and go: ending one owner's tasks must find exactly those,
  // also after the owner's own short tasks have ended in between.
  int frames[3] = {0, 0, 0};
  int shortDone = 0;
  Host* hosts[3];
  for (int i = 0; i < 3; ++i) {
    hosts[i] = SceneObject::Create("h" + std::to_string(i))->AddComponent<Host>();
    hosts[i]->StartTask(CountFrames(frames[i]));
  }
  // These zero waits are over in the next frame, so only the endless counter of hosts[1] is left
  // to end when that owner is destroyed.
  for (int i = 0; i < 40; ++i) hosts[1]->StartTask(WaitScaled(0, shortDone));
  harness.Step(2);
  EXPECT_EQ(shortDone, 40);
  const engine::TaskId stopped = hosts[2]->StartTask(CountFrames(frames[2]));
  EXPECT_TRUE(hosts[2]->StopTask(stopped));
  EXPECT_FALSE(hosts[2]->StopTask(stopped));
  engine::Destroy(&hosts[1]->sceneObject());
  harness.Step();
  // Read after the frame that follows Destroy, so the test leaves open whether the counter still
  // ran in that frame.
  const int atDestroy = frames[1];
  harness.Step(3);
  EXPECT_EQ(frames[1], atDestroy);
  EXPECT_EQ(frames[0], frames[2] - 1);  // the stopped second counter ran once, at its start
  // One run at the start plus the 2, 1 and 3 frames stepped above gives 7; frames[2] is 8 through
  // the stopped counter's single run.
  EXPECT_EQ(frames[0], 1 + 6);
  EXPECT_EQ(harness.engine().world().tasks().count(), 2u);
}

TEST_F(TaskTest, DestroyedComponentsEndTheirTasksInStartOrder) {
  // Each frame's end is seen by its guard; a guard that starts a task on its dying owner must not
  // keep the round going (that task ends once its owner is seen gone).
  struct Guard {
    std::vector<std::string>* ended;
    std::string name;
    Host* restartOn;
    int* restartDone;
    // Runs while the owner's tasks are being ended, so the StartTask here reaches the owner in the
    // middle of that round.
    ~Guard() {
      ended->push_back(name);
      if (restartOn != nullptr) restartOn->StartTask(WaitScaled(10, *restartDone));
    }
  };
  std::vector<std::string> ended;
  int restartDone = 0;
  auto task = [](std::vector<std::string>* ended, std::string name, Host* restartOn,
                 int* restartDone) -> Task {
    const Guard guard{ended, std::move(name), restartOn, restartDone};
    co_await engine::WaitForSeconds(10);
  };
  Host* hosts[3];
  for (int i = 0; i < 3; ++i) {
    hosts[i] = SceneObject::Create("h" + std::to_string(i))->AddComponent<Host>();
  }
  // Starting in two rounds interleaves the owners: 0a, 1a, 2a, 0b, 1b, 2b. The order expected
  // below therefore cannot come from the overall start order; it needs grouping by owner.
  for (const char round : {'a', 'b'}) {
    for (int i = 0; i < 3; ++i) {
      Host* restartOn = round == 'a' && i == 1 ? hosts[i] : nullptr;
      hosts[i]->StartTask(task(&ended, std::to_string(i) + round, restartOn, &restartDone));
    }
  }
  harness.Step();
  // Destroyed in the order 2, 0, 1, unlike the order of creation, so the result shows that owners
  // go in the order of the Destroy calls and each owner's tasks in start order.
  engine::Destroy(&hosts[2]->sceneObject());
  engine::Destroy(&hosts[0]->sceneObject());
  engine::Destroy(&hosts[1]->sceneObject());
  harness.Step();
  EXPECT_EQ(ended, (std::vector<std::string>{"2a", "2b", "0a", "0b", "1a", "1b"}));
  harness.Step();
  EXPECT_EQ(harness.engine().world().tasks().count(), 0u);
}

TEST_F(TaskTest, EndedTasksAndOwnersLeaveNothingALaterOneIsFoundBy) {
  // A task's place and an owner's list are reused once they are free: what an ended task's id or
  // a done owner named must not reach the newcomer.
  Host* early = SceneObject::Create("early")->AddComponent<Host>();
  int done = 0;
  const engine::TaskId ended = early->StartTask(WaitScaled(0, done));
  harness.Step();
  ASSERT_EQ(done, 1);
  Host* late = SceneObject::Create("late")->AddComponent<Host>();
  int frames = 0;
  const engine::TaskId running = late->StartTask(CountFrames(frames));
  EXPECT_NE(running, ended);
  // The task behind this id is over, so the owner that started it must get false and the running
  // task of the other owner must stay untouched.
  EXPECT_FALSE(early->StopTask(ended));
  early->StopAllTasks();
  engine::Destroy(&early->sceneObject());
  harness.Step(2);
  // One run at the start and two frames; stopping and destroying the early owner cost the newcomer
  // no frame.
  EXPECT_EQ(frames, 3);
  EXPECT_TRUE(late->StopTask(running));
}

TEST_F(TaskTest, NestedTaskResumesItsCaller) {
  std::vector<int> order;
  auto inner = [](std::vector<int>& order) -> Task {
    order.push_back(1);
    co_await engine::NextFrame();
    order.push_back(2);
  };
  auto outer = [inner](std::vector<int>& order) -> Task {
    order.push_back(0);
    co_await inner(order);
    order.push_back(3);
  };
  host->StartTask(outer(order));
  // The inner task also runs at once to its first wait, so 0 and 1 are there before StartTask
  // returns, while 3 has to wait for the inner task to end.
  EXPECT_EQ(order, (std::vector<int>{0, 1}));
  harness.Step(2);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(TaskTest, StopEndsATaskEvenFromInsideItself) {
  int frames = 0;
  const auto id = host->StartTask(CountFrames(frames));
  harness.Step();
  EXPECT_TRUE(host->StopTask(id));
  EXPECT_FALSE(host->StopTask(id));
  harness.Step(3);
  EXPECT_EQ(frames, 2);

  // The id arrives through a pointer because StartTask returns it only after the first run. That
  // run sees 0 and does not use it; the second, in the first frame, reads the real id.
  auto selfStop = [](Host* host, engine::TaskId* id, int* runs) -> Task {
    for (;;) {
      ++*runs;
      // StopTask returns into the body that is being stopped, which goes on to its next co_await
      // and is not resumed from there.
      if (*runs == 2) host->StopTask(*id);
      co_await engine::NextFrame();
    }
  };
  engine::TaskId selfId = 0;
  int runs = 0;
  selfId = host->StartTask(selfStop(host, &selfId, &runs));
  harness.Step(4);
  EXPECT_EQ(runs, 2);
}

TEST_F(TaskTest, ClockWaitsDueInOneFrameResumeInStartOrderWithTheRound) {
  // Waits on the clock alone sleep apart from the frame's round; once due they take their turn
  // in start order again, among the tasks that never left it.
  std::vector<std::string> order;
  bool go = false;
  auto sleeper = [](float seconds, std::string name, std::vector<std::string>* order) -> Task {
    co_await engine::WaitForSeconds(seconds);
    order->push_back(std::move(name));
  };
  auto watcher = [](const bool* go, std::vector<std::string>* order) -> Task {
    co_await engine::WaitUntil([go] { return *go; });
    order->push_back("until");
  };
  host->StartTask(sleeper(0.9f, "late", &order));
  host->StartTask(watcher(&go, &order));
  const engine::TaskId stopped = host->StartTask(sleeper(0.1f, "stopped", &order));
  host->StartTask(sleeper(0.5f, "early", &order));
  harness.Step();
  EXPECT_TRUE(host->StopTask(stopped));
  host->StartTask(sleeper(0.3f, "newcomer", &order));  // in the stopped one's place
  go = true;
  // At scale 100 a frame of 10 ms passes one scaled second, more than the longest wait of 0.9 s.
  // By due time the order would be newcomer, early, late; start order is expected instead.
  engine::Time::SetTimeScale(100);  // every wait is over in the next frame
  harness.Step();
  EXPECT_EQ(order, (std::vector<std::string>{"late", "until", "early", "newcomer"}));
  EXPECT_EQ(harness.engine().world().tasks().count(), 0u);
}

TEST_F(TaskTest, StoppedSleepersLeaveTheClockToTheOthers) {
  // Ten stopped waits outnumber the living ones, so the next frame sweeps them from the queue.
  Host* other = SceneObject::Create("other")->AddComponent<Host>();
  int stopped = 0;
  int done = 0;
  for (int i = 0; i < 10; ++i) other->StartTask(WaitScaled(0.3f, stopped));
  host->StartTask(WaitScaled(1.0f, done));
  harness.Step();
  other->StopAllTasks();
  host->StartTask(WaitScaled(0.2f, done));
  harness.StepSeconds(0.25);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(harness.engine().world().tasks().count(), 1u);
  // The 1 s wait began before the first frame, so 0.25 s and 0.8 s carry it past its end. It must
  // have survived the removal of the ten stopped waits.
  harness.StepSeconds(0.8);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(stopped, 0);
}

TEST_F(TaskTest, WaitUntilChecksOncePerFrame) {
  bool flag = false;
  int done = 0;
  auto task = [](bool* flag, int* done) -> Task {
    co_await engine::WaitUntil([flag] { return *flag; });
    ++*done;
  };
  host->StartTask(task(&flag, &done));
  harness.Step(3);
  EXPECT_EQ(done, 0);
  flag = true;
  harness.Step();
  EXPECT_EQ(done, 1);
}

TEST_F(TaskTest, ThrowingTaskIsLoggedAndEnds) {
  auto task = []() -> Task {
    // Waiting first makes the throw happen in a resume by the frame loop and not inside StartTask.
    co_await engine::NextFrame();
    throw std::runtime_error("task failed");
  };
  host->StartTask(task());
  harness.Step(2);
  EXPECT_TRUE(harness.LogContains("task failed"));
  EXPECT_EQ(engine::World::Current().tasks().count(), 0u);
}

class Caller : public Component {
 public:
  int calls = 0;
  Caller() {
    // The registered function captures this, so it is good only as long as the component stays
    // alive at the same address.
    RegisterMethod("Tick", [this] { ++calls; });
  }
};

TEST_F(TaskTest, InvokesFollowScaledTimeAndCancelByName) {
  auto* caller = host->sceneObject().AddComponent<Caller>();
  caller->Invoke("Tick", 0.5f);
  harness.StepSeconds(0.45);
  EXPECT_EQ(caller->calls, 0);
  harness.StepSeconds(0.1);
  EXPECT_EQ(caller->calls, 1);
  EXPECT_FALSE(caller->IsInvoking("Tick"));

  caller->InvokeRepeating("Tick", 0.1f, 0.2f);
  // The first call is due at 0.1 s and the next ones 0.2 s apart: 0.1, 0.3 and 0.5 fall within
  // 0.55 s, which makes three. The one due at 0.7 is cancelled.
  harness.StepSeconds(0.55);
  EXPECT_EQ(caller->calls, 1 + 3);
  caller->CancelInvoke("Tick");
  harness.StepSeconds(1.0);
  EXPECT_EQ(caller->calls, 4);

  caller->Invoke("Missing", 0);
  EXPECT_TRUE(harness.LogContains("Missing couldn't be called"));
}

TEST_F(TaskTest, AComponentMadeWhereAFreedOneLayAnswersOnlyItsOwnNames) {
  class Tocker : public Component {
   public:
    int calls = 0;
    Tocker() {
      RegisterMethod("Tock", [this] { ++calls; });
    }
  };
  static_assert(sizeof(Tocker) == sizeof(Caller));
  auto* caller = SceneObject::Create("caller")->AddComponent<Caller>();
  // Kept only to compare addresses; it is not read through once the component is gone.
  const void* block = caller;
  engine::Destroy(&caller->sceneObject());
  harness.Step();  // frees it
  auto* tocker = SceneObject::Create("tocker")->AddComponent<Tocker>();
  ASSERT_EQ(static_cast<const void*>(tocker), block) << "the pool hands out the block just freed";
  // SendMessage returns how many receivers took the call. A 1 here would mean that the freed
  // component's names were still tied to this address.
  EXPECT_EQ(tocker->sceneObject().SendMessage("Tick"), 0);
  EXPECT_EQ(tocker->sceneObject().SendMessage("Tock"), 1);
  EXPECT_EQ(tocker->calls, 1);
}

TEST_F(TaskTest, SendMessageReachesRegisteredReceivers) {
  class Receiver : public Component {
   public:
    std::string got;
    Receiver() {
      RegisterMessage("OnNative", [this](const std::string& arg) { got = arg; });
    }
  };
  auto* receiver = host->sceneObject().AddComponent<Receiver>();
  EXPECT_EQ(host->sceneObject().SendMessage("OnNative", "{\"a\":1}"), 1);
  EXPECT_EQ(receiver->got, "{\"a\":1}");
  EXPECT_EQ(host->sceneObject().SendMessage("Unknown"), 0);
}

}  // namespace
