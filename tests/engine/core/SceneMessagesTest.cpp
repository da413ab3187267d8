// Messages to scene objects by name: queued from any thread, delivered on the main thread at
// the start of the next frame, logged and dropped when nobody can take them.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/SceneMessages.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/testing/Harness.hpp"
#include "support/MessageReceiver.hpp"

using engine::SceneMessages;
using engine::SceneObject;

namespace {

// Also answers "Echo" by sending "Hear" to itself.
class Receiver : public test_support::MessageReceiver {
 protected:
  // The base registers first; "Hear" must be answered by then, since only "Echo" is added here.
  void OnCreate() override {
    MessageReceiver::OnCreate();
    RegisterMessage("Echo", [this](const std::string& argument) {
      // Recorded before the send, so "echo x" comes ahead of the "x" that the queued "Hear" brings
      // later.
      heard.push_back("echo " + argument);
      SceneMessages::Send(name(), "Hear", argument);
    });
  }
};

class SceneMessagesTest : public ::testing::Test {
 protected:
  engine::testing::Harness harness;
  // Declared after the harness because members are built in order and Create needs a running
  // engine.
  Receiver* receiver = SceneObject::Create("Receiver")->AddComponent<Receiver>();
};

TEST_F(SceneMessagesTest, DeliveredInOrderOnTheMainThreadInTheNextFrame) {
  SceneMessages::Send("Receiver", "Hear", "first");
  std::thread other([] { SceneMessages::Send("Receiver", "Hear", "from a thread"); });
  // Joining before the next send fixes the queue order; otherwise the third message could overtake
  // the thread's.
  other.join();
  // An empty argument is still a message: it counts among the three pending and arrives as "".
  SceneMessages::Send("Receiver", "Hear", "");
  EXPECT_TRUE(receiver->heard.empty());
  EXPECT_EQ(SceneMessages::PendingCount(), 3u);

  harness.Step();
  EXPECT_EQ(receiver->heard, (std::vector<std::string>{"first", "from a thread", ""}));
  for (auto id : receiver->threads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(SceneMessages::PendingCount(), 0u);
}

TEST_F(SceneMessagesTest, AMessageSentWhileDeliveringWaitsForTheNextFrame) {
  // Frame one runs "Echo", which queues "Hear"; frame two delivers that, so heard grows by one
  // entry per step.
  SceneMessages::Send("Receiver", "Echo", "x");
  harness.Step();
  EXPECT_EQ(receiver->heard, (std::vector<std::string>{"echo x"}));
  harness.Step();
  EXPECT_EQ(receiver->heard, (std::vector<std::string>{"echo x", "x"}));
}

TEST_F(SceneMessagesTest, UndeliverableMessagesAreLoggedAndDropped) {
  SceneObject::Create("Asleep")->AddComponent<Receiver>();
  // An inactive object is reported just like an absent one.
  SceneObject::Find("Asleep")->SetActive(false);
  struct Case {
    const char* object;
    const char* operation;
    const char* line;
  };
  // The lower-case "hear" shows that operation names are matched by case.
  const Case cases[] = {
      {"Nobody", "Hear", "Message Hear to \"Nobody\" dropped: no such object"},
      {"Asleep", "Hear", "Message Hear to \"Asleep\" dropped: no such object"},
      {"Receiver", "hear", "Message hear to \"Receiver\" dropped: no such operation"},
      {"", "Hear", "Message Hear to \"\" dropped: no such object"},
  };
  for (const auto& c : cases) SceneMessages::Send(c.object, c.operation, "lost");
  // Queued behind four undeliverable messages, so its arrival proves that a drop doesn't end the
  // round.
  SceneMessages::Send("Receiver", "Hear", "kept");
  harness.Step();
  for (const auto& c : cases) EXPECT_TRUE(harness.LogContains(c.line)) << c.line;
  EXPECT_EQ(receiver->heard, (std::vector<std::string>{"kept"}));
  harness.Step();
  EXPECT_EQ(SceneMessages::PendingCount(), 0u);
}

TEST(SceneMessagesEngineTest, ANewEngineStartsWithAnEmptyQueue) {
  {
    // The inner scope destroys the first engine with one message still queued; the second must not
    // inherit it.
    engine::testing::Harness first;
    SceneMessages::Send("Receiver", "Hear", "stale");
  }
  engine::testing::Harness second;
  EXPECT_EQ(SceneMessages::PendingCount(), 0u);
}

}  // namespace
