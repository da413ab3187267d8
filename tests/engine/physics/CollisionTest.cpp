#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "PhysicsFixture.hpp"
#include "engine/core/ComponentRegistry.hpp"
#include "engine/physics/Collision.hpp"

namespace engine {
namespace {

// Records every collision-enter its object receives.
class CollisionLog : public Component {
 public:
  struct Entry {
    std::string other;
    std::string otherCollider;
    Vector3 relativeVelocity;
    std::size_t contacts;
    Vector3 normal;
  };
  std::vector<Entry> entries;

 protected:
  void OnCollisionEnter(const Collision& c) override {
    entries.push_back({c.gameObject ? c.gameObject->name() : "",
                       c.collider ? c.collider->typeName() : "", c.relativeVelocity,
                       c.contacts.size(), c.contacts.empty() ? Vector3{} : c.contacts[0].normal});
  }
};

TEST_F(PhysicsTest, CollisionEnterReachesBothObjectsOncePerNewContact) {
  ComponentRegistry::Register<CollisionLog>("CollisionLog");
  SceneObject* ground = Ground();
  auto* groundLog = ground->AddComponent<CollisionLog>();
  SceneObject* ball = Ball("Ball", {0, 5.5f, 0});
  auto* ballLog = ball->AddComponent<CollisionLog>();
  // A free fall of 5 m: about 9.9 m/s at the impact.
  ASSERT_TRUE(harness.StepUntil([&] { return !ballLog->entries.empty(); }, 200));
  ASSERT_EQ(ballLog->entries.size(), 1u);
  ASSERT_EQ(groundLog->entries.size(), 1u);
  const auto& hit = ballLog->entries[0];
  EXPECT_EQ(hit.other, "Ground");
  EXPECT_EQ(hit.otherCollider, "PlaneCollider");
  EXPECT_NEAR(hit.relativeVelocity.y, 9.9f, 0.4f) << "the ground comes up at the ball";
  EXPECT_NEAR(hit.relativeVelocity.x, 0, 1e-3f);
  EXPECT_GE(hit.contacts, 1u);
  EXPECT_NEAR(hit.normal.y, 1, 1e-3f) << "from the ground towards the ball";
  EXPECT_EQ(groundLog->entries[0].other, "Ball");
  EXPECT_NEAR(groundLog->entries[0].relativeVelocity.y, -hit.relativeVelocity.y, 1e-5f);
  EXPECT_NEAR(groundLog->entries[0].normal.y, -1, 1e-3f);

  harness.Step(100);
  EXPECT_EQ(ballLog->entries.size(), 1u) << "resting on the ground is no new contact";

  // Lifted clear and dropped again: a new contact.
  ball->transform().SetPosition({0, 2, 0});
  ball->GetComponent<Rigidbody>()->SetVelocity(Vector3::zero());
  ASSERT_TRUE(harness.StepUntil([&] { return ballLog->entries.size() == 2; }, 200));
  EXPECT_EQ(groundLog->entries.size(), 2u);
  EXPECT_NEAR(ballLog->entries[1].relativeVelocity.magnitude(), std::sqrt(2 * 9.81f * 1.5f), 0.4f);
}

// Receivers that declare the collision step in each way a type can: public, protected or
// private, inherited from the class that declares it, or through a template.
class Hits : public Component {
 public:
  int count = 0;
};
class PublicHit : public Hits {
 public:
  void OnCollisionEnter(const Collision&) override { ++count; }
};
class ProtectedHit : public Hits {
 protected:
  void OnCollisionEnter(const Collision&) override { ++count; }
};
class PrivateHit : public Hits {
  void OnCollisionEnter(const Collision&) override { ++count; }
};
class InheritedHit : public ProtectedHit {};
template <int K>
class OrderedHit : public PrivateHit {
 public:
  OrderedHit() { SetExecutionOrder(K); }
};

TEST_F(PhysicsTest, CollisionEnterReachesEveryTypeThatDeclaresItHoweverDeclared) {
  // Made for its type, a component is told of collisions when its type declares the step; the
  // ball's collider and rigid body, which do not, sit between the receivers.
  const auto made = []<class T>(std::type_identity<T>) {
    return [](SceneObject* o) -> Hits* { return o->AddComponent<T>(); };
  };
  const auto handed = []<class T>(std::type_identity<T>) {
    return
        [](SceneObject* o) { return static_cast<Hits*>(o->AddComponent(std::make_shared<T>())); };
  };
  const std::vector<std::function<Hits*(SceneObject*)>> adds{
      made(std::type_identity<PublicHit>{}),     handed(std::type_identity<PublicHit>{}),
      made(std::type_identity<ProtectedHit>{}),  handed(std::type_identity<ProtectedHit>{}),
      made(std::type_identity<PrivateHit>{}),    handed(std::type_identity<PrivateHit>{}),
      made(std::type_identity<InheritedHit>{}),  handed(std::type_identity<InheritedHit>{}),
      made(std::type_identity<OrderedHit<5>>{}), handed(std::type_identity<OrderedHit<5>>{}),
  };
  Ground();
  SceneObject* ball = SceneObject::Create("Ball");
  ball->transform().SetPosition({0, 1, 0});
  std::vector<Hits*> hits;
  for (std::size_t i = 0; i < adds.size(); ++i) {
    hits.push_back(adds[i](ball));
    if (i == 3) ball->AddComponent<SphereCollider>();
    if (i == 6) ball->AddComponent<Rigidbody>();
  }
  ASSERT_TRUE(harness.StepUntil([&] { return hits.front()->count > 0; }, 200));
  for (std::size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(hits[i]->count, 1) << "receiver " << i;
}

TEST_F(PhysicsTest, ManyRestingContactsFireOnceAndAgainAfterTheyParted) {
  // Enough pairs that the record of past contacts is pruned while they are apart; one ball
  // rests under a parent object that is moved instead of the ball itself.
  Ground();
  std::vector<CollisionLog*> logs;
  for (int i = 0; i < 80; ++i) {
    SceneObject* ball =
        Ball("Ball", {static_cast<float>(i % 10) * 2, 0.6f, static_cast<float>(i / 10) * 2});
    logs.push_back(ball->AddComponent<CollisionLog>());
  }
  SceneObject* holder = SceneObject::Create("Holder");
  holder->transform().SetPosition({-10, 0, 0});
  SceneObject* child = Ball("Child", {-10, 0.6f, 0});
  child->SetParent(holder);
  logs.push_back(child->AddComponent<CollisionLog>());
  harness.Step(200);  // landed and asleep
  for (auto* log : logs) ASSERT_EQ(log->entries.size(), 1u) << log->name();
  EXPECT_TRUE(child->GetComponent<Rigidbody>()->IsSleeping());

  for (std::size_t i = 0; i + 1 < logs.size(); ++i) {
    Transform& t = logs[i]->transform();
    t.SetPosition(t.position() + Vector3{0, 2, 0});
  }
  holder->transform().SetPosition({-10, 2, 0});
  harness.Step(200);
  for (auto* log : logs) EXPECT_EQ(log->entries.size(), 2u) << log->name();
  EXPECT_NEAR(child->transform().position().y, 0.5f, 0.05f) << "fell back to the ground";
}

TEST_F(PhysicsTest, ABodyRebuiltOrSetAsideWhileRestingTouchesAnewOnlyAfterAStepApart) {
  Ground();
  SceneObject* ball = Ball("Ball", {0, 0.6f, 0});
  auto* log = ball->AddComponent<CollisionLog>();
  harness.Step(150);
  ASSERT_EQ(log->entries.size(), 1u);

  // A second collider rebuilds the body between two steps: its contact goes on.
  ball->AddComponent<SphereCollider>()->SetRadius(0.4f);
  harness.Step(5);
  EXPECT_EQ(log->entries.size(), 1u);

  // Out of the world for one step and back: touching again is a new contact.
  for (Collider* c : ball->GetComponents<Collider>()) c->SetEnabled(false);
  ball->GetComponent<Rigidbody>()->SetEnabled(false);
  harness.Step();
  for (Collider* c : ball->GetComponents<Collider>()) c->SetEnabled(true);
  ball->GetComponent<Rigidbody>()->SetEnabled(true);
  harness.Step(5);
  EXPECT_EQ(log->entries.size(), 2u);
}

TEST_F(PhysicsTest, ASleepingBodyHitFromAboveMeetsTheFullSpeedOfTheImpact) {
  Ground();
  SceneObject* lower = Box("Lower", {0, 0.5f, 0});
  harness.Step(200);
  ASSERT_TRUE(lower->GetComponent<Rigidbody>()->IsSleeping());
  auto* lowerLog = lower->AddComponent<CollisionLog>();
  SceneObject* upper = Ball("Upper", {0, 6, 0});
  auto* upperLog = upper->AddComponent<CollisionLog>();
  ASSERT_TRUE(harness.StepUntil([&] { return !upperLog->entries.empty(); }, 200));
  ASSERT_EQ(lowerLog->entries.size(), 1u);
  // About 4.5 m of free fall: some 9.4 m/s, all of it the falling ball's.
  EXPECT_NEAR(upperLog->entries[0].relativeVelocity.y, 9.4f, 0.4f);
  EXPECT_NEAR(lowerLog->entries[0].relativeVelocity.y, -9.4f, 0.4f);
  EXPECT_EQ(lowerLog->entries[0].other, "Upper");
}

TEST_F(PhysicsTest, CollisionEnterNamesTheColliderOfACompoundBody) {
  SceneObject* wall = SceneObject::Create("Wall");
  wall->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
  auto* upper = wall->AddComponent<SphereCollider>();
  upper->SetCenter({0, 3, 0});
  SceneObject* ball = Ball("Ball", {0, 6, 0});
  auto* log = ball->AddComponent<CollisionLog>();
  ASSERT_TRUE(harness.StepUntil([&] { return !log->entries.empty(); }, 200));
  EXPECT_EQ(log->entries[0].other, "Wall");
  EXPECT_EQ(log->entries[0].otherCollider, "SphereCollider");
}

// Each sphere of a dumbbell meets the ground in its own manifold, in the same step as the other
// dumbbells: one collision per side, holding the points of both spheres.
TEST_F(PhysicsTest, ACompoundBodyLandingOnTwoCollidersAtOnceGetsOneCollisionWithAllPoints) {
  struct Points : Component {
    std::vector<std::vector<std::pair<const Collider*, const Collider*>>> hits;  // (this, other)
    void OnCollisionEnter(const Collision& c) override {
      auto& hit = hits.emplace_back();
      for (const ContactPoint& p : c.contacts)
        hit.emplace_back(p.thisCollider.get(), p.otherCollider.get());
    }
  };
  SceneObject* ground = Ground();
  const Collider* plane = ground->GetComponent<PlaneCollider>();
  auto* groundPoints = ground->AddComponent<Points>();
  std::vector<SceneObject*> dumbbells;
  for (int i = 0; i < 5; ++i) {
    SceneObject* dumbbell = SceneObject::Create("Dumbbell");
    dumbbell->transform().SetPosition({0, 0.6f, 4.0f * static_cast<float>(i)});
    dumbbell->AddComponent<SphereCollider>()->SetCenter({-1, 0, 0});
    dumbbell->AddComponent<SphereCollider>()->SetCenter({1, 0, 0});
    dumbbell->AddComponent<Rigidbody>();
    dumbbell->AddComponent<Points>();
    dumbbells.push_back(dumbbell);
  }

  ASSERT_TRUE(harness.StepUntil([&] { return !groundPoints->hits.empty(); }, 100));
  ASSERT_EQ(groundPoints->hits.size(), dumbbells.size()) << "all landed in the same step";
  for (SceneObject* dumbbell : dumbbells) {
    const auto& hits = dumbbell->GetComponent<Points>()->hits;
    ASSERT_EQ(hits.size(), 1u);
    std::vector<const Collider*> mine;
    for (const auto& [self, other] : hits[0]) {
      mine.push_back(self);
      EXPECT_EQ(other, plane);
    }
    for (const Collider* sphere : dumbbell->GetComponents<SphereCollider>())
      EXPECT_NE(std::find(mine.begin(), mine.end(), sphere), mine.end()) << "each sphere's point";
  }
  for (const auto& hit : groundPoints->hits) {
    EXPECT_EQ(hit.size(), 2u) << "both spheres' points, seen from the ground";
    for (const auto& [self, other] : hit) EXPECT_EQ(self, plane);
  }
  harness.Step(20);
  EXPECT_EQ(groundPoints->hits.size(), dumbbells.size()) << "resting is no new contact";
}

TEST_F(PhysicsTest, ACollisionCallbackMayDestroyAndCreateBodies) {
  // What a grenade does: explode on the first contact, push what is near, go away.
  class Grenade : public Component {
   protected:
    void OnCollisionEnter(const Collision&) override {
      const Vector3 at = transform().position();
      for (Collider* c : Physics::OverlapSphere(at, 5)) {
        if (Rigidbody* rb = c->attachedRigidbody(); rb && rb != GetComponent<Rigidbody>()) {
          rb->AddExplosionForce(500, at, 5);
        }
      }
      SceneObject* debris = SceneObject::Create("Debris");
      debris->transform().SetPosition(at + Vector3{0, 2, 0});
      debris->AddComponent<SphereCollider>();
      debris->AddComponent<Rigidbody>();
      Destroy(&sceneObject());
    }
  };
  Ground();
  SceneObject* target = Box("Target", {1.5f, 0.5f, 0});
  SceneObject* grenade = Ball("Grenade", {0, 3, 0}, 0.2f);
  grenade->AddComponent<Grenade>();
  Ref<SceneObject> handle(grenade);
  ASSERT_TRUE(harness.StepUntil([&] { return !handle; }, 200));
  harness.Step();
  EXPECT_GT(target->GetComponent<Rigidbody>()->velocity().x, 0.5f);
  ASSERT_NE(SceneObject::Find("Debris"), nullptr);
  EXPECT_EQ(Physics::bodyCount(), 3);  // ground, target, debris
}

// Two balls land in the same step, and the first one told changes the other and makes the world
// rebuild or drop it at once (a query flushes it): the other's contact, still to be sent, tells
// of the bodies as they were when the step ended.
class ChangedWhileToldTest : public PhysicsTest {
 protected:
  enum class Change { kRebuild, kDestroy };
  struct Told {
    std::string self, other, otherCollider;
  };
  struct Meddler : Component {
    static inline bool acted = false;
    static inline Change change = Change::kRebuild;
    static inline SceneObject* victim = nullptr;
    SceneObject* otherBall = nullptr;
    std::vector<Told> told;
    void OnCollisionEnter(const Collision& c) override {
      const Ref<Collider>& self = c.contacts[0].thisCollider;
      told.push_back({self ? self->typeName() : "", c.gameObject ? c.gameObject->name() : "",
                      c.collider ? c.collider->typeName() : ""});
      if (acted || otherBall == nullptr) return;
      acted = true;
      victim = otherBall;
      if (change == Change::kRebuild) {
        victim->GetComponent<SphereCollider>()->SetEnabled(false);
        victim->AddComponent<BoxCollider>();
      } else {
        DestroyImmediate(victim);
      }
      EXPECT_EQ(Physics::bodyCount(), change == Change::kRebuild ? 3 : 2);
    }
  };

  // The ground's record of each landing, once both balls landed and one changed the other.
  std::vector<Told> LandTwo(Change change) {
    Meddler::acted = false;
    Meddler::change = change;
    Meddler::victim = nullptr;
    auto* ground = Ground()->AddComponent<Meddler>();
    SceneObject* left = Ball("Left", {-2, 0.6f, 0});
    SceneObject* right = Ball("Right", {2, 0.6f, 0});
    left->AddComponent<Meddler>()->otherBall = right;
    right->AddComponent<Meddler>()->otherBall = left;
    victimName = "";
    if (!harness.StepUntil([&] { return Meddler::acted; }, 100)) return {};
    victimName = Meddler::victim == left ? "Left" : "Right";
    return ground->told;
  }

  std::string victimName;
};

TEST_F(ChangedWhileToldTest, ARebuiltBodyIsToldOfWithTheColliderItLandedOn) {
  const std::vector<Told> ground = LandTwo(Change::kRebuild);
  ASSERT_EQ(ground.size(), 2u) << "both landed in the same step";
  const auto victim = std::find_if(ground.begin(), ground.end(),
                                   [&](const Told& t) { return t.other == victimName; });
  ASSERT_NE(victim, ground.end());
  EXPECT_EQ(victim->otherCollider, "SphereCollider");
  const auto& told = Meddler::victim->GetComponent<Meddler>()->told;
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].self, "SphereCollider");
  EXPECT_EQ(told[0].other, "Ground");
}

TEST_F(ChangedWhileToldTest, ABodyDestroyedBeforeItsTurnIsToldOfAsGone) {
  const std::vector<Told> ground = LandTwo(Change::kDestroy);
  ASSERT_EQ(ground.size(), 2u) << "the ground still hears of both landings";
  EXPECT_EQ(std::count_if(ground.begin(), ground.end(),
                          [&](const Told& t) { return t.other == victimName; }),
            0);
  const auto gone =
      std::find_if(ground.begin(), ground.end(), [](const Told& t) { return t.other.empty(); });
  ASSERT_NE(gone, ground.end());
  EXPECT_EQ(gone->otherCollider, "") << "its collider went with it";
}

// --- Determinism -------------------------------------------------------------------------------

std::uint64_t Mix(std::uint64_t h, double value) {
  // Rounded to 1e-4 so that the hash reads the motion, not the last bits of a float.
  const auto q = static_cast<std::int64_t>(std::llround(value * 1e4));
  h ^= static_cast<std::uint64_t>(q) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

std::uint64_t RunStackHitByBall(testing::Harness& harness, int steps) {
  SceneObject::Create("Ground")->AddComponent<PlaneCollider>();
  std::vector<SceneObject*> bodies;
  for (int level = 0; level < 3; ++level) {
    for (int i = 0; i < 3 - level; ++i) {
      SceneObject* box = SceneObject::Create(level == 2 ? "Top" : "Box");
      box->transform().SetPosition({(i - 1 + level * 0.5f) * 1.01f, 0.5f + level * 1.0f, 0});
      box->AddComponent<BoxCollider>();
      box->AddComponent<Rigidbody>();
      bodies.push_back(box);
    }
  }
  SceneObject* ball = SceneObject::Create("Ball");
  ball->transform().SetPosition({-8, 1.2f, 0.1f});
  ball->AddComponent<SphereCollider>()->SetRadius(0.4f);
  auto* rb = ball->AddComponent<Rigidbody>();
  rb->SetMass(3);
  rb->AddForce({45, 3, 0}, ForceMode::Impulse);
  bodies.push_back(ball);
  harness.Step(steps);
  std::uint64_t h = 1469598103934665603ull;
  for (SceneObject* o : bodies) {
    const Vector3 p = o->transform().position();
    Quaternion q = o->transform().rotation();
    if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};  // one sign for the same turn
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) h = Mix(h, v);
  }
  return h;
}

TEST_F(PhysicsTest, AFixedSceneMovesTheSameWayEveryTime) {
  const std::uint64_t hash = RunStackHitByBall(harness, 150);
  // The ball must have knocked the stack over, or the hash would prove little.
  EXPECT_LT(SceneObject::Find("Top")->transform().position().y, 2.0f);
  // A change of the physics' behaviour (solver, step, shapes, sync, Bullet itself) changes this
  // value: update it knowingly, after checking that the new motion is what was intended.
  constexpr std::uint64_t kExpected = 12128433098662313619ull;
  EXPECT_EQ(hash, kExpected) << "hash " << hash;
}

TEST(PhysicsDeterminismTest, TwoRunsInOneProcessAgree) {
  std::uint64_t first = 0;
  {
    testing::HarnessOptions options;
    options.frameSeconds = 0.02;
    testing::Harness harness(options);
    first = RunStackHitByBall(harness, 150);
  }
  testing::HarnessOptions options;
  options.frameSeconds = 0.02;
  testing::Harness harness(options);
  EXPECT_EQ(RunStackHitByBall(harness, 150), first);
}

}  // namespace
}  // namespace engine
