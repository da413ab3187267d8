// Events with identity-based removal, and weak handles.

#include <gtest/gtest.h>

#include "engine/core/Event.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/testing/Harness.hpp"

namespace {

struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void Hear(int n) { log->push_back(name + std::to_string(n)); }
  void Other(int n) { log->push_back(name + "other" + std::to_string(n)); }
};

// A handler is found by object and method together. Removing a's Hear leaves a's Other and b's
// Hear, hence "aother1" and "b1"; a second removal finds nothing and returns false.
TEST(EventTest, RemovalByIdentityRemovesOnlyThatHandler) {
  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"};
  engine::Event<int> event;
  event.Subscribe(&a, &Listener::Hear);
  event.Subscribe(&a, &Listener::Other);
  event.Subscribe(&b, &Listener::Hear);
  EXPECT_TRUE(event.Unsubscribe(&a, &Listener::Hear));
  EXPECT_FALSE(event.Unsubscribe(&a, &Listener::Hear));
  event.Invoke(1);
  EXPECT_EQ(log, (std::vector<std::string>{"aother1", "b1"}));
}

TEST(EventTest, RaiseUsesASnapshot) {
  engine::Event<> event;
  std::vector<int> calls;
  // Declared before the first handler, which captures it by reference and reads the real token
  // only during the raise.
  engine::Event<>::Token second = 0;
  event.Subscribe([&] {
    calls.push_back(1);
    event.Unsubscribe(second);                     // removed before its turn: not called
    event.Subscribe([&] { calls.push_back(9); });  // added during the raise: next time
  });
  second = event.Subscribe([&] { calls.push_back(2); });
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1}));
  calls.clear();
  event.Invoke();
  // The second raise runs the first handler, which adds another 9, and the 9 added by the first
  // raise. The new one waits again, so there is one 9 and not two.
  EXPECT_EQ(calls, (std::vector<int>{1, 9}));
}

TEST(EventTest, SameHandlerTwiceRunsTwiceAndIsRemovedOneAtATime) {
  std::vector<std::string> log;
  Listener a{&log, "a"};
  engine::Event<int> event;
  event.Subscribe(&a, &Listener::Hear);
  event.Subscribe(&a, &Listener::Hear);
  event.Invoke(1);
  event.Unsubscribe(&a, &Listener::Hear);
  event.Invoke(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "a1", "a2"}));
}

TEST(RefTest, EmptiesWhenTargetDiesAndCastsByType) {
  engine::testing::Harness harness;
  class A : public engine::Component {};
  class B : public engine::Component {};
  auto* o = engine::SceneObject::Create("o");
  engine::Ref<engine::Component> ref(o->AddComponent<A>());
  EXPECT_TRUE(engine::RefCast<A>(ref));
  EXPECT_FALSE(engine::RefCast<B>(ref));
  engine::Ref<engine::SceneObject> objectRef(o);
  // Destroy only marks the object: the component's handle stays filled until the step, then
  // empties together with the object's.
  engine::Destroy(o);
  EXPECT_TRUE(ref);
  harness.Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objectRef);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_TRUE(ref == engine::Ref<engine::Component>());
}

}  // namespace
