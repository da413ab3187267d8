/*
 * Checks that equal collision shapes are kept once and handed out to several bodies. The first
 * tests drive ShapeCache directly, passing it new shapes and comparing the pointers it returns.
 * The last works through a whole scene, where changing one collider must not alter a shape that
 * other bodies still use.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "PhysicsFixture.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/ShapeCache.hpp"

namespace engine {
namespace {

using MakeShape = std::function<std::unique_ptr<btCollisionShape>()>;

struct ShareCase {
  const char* name;
  MakeShape first, second;
  bool shared;
};

// The two nearly equal radii are different floats, so sizes must match exactly and not within a
// tolerance.
TEST(ShapeCacheTest, SharesOnlyShapesOfTheSameKindAxisAndSize) {
  const auto sphere = [](float r) {
    return [r] { return std::unique_ptr<btCollisionShape>(std::make_unique<btSphereShape>(r)); };
  };
  const auto box = [](float x) {
    return [x] {
      return std::unique_ptr<btCollisionShape>(std::make_unique<btBoxShape>(btVector3(x, 1, 1)));
    };
  };
  const MakeShape capsuleY = [] { return std::make_unique<btCapsuleShape>(1.0f, 2.0f); };
  const MakeShape capsuleX = [] { return std::make_unique<btCapsuleShapeX>(1.0f, 2.0f); };
  const MakeShape plane = [] {
    return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
  };
  const std::vector<ShareCase> cases = {
      {"equal spheres", sphere(0.5f), sphere(0.5f), true},
      {"spheres of other radii", sphere(0.5f), sphere(0.5000001f), false},
      {"equal boxes", box(2), box(2), true},
      {"boxes of other sizes", box(2), box(3), false},
      {"a sphere and a box", sphere(1), box(1), false},
      {"equal capsules", capsuleY, capsuleY, true},
      {"capsules along other axes", capsuleY, capsuleX, false},
      {"planes, never shared", plane, plane, false},
  };
  for (const ShareCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new cache for each case keeps shapes of earlier cases from matching.
    ShapeCache cache;
    const auto a = cache.Share(c.first());
    const auto b = cache.Share(c.second());
    EXPECT_EQ(a == b, c.shared);
  }
}

TEST(ShapeCacheTest, PruneForgetsOnlyTheShapesNoOneHolds) {
  ShapeCache cache;
  auto held = cache.Share(std::make_unique<btSphereShape>(1.0f));
  // Only the raw pointer is kept, so the returned owner is gone when the statement ends. After
  // Prune the pointer may dangle and must not be used.
  const btCollisionShape* dropped =
      cache.Share(std::make_unique<btBoxShape>(btVector3(1, 1, 1))).get();
  ASSERT_NE(dropped, nullptr);
  cache.Prune();
  EXPECT_EQ(cache.Share(std::make_unique<btSphereShape>(1.0f)), held);
  // A weak pointer watches the shape without holding it, so it expires only if the cache has
  // released its own reference too.
  const std::weak_ptr<btCollisionShape> watch = held;
  held.reset();
  cache.Prune();
  EXPECT_TRUE(watch.expired()) << "the cache let go of it";
}

// Finds the object's body by its key and returns the shape it uses now, or null if the object has
// no body. A physics world must exist, since the result of TryCurrent is used unchecked.
btCollisionShape* ShapeOf(SceneObject* object) {
  for (const auto& entry : PhysicsWorld::TryCurrent()->bodies()) {
    if (entry->key == object) return entry->body->getCollisionShape();
  }
  return nullptr;
}

TEST_F(PhysicsTest, LikeBallsShareAShapeAndResizingOneLeavesTheOthers) {
  Ground();
  SceneObject* a = Ball("A", {0, 3, 0});
  SceneObject* b = Ball("B", {3, 3, 0});
  SceneObject* big = Ball("Big", {6, 3, 0}, 1.0f);
  EXPECT_EQ(ShapeOf(a), ShapeOf(b));
  EXPECT_NE(ShapeOf(a), ShapeOf(big));

  // The collider has to move to the shape of radius 1 and leave the old one as it is. Resizing the
  // shared shape in place would make A come to rest at 1.0 instead of 0.5.
  b->GetComponent<SphereCollider>()->SetRadius(1.0f);
  EXPECT_EQ(ShapeOf(b), ShapeOf(big));
  harness.Step(100);
  EXPECT_NEAR(a->transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(b->transform().position().y, 1.0f, 0.02f);
  EXPECT_NEAR(big->transform().position().y, 1.0f, 0.02f);
}

}  // namespace
}  // namespace engine
