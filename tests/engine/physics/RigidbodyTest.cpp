/*
 * Runs small physics scenes through the PhysicsTest fixture and checks rigid bodies, sphere
 * overlaps, raycasts and body bookkeeping by numbers. The usual path is to place objects with
 * Ground, Box and Ball, change them through their Rigidbody, advance time with harness.Step and
 * read back velocity or transform. The expected values rest on a step of 0.02 s, ground at height
 * 0, and boxes and balls reaching 0.5 m from their centre unless told otherwise. Some checks read
 * the result before a step on purpose, to show that a change counts at once, so adding a step
 * there would weaken them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PhysicsFixture.hpp"

namespace engine {
namespace {

// Ten steps are 0.2 s, long enough to be clearly falling but not to land from 2.5 m of clearance.
// The 240 that follow add 4.8 s for landing, settling and falling asleep. The box then rests at
// 0.5, half its height above the ground.
TEST_F(PhysicsTest, AFallingBoxLandsOnTheGroundAndComesToRest) {
  Ground();
  SceneObject* box = Box("Box", {0, 3, 0});
  auto* rb = box->GetComponent<Rigidbody>();
  harness.Step(10);
  EXPECT_LT(box->transform().position().y, 3.0f) << "gravity pulls it down";
  EXPECT_LT(rb->velocity().y, -1.0f);

  harness.Step(240);
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
  EXPECT_LT(rb->velocity().magnitude(), 0.01f);
  EXPECT_LT(rb->angularVelocity().magnitude(), 0.01f);
  EXPECT_TRUE(rb->IsSleeping()) << "a body resting for seconds sleeps";

  // The flag is read without a step in between, so waking must take effect in the call itself.
  rb->WakeUp();
  EXPECT_FALSE(rb->IsSleeping());
}

struct ForceCase {
  ForceMode mode;
  float expectedSpeed;  // along x after one step, mass 2, push (4, 0, 0)
};

// PhysicsTest supplies the world and the object builders, and the parameter interface supplies one
// ForceCase per run.
class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

// The push of 4 on a mass of 2 separates the modes by whether mass and time count. Impulse gives 4
// / 2 = 2, VelocityChange 4, Force 4 / 2 * 0.02 = 0.04 and Acceleration 4 * 0.02 = 0.08.
TEST_P(ForceModeTest, EachModeGivesItsVelocity) {
  SceneObject* box = Box("Box", {0, 5, 0}, 2);
  auto* rb = box->GetComponent<Rigidbody>();
  // With gravity on, the y check below would fail after a single step.
  rb->SetUseGravity(false);
  rb->AddForce({4, 0, 0}, GetParam().mode);
  harness.Step();
  EXPECT_NEAR(rb->velocity().x, GetParam().expectedSpeed, 1e-4f);
  EXPECT_NEAR(rb->velocity().y, 0, 1e-6f);
  // The step moves the body with its new velocity, not the one it started with: an impulse gives 2
  // * 0.02 = 0.04 m in the very first step.
  EXPECT_NEAR(box->transform().position().x, GetParam().expectedSpeed * 0.02f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Impulse, 2.0f},  // J = m v
                                           ForceCase{ForceMode::VelocityChange, 4.0f},
                                           ForceCase{ForceMode::Force, 4.0f / 2 * 0.02f},
                                           ForceCase{ForceMode::Acceleration, 4.0f * 0.02f}));

TEST_F(PhysicsTest, AnImpulseOnABodyJustAddedCountsAtOnce) {
  // The way a shot is fired: a copy is made and pushed in the same frame.
  SceneObject* ball = Ball("Grenade", {0, 1, 0}, 0.1f, 0.5f);
  auto* rb = ball->GetComponent<Rigidbody>();
  // An impulse of 10 on a mass of 0.5 gives 20. The velocity is read with no step in between, so
  // the push may not wait for the next one.
  rb->AddForce({0, 0, 10}, ForceMode::Impulse);
  EXPECT_NEAR(rb->velocity().z, 20, 1e-4f);
}

TEST_F(PhysicsTest, KinematicBodiesDoNotFallButPushOthers) {
  Ground();
  SceneObject* held = Box("Held", {0, 3, 0});
  held->GetComponent<Rigidbody>()->SetKinematic(true);
  SceneObject* pusher = Box("Pusher", {-3, 0.5f, 0});
  auto* pusherBody = pusher->GetComponent<Rigidbody>();
  pusherBody->SetKinematic(true);
  SceneObject* pushed = Box("Pushed", {0, 0.5f, 0});
  // These steps come before anything is pushed, so a kinematic body that gravity still moved would
  // already have left its place.
  harness.Step(20);
  held->GetComponent<Rigidbody>()->AddForce({0, 100, 0}, ForceMode::Impulse);  // ignored
  // 100 moves of 0.04 m take the pusher from -3 to 1. The facing sides start 2 m apart, so contact
  // comes about halfway. At the end the pusher's front face is at 1.5, which puts the centre of a
  // box in front of it near 2, beyond the 1.5 asked for below.
  for (int i = 0; i < 100; ++i) {
    // The target is built from the current transform, so the pusher advances only if the previous
    // step carried its move back to the transform.
    pusherBody->MovePosition(pusher->transform().position() + Vector3{0.04f, 0, 0});
    harness.Step();
  }
  // Compared exactly, not within a tolerance: neither gravity nor the impulse may shift a
  // kinematic body at all.
  EXPECT_EQ(held->transform().position(), (Vector3{0, 3, 0}));
  EXPECT_NEAR(pusher->transform().position().x, 1, 1e-3f);
  EXPECT_GT(pushed->transform().position().x, 1.5f) << "the kinematic box shoves the other one";

  // Released, it falls.
  held->GetComponent<Rigidbody>()->SetKinematic(false);
  harness.Step(5);
  EXPECT_LT(held->transform().position().y, 3.0f);
}

// The push falls off with the distance to a body's nearest point, not to its centre. The box at
// 9.5 m is 9 m away by that measure and gets 10 * (1 - 0.9) = 1, while the one at 11 m is 10.5 m
// away and gets nothing.
TEST_F(PhysicsTest, ExplosionsPushNearBodiesHarderAndNothingBeyondTheRadius) {
  SceneObject* near = Box("Near", {2, 0, 0});
  SceneObject* far = Box("Far", {-6, 0, 0});
  SceneObject* outside = Box("Outside", {0, 0, 11});
  SceneObject* fallOffCheck = Box("Edge", {0, 9.5f, 0});  // nearest point 9 m away
  for (auto* o : {near, far, outside, fallOffCheck})
    o->GetComponent<Rigidbody>()->SetUseGravity(false);
  for (auto* o : {near, far, outside, fallOffCheck}) {
    // The arguments are force, centre, radius, upwards modifier and mode. The modifier is 0 here
    // so that the push points straight away from the centre.
    o->GetComponent<Rigidbody>()->AddExplosionForce(10, {0, 0, 0}, 10, 0, ForceMode::Impulse);
  }
  const Vector3 vNear = near->GetComponent<Rigidbody>()->velocity();
  const Vector3 vFar = far->GetComponent<Rigidbody>()->velocity();
  // Nearest points: 1.5 m and 5.5 m from the centre, so 10 * (1 - d / 10).
  EXPECT_NEAR(vNear.x, 8.5f, 1e-4f);
  EXPECT_NEAR(vFar.x, -4.5f, 1e-4f);
  EXPECT_NEAR(fallOffCheck->GetComponent<Rigidbody>()->velocity().y, 1.0f, 1e-4f);
  EXPECT_EQ(outside->GetComponent<Rigidbody>()->velocity(), Vector3::zero());

  // The upwards modifier lifts the push: a body level with the centre gets an upward part.
  SceneObject* lifted = Box("Lifted", {3, 0, 0});
  auto* rb = lifted->GetComponent<Rigidbody>();
  rb->AddExplosionForce(10, {0, 0, 0}, 10, 1, ForceMode::VelocityChange);
  EXPECT_GT(rb->velocity().y, 0.5f);
}

// Distances are measured from the query's centre to the collider's surface, and a distance equal
// to the radius still counts. Results are compared as lists, so their order matters as well: Box
// comes before Ball, as they were created.
TEST_F(PhysicsTest, OverlapSphereFindsTheCollidersTouchingIt) {
  Ground();
  SceneObject* box = Box("Box", {0, 0.5f, 0});
  SceneObject* ball = Ball("Ball", {2.9f, 0.5f, 0});
  SceneObject* capsule = SceneObject::Create("Capsule");
  capsule->transform().SetPosition({0, 0.5f, 4});
  // Turning by 90 degrees about z lays the long axis along x. Upright, the capsule would miss the
  // query at x = -1.4 below and be hit by the one at height 1.6.
  capsule->transform().SetEulerAngles({0, 0, 90});  // lying along x
  capsule->AddComponent<CapsuleCollider>();
  // It sits exactly where Box does, so any query that ignored the disabled state would list it
  // too.
  SceneObject* hidden = Box("Disabled", {0, 0.5f, 0});
  hidden->GetComponent<BoxCollider>()->SetEnabled(false);

  const auto names = [](const std::vector<Collider*>& found) {
    std::vector<std::string> out;
    for (Collider* c : found) out.push_back(c->name());
    return out;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(names(Physics::OverlapSphere({0, 2, 0}, 1.0f)),
            (Names{"Box"}));  // top face 1.5 m below
  EXPECT_EQ(names(Physics::OverlapSphere({0, 2.6f, 0}, 1.0f)), Names{});
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0.5f, 0}, 0.1f)), (Names{"Box"}));     // inside it
  EXPECT_EQ(names(Physics::OverlapSphere({5, 0.5f, 0}, 0.5f)), (Names{"Ground"}));  // just touching
  // The box's nearest point is about 1.02 m away and the ball's surface about 1.07 m, both within
  // 1.1. The ground is 1.2 m below and stays out.
  EXPECT_EQ(names(Physics::OverlapSphere({1.5f, 1.2f, 0}, 1.1f)), (Names{"Box", "Ball"}));
  // The capsule reaches 1 m along x from its centre, the ball 0.5 m: only the caps.
  EXPECT_EQ(names(Physics::OverlapSphere({-1.4f, 0.6f, 4}, 0.5f)), (Names{"Capsule"}));
  EXPECT_EQ(names(Physics::OverlapSphere({-1.6f, 0.6f, 4}, 0.5f)), Names{});
  EXPECT_EQ(names(Physics::OverlapSphere({0, 1.3f, 4}, 0.5f)), (Names{"Capsule"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 1.6f, 4}, 0.5f)), Names{});
  (void)box;
  (void)ball;
}

TEST_F(PhysicsTest, RaycastHitsTheFirstCollider) {
  Ground();
  Box("Box", {0, 0.5f, 0});
  RaycastHit hit;
  // The ray starts at height 5 and meets the top face at height 1, hence a distance of 4 and a
  // normal pointing up. The ground below it must not be reported.
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit));
  EXPECT_EQ(hit.gameObject->name(), "Box");
  EXPECT_NEAR(hit.distance, 4, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
  ASSERT_TRUE(Physics::Raycast({3, 5, 0}, Vector3::down(), hit));
  EXPECT_EQ(hit.gameObject->name(), "Ground");
  EXPECT_FALSE(Physics::Raycast({3, 5, 0}, Vector3::up(), hit));
  // The top face is 4 m away, so a limit of 3 m ends the ray before it.
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit, 3.0f));
}

// The body count includes the ground, which has no falling body but still takes part in
// collisions. Two boxes on it therefore make 3.
TEST_F(PhysicsTest, DestroyedAndDisabledBodiesLeaveTheWorld) {
  Ground();
  SceneObject* box = Box("Box", {0, 0.5f, 0});
  SceneObject* other = Box("Other", {3, 0.5f, 0});
  EXPECT_EQ(Physics::bodyCount(), 3);
  Destroy(box);
  harness.Step();
  EXPECT_EQ(Physics::bodyCount(), 2);
  EXPECT_TRUE(Physics::OverlapSphere({0, 0.5f, 0}, 0.1f).empty());

  // Switching an object off and on changes the count at once, whereas the checks after Destroy
  // come only after a step.
  other->SetActive(false);
  EXPECT_EQ(Physics::bodyCount(), 1);
  other->SetActive(true);
  EXPECT_EQ(Physics::bodyCount(), 2);
  // A rigid body alone still makes the object a body; without it the collider is static.
  Destroy(other->GetComponent<Rigidbody>());
  harness.Step();
  const float y = other->transform().position().y;
  harness.Step(20);
  EXPECT_EQ(other->transform().position().y, y);
  // The count stays at 2, the ground and the collider left on the other box.
  EXPECT_EQ(Physics::bodyCount(), 2);
}

// The ground and both boxes are created after scene 0 is loaded, so they belong to it. Loading
// scene 1 removes all but the object marked to survive, which leaves one body and nothing beneath
// it to stop its fall.
TEST_F(PhysicsTest, SceneLoadsKeepTheSurvivorsBodies) {
  harness.SetScenes({SceneEntry{"A", {}, [] {}}, SceneEntry{"B", {}, [] {}}});
  harness.LoadScene(0);
  Ground();
  SceneObject* kept = Box("Kept", {0, 5, 0});
  DontDestroyOnLoad(kept);
  Box("Lost", {3, 5, 0});
  EXPECT_EQ(Physics::bodyCount(), 3);
  harness.LoadScene(1);
  EXPECT_EQ(Physics::bodyCount(), 1);
  harness.Step(5);
  EXPECT_LT(kept->transform().position().y, 5.0f) << "the survivor still falls";
}

TEST_F(PhysicsTest, DragSetBeforeOrAfterTheBodyIsBuiltSlowsItEveryStep) {
  for (const bool afterBuild : {false, true}) {
    SCOPED_TRACE(afterBuild ? "set on a built body" : "set before the body is built");
    // The first ball is never removed and keeps drifting along x, about a metre in all, so the
    // second starts 10 m away to stay clear of it.
    SceneObject* ball = Ball("Ball", {afterBuild ? 10.0f : 0.0f, 5, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    // This step builds the body before the drag is set. In the other pass the settings have to
    // wait and be applied when it is built.
    if (afterBuild) harness.Step();
    rb->SetDrag(1);
    rb->SetAngularDrag(2);
    rb->SetVelocity({10, 0, 0});
    rb->SetAngularVelocity({0, 0, 10});
    harness.Step();
    // Drag divides the speed by 1 + drag * dt: 10 / 1.02 is about 9.804. The tolerance is tight
    // enough to tell this from 10 * (1 - 0.02) = 9.8.
    EXPECT_NEAR(rb->velocity().x, 10 / (1 + 1 * 0.02f), 1e-3f);
    EXPECT_NEAR(rb->angularVelocity().z, 10 / (1 + 2 * 0.02f), 1e-3f);
    rb->SetDrag(0);
    const float speed = rb->velocity().x;
    harness.Step();
    EXPECT_NEAR(rb->velocity().x, speed, 1e-5f) << "no drag left";
  }
}

// Each move is made on a body that has been asserted to be asleep, because a sleeping body is the
// one whose changed transform could go unnoticed. 150 steps give it 3 s to settle each time.
TEST_F(PhysicsTest, ASleepingBodyFollowsItsTransformMovedDirectlyOrThroughANewParent) {
  Ground();
  SceneObject* holder = SceneObject::Create("Holder");
  SceneObject* ball = Ball("Ball", {0, 0.5f, 0});
  auto* rb = ball->GetComponent<Rigidbody>();
  harness.Step(150);
  ASSERT_TRUE(rb->IsSleeping());

  ball->transform().SetPosition({3, 0.5f, 0});
  harness.Step();
  EXPECT_NEAR(rb->position().x, 3, 1e-4f);
  harness.Step(150);
  ASSERT_TRUE(rb->IsSleeping());

  ball->transform().SetParent(&holder->transform(), true);
  harness.Step();
  EXPECT_NEAR(rb->position().x, 3, 1e-4f) << "a new parent alone does not move it";
  harness.Step(150);
  ASSERT_TRUE(rb->IsSleeping());
  // Only the parent is written here. The ball's world position becomes 3 + 2 = 5, and the step has
  // to notice that although nothing touched the ball's own transform.
  holder->transform().SetPosition({2, 0, 0});
  harness.Step();
  EXPECT_NEAR(rb->position().x, 5, 1e-4f) << "its parent moved it";
  EXPECT_NEAR(ball->transform().position().x, 5, 1e-4f);
}

}  // namespace
}  // namespace engine
