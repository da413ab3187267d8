/*
 * Checks a transform hierarchy: world values composed from parents, world values written back into
 * local ones, reparenting, sibling order, moves, turns and unlinking. Each Node holds one
 * Transform and records the parent changes reported to it. The fixture sets up four of them, with
 * the parent shifted, yawed and scaled before each test so that a step left out or applied in the
 * wrong order changes the result. Tests link nodes first, then set local or world values and read
 * back the other kind. Computed values are compared within a tolerance because they pass through
 * float rotations and scales.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Transform.hpp"
#include "engine/core/TransformOwner.hpp"
#include "engine/math/MathAssertions.hpp"

namespace engine {
namespace {

// A stand-in owner that records the parent-change callbacks it receives.
struct Node final : TransformOwner {
  // The transform is built before the list of changes, since members follow declaration order. Its
  // constructor may keep the owner pointer but must not call back yet.
  Node() : transform(this) {}
  void OnTransformParentChanged(Transform* oldParent) override {
    // The new parent is read from the transform itself, so the recorded pair is right only if the
    // callback comes after the link has changed.
    changes.emplace_back(oldParent, transform.parent());
  }
  Transform transform;
  std::vector<std::pair<Transform*, Transform*>> changes;  // (old, new)
};

class TransformTest : public ::testing::Test {
 protected:
  // parent: at (10, 0, 0), yawed 90 degrees, scaled 2 -> its forward is world +x.
  void SetUp() override {
    // With these values a child's local (x, y, z) lands at world (10 + 2z, 2y, -2x). Most expected
    // positions under this parent can be worked out from that.
    parent.transform.SetLocalPosition({10, 0, 0});
    parent.transform.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    parent.transform.SetLocalScale({2, 2, 2});
  }
  Node parent, child, grandchild, other;
};

TEST_F(TransformTest, ChildWorldValuesComeFromARotatedScaledParent) {
  child.transform.SetParent(&parent.transform, false);
  child.transform.SetLocalPosition({0, 1, 3});
  child.transform.SetLocalRotation(Quaternion::Euler(0, 90, 0));
  child.transform.SetLocalScale({1, 3, 1});

  // Local (0, 1, 3) gives (10 + 6, 2, 0). The two yaws of 90 add up to 180, which turns forward to
  // back, and the scales multiply per axis to (2, 6, 2).
  EXPECT_VEC3_NEAR(child.transform.position(), Vector3(16, 2, 0), 1e-5f);
  EXPECT_SAME_ROTATION(child.transform.rotation(), Quaternion::Euler(0, 180, 0), 1e-5f);
  EXPECT_VEC3_NEAR(child.transform.eulerAngles(), Vector3(0, 180, 0), 1e-3f);
  EXPECT_VEC3_NEAR(child.transform.forward(), Vector3::back(), 1e-5f);
  EXPECT_VEC3_NEAR(child.transform.lossyScale(), Vector3(2, 6, 2), 1e-5f);

  // Points, directions and vectors agree with the composed matrix.
  const Vector3 p(0.5f, -1, 2);
  EXPECT_VEC3_NEAR(child.transform.TransformPoint(p),
                   child.transform.localToWorldMatrix().MultiplyPoint3x4(p), 1e-4f);
  EXPECT_VEC3_NEAR(child.transform.InverseTransformPoint(child.transform.TransformPoint(p)), p,
                   1e-4f);
  EXPECT_VEC3_NEAR(child.transform.TransformVector(p),
                   child.transform.localToWorldMatrix().MultiplyVector(p), 1e-4f);
  EXPECT_VEC3_NEAR(child.transform.InverseTransformVector(child.transform.TransformVector(p)), p,
                   1e-4f);
  // Directions are only rotated, so the length survives the scaled chain; TransformVector above
  // applies the scale as well.
  EXPECT_NEAR(child.transform.TransformDirection(p).magnitude(), p.magnitude(), 1e-5f);
  EXPECT_VEC3_NEAR(child.transform.InverseTransformDirection(child.transform.TransformDirection(p)),
                   p, 1e-5f);
  EXPECT_MATRIX_NEAR(child.transform.worldToLocalMatrix() * child.transform.localToWorldMatrix(),
                     Matrix4x4::Identity(), 1e-5f);
}

TEST_F(TransformTest, WorldSettersUnderAParentReadBack) {
  child.transform.SetParent(&parent.transform);
  grandchild.transform.SetParent(&child.transform);
  child.transform.SetLocalScale({1, 0.5f, 3});  // non-uniform in the middle of the chain
  child.transform.SetLocalRotation(Quaternion::Euler(20, 0, 40));

  const Vector3 target(-4, 7, 12);
  const Quaternion facing = Quaternion::Euler(10, 200, 30);
  // The setters have to undo the whole parent chain to find the local values. Position is set
  // first and still checked after the turn, because a rotation must not move the transform.
  grandchild.transform.SetPosition(target);
  grandchild.transform.SetRotation(facing);
  EXPECT_VEC3_NEAR(grandchild.transform.position(), target, 1e-4f);
  EXPECT_SAME_ROTATION(grandchild.transform.rotation(), facing, 1e-5f);
  const Vector3 p(1, -2, 0.5f);
  // Directions must follow the world rotation alone, whatever the uneven scale of the middle
  // transform.
  EXPECT_VEC3_NEAR(grandchild.transform.TransformDirection(p), facing * p, 1e-5f);
  EXPECT_VEC3_NEAR(grandchild.transform.InverseTransformDirection(facing * p), p, 1e-5f);
  EXPECT_VEC3_NEAR(
      grandchild.transform.InverseTransformPoint(grandchild.transform.TransformPoint(p)), p, 1e-4f);

  // Angles read back between 0 and 360: -30 becomes 330 and 400 becomes 40. The local setter below
  // does the same with 350 and 10.
  grandchild.transform.SetEulerAngles({-30, 400, 0});
  EXPECT_VEC3_NEAR(grandchild.transform.eulerAngles(), Vector3(330, 40, 0), 1e-3f);
  grandchild.transform.SetLocalEulerAngles({-10, 370, 0});
  EXPECT_VEC3_NEAR(grandchild.transform.localEulerAngles(), Vector3(350, 10, 0), 1e-3f);
}

TEST_F(TransformTest, SetParentKeepsWorldValuesOrLocalValues) {
  child.transform.SetLocalPosition({1, 2, 3});
  child.transform.SetLocalRotation(Quaternion::Euler(0, 30, 0));
  child.transform.SetLocalScale({4, 4, 4});

  // Keeping the world values means dividing the parent out: scale 4 / 2 = 2, yaw 30 - 90 = -60,
  // and a local position of (-1.5, 1, -4.5), which the parent maps back to (1, 2, 3).
  child.transform.SetParent(&parent.transform, true);
  EXPECT_VEC3_NEAR(child.transform.position(), Vector3(1, 2, 3), 1e-5f);
  EXPECT_SAME_ROTATION(child.transform.rotation(), Quaternion::Euler(0, 30, 0), 1e-5f);
  EXPECT_VEC3_NEAR(child.transform.lossyScale(), Vector3(4, 4, 4), 1e-5f);
  EXPECT_VEC3_NEAR(child.transform.localScale(), Vector3(2, 2, 2), 1e-5f);
  EXPECT_SAME_ROTATION(child.transform.localRotation(), Quaternion::Euler(0, -60, 0), 1e-5f);

  // Moving to another parent keeps the world values too.
  other.transform.SetLocalPosition({0, -5, 0});
  other.transform.SetLocalRotation(Quaternion::Euler(45, 0, 0));
  child.transform.SetParent(&other.transform, true);
  EXPECT_VEC3_NEAR(child.transform.position(), Vector3(1, 2, 3), 1e-4f);
  EXPECT_SAME_ROTATION(child.transform.rotation(), Quaternion::Euler(0, 30, 0), 1e-5f);
  EXPECT_VEC3_NEAR(child.transform.lossyScale(), Vector3(4, 4, 4), 1e-4f);

  // With no parent, local and world values are the same, so the kept world values show up as the
  // local ones.
  child.transform.SetParent(nullptr, true);
  EXPECT_VEC3_NEAR(child.transform.localPosition(), Vector3(1, 2, 3), 1e-4f);
  EXPECT_VEC3_NEAR(child.transform.localScale(), Vector3(4, 4, 4), 1e-4f);

  // Without worldPositionStays the local values ride along with the new parent.
  child.transform.SetParent(&parent.transform, false);
  EXPECT_VEC3_NEAR(child.transform.localPosition(), Vector3(1, 2, 3), 1e-4f);
  // Local (1, 2, 3) maps to (10 + 6, 4, -2), the yaws add up to 90 + 30 = 120 and the scale
  // becomes 2 * 4 = 8.
  EXPECT_VEC3_NEAR(child.transform.position(), Vector3(16, 4, -2), 1e-4f);
  EXPECT_SAME_ROTATION(child.transform.rotation(), Quaternion::Euler(0, 120, 0), 1e-5f);
  EXPECT_VEC3_NEAR(child.transform.lossyScale(), Vector3(8, 8, 8), 1e-4f);
}

TEST_F(TransformTest, ParentMovesCarryTheChild) {
  child.transform.SetParent(&parent.transform, false);
  child.transform.SetLocalPosition({0, 0, 1});
  // The child is not touched again. Its world position has to be worked out anew from the moved
  // parent, where only the scale is left: 2 * 1 along z.
  parent.transform.SetPosition({0, 0, 0});
  parent.transform.SetRotation(Quaternion::Identity());
  EXPECT_VEC3_NEAR(child.transform.position(), Vector3(0, 0, 2), 1e-5f);
}

TEST_F(TransformTest, SetParentRefusesCycles) {
  child.transform.SetParent(&parent.transform);
  grandchild.transform.SetParent(&child.transform);
  parent.changes.clear();

  // The candidates are the transform itself, its child and its grandchild, so looking at the
  // direct parent alone would not be enough to refuse them all.
  for (Transform* bad : {&parent.transform, &child.transform, &grandchild.transform}) {
    parent.transform.SetParent(bad);
    EXPECT_EQ(parent.transform.parent(), nullptr);
  }
  // A refused call must be silent and leave the existing links as they were.
  EXPECT_TRUE(parent.changes.empty());
  EXPECT_EQ(parent.transform.childCount(), 1);
  EXPECT_EQ(grandchild.transform.root(), &parent.transform);
}

TEST_F(TransformTest, OwnerHearsOnlyRealParentChanges) {
  child.transform.SetParent(&parent.transform);
  child.transform.SetParent(&parent.transform);  // same parent: no news
  child.transform.SetParent(&other.transform, false);
  child.transform.SetParent(nullptr);
  using Change = std::pair<Transform*, Transform*>;
  // Four calls, three entries: each entry's old parent is the new parent of the one before it, and
  // the repeated call leaves no entry.
  const std::vector<Change> expected = {{nullptr, &parent.transform},
                                        {&parent.transform, &other.transform},
                                        {&other.transform, nullptr}};
  EXPECT_EQ(child.changes, expected);
  EXPECT_EQ(parent.transform.childCount(), 0);
  EXPECT_EQ(other.transform.childCount(), 0);
}

// Copies the children into a vector so that whole lists can be compared with ==. The two iterators
// come from separate calls, so children() has to refer to the same storage both times.
std::vector<Transform*> ChildrenOf(const Transform& t) {
  return {t.children().begin(), t.children().end()};
}

TEST_F(TransformTest, ChildrenListAndSiblingOrder) {
  Node a, b, c;
  for (Node* n : {&a, &b, &c}) n->transform.SetParent(&parent.transform);
  EXPECT_EQ(parent.transform.GetChild(0), &a.transform);
  // Three children have the indices 0 to 2; one past the end and a negative index both give null.
  EXPECT_EQ(parent.transform.GetChild(3), nullptr);
  EXPECT_EQ(parent.transform.GetChild(-1), nullptr);
  EXPECT_EQ(c.transform.GetSiblingIndex(), 2);

  // The others keep their relative order when one moves: a, b, c becomes c, a, b.
  c.transform.SetSiblingIndex(0);
  EXPECT_EQ(ChildrenOf(parent.transform),
            (std::vector<Transform*>{&c.transform, &a.transform, &b.transform}));
  c.transform.SetSiblingIndex(99);  // clamped to last
  EXPECT_EQ(ChildrenOf(parent.transform),
            (std::vector<Transform*>{&a.transform, &b.transform, &c.transform}));
  EXPECT_EQ(other.transform.GetSiblingIndex(), 0);
  other.transform.SetSiblingIndex(5);  // a root: nothing to reorder, nothing breaks

  b.transform.SetParent(nullptr);
  EXPECT_EQ(ChildrenOf(parent.transform), (std::vector<Transform*>{&a.transform, &c.transform}));
  for (Node* n : {&a, &c}) n->transform.SetParent(nullptr);
}

TEST_F(TransformTest, ChildrenLeavingFromTheFrontMiddleAndBackKeepTheOrder) {
  // The nodes are held by pointer because parent, child and owner links refer to their addresses,
  // which must not change when the vector grows.
  std::vector<std::unique_ptr<Node>> nodes;
  std::vector<Transform*> expected;
  for (int i = 0; i < 9; ++i) {
    nodes.push_back(std::make_unique<Node>());
    nodes.back()->transform.SetParent(&parent.transform);
    expected.push_back(&nodes.back()->transform);
  }
  // Front, front, middle, back, front, then a newcomer and a move among the rest.
  for (std::size_t leaving : {0u, 1u, 4u, 8u, 2u}) {
    // The numbers name nodes by creation order, not by current index. Node 4 leaves from the
    // middle of 2 to 8, and after the last round 3, 5, 6 and 7 remain.
    nodes[leaving]->transform.SetParent(nullptr);
    expected.erase(std::find(expected.begin(), expected.end(), &nodes[leaving]->transform));
    ASSERT_EQ(ChildrenOf(parent.transform), expected) << "after child " << leaving << " left";
    ASSERT_EQ(parent.transform.childCount(), static_cast<int>(expected.size()));
    // Each remaining child is looked up both ways, so a stored index that was not updated after a
    // removal would show at once.
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(parent.transform.GetChild(static_cast<int>(i)), expected[i]);
      EXPECT_EQ(expected[i]->GetSiblingIndex(), static_cast<int>(i));
    }
  }
  nodes[0]->transform.SetParent(&parent.transform);
  expected.push_back(&nodes[0]->transform);
  nodes[0]->transform.SetSiblingIndex(1);
  // Mirrors the move in the expected list: node 0 was appended last, giving 3, 5, 6, 7, 0, and the
  // rotation brings it to index 1, giving 3, 0, 5, 6, 7.
  std::rotate(expected.begin() + 1, expected.end() - 1, expected.end());
  EXPECT_EQ(ChildrenOf(parent.transform), expected);
  for (auto& n : nodes) n->transform.SetParent(nullptr);
  EXPECT_EQ(parent.transform.childCount(), 0);
}

TEST_F(TransformTest, IsChildOfIncludesSelfAndDescendantsOnly) {
  child.transform.SetParent(&parent.transform);
  grandchild.transform.SetParent(&child.transform);
  EXPECT_TRUE(grandchild.transform.IsChildOf(parent.transform));
  EXPECT_TRUE(grandchild.transform.IsChildOf(grandchild.transform));
  // The relation runs upwards only: a parent is not a child of its own descendant.
  EXPECT_FALSE(parent.transform.IsChildOf(child.transform));
  EXPECT_FALSE(grandchild.transform.IsChildOf(other.transform));
}

TEST_F(TransformTest, TranslateInSelfSpaceFollowsRotationButNotScale) {
  parent.transform.Translate(Vector3::forward(), Space::Self);  // its forward is world +x
  // One unit along its own forward is one world unit along +x, from 10 to 11; its own scale of 2
  // must not double the step.
  EXPECT_VEC3_NEAR(parent.transform.position(), Vector3(11, 0, 0), 1e-5f);
  parent.transform.Translate(Vector3::forward(), Space::World);
  EXPECT_VEC3_NEAR(parent.transform.position(), Vector3(11, 0, 1), 1e-5f);

  // A child of the scaled parent still moves one world unit per unit.
  child.transform.SetParent(&parent.transform, false);
  // Measured from here because the child sits at the parent's moved position. For a world step of
  // 1 under scale 2, the local offset has to be 0.5.
  const Vector3 start = child.transform.position();
  child.transform.Translate(Vector3::up(), Space::Self);
  EXPECT_VEC3_NEAR(child.transform.position() - start, Vector3::up(), 1e-5f);
  child.transform.Translate(Vector3::right(), Space::World);
  EXPECT_VEC3_NEAR(child.transform.position() - start, Vector3(1, 1, 0), 1e-5f);
}

TEST_F(TransformTest, RotateInSelfSpaceAndWorldSpaceDiffer) {
  const struct {
    Space space;
    Vector3 expectedForward;
  } cases[] = {
      // Pitching about its own x axis (which after yaw 90 points to world -z) tips forward down.
      {Space::Self, Vector3::down()},
      // Pitching about the world x axis spins the +x-facing forward in place.
      {Space::World, Vector3::right()},
  };
  // The same turn is made through both overloads, Euler angles on n and axis with angle on m, and
  // both must give the same forward.
  for (const auto& c : cases) {
    Node n;
    n.transform.SetRotation(Quaternion::Euler(0, 90, 0));
    n.transform.Rotate({90, 0, 0}, c.space);
    EXPECT_VEC3_NEAR(n.transform.forward(), c.expectedForward, 1e-5f);
    Node m;
    m.transform.SetRotation(Quaternion::Euler(0, 90, 0));
    m.transform.Rotate(Vector3::right(), 90, c.space);
    EXPECT_VEC3_NEAR(m.transform.forward(), c.expectedForward, 1e-5f);
  }
  // Self space under a rotated parent means the child's own axes.
  child.transform.SetParent(&parent.transform, false);
  // The child starts with the parent's yaw of 90, so this turn makes 180 and forward points back;
  // the next one makes 270 and it points left.
  child.transform.Rotate(Vector3::up(), 90, Space::Self);
  EXPECT_VEC3_NEAR(child.transform.forward(), Vector3::back(), 1e-5f);
  child.transform.Rotate(Vector3::up(), 90, Space::World);
  EXPECT_VEC3_NEAR(child.transform.forward(), Vector3::left(), 1e-5f);
}

TEST_F(TransformTest, RotateAroundMovesAndTurns) {
  Node n;
  n.transform.SetPosition({1, 0, 0});
  n.transform.RotateAround(Vector3::zero(), Vector3::up(), 90);
  // A yaw of 90 takes +x to -z and +z to +x, so the position and the facing turn by the same
  // rotation.
  EXPECT_VEC3_NEAR(n.transform.position(), Vector3(0, 0, -1), 1e-5f);
  EXPECT_VEC3_NEAR(n.transform.forward(), Vector3::right(), 1e-5f);

  // Around an off-origin point, under a parent, a full turn comes back.
  child.transform.SetParent(&parent.transform, false);
  child.transform.SetLocalPosition({1, 1, 1});
  const Vector3 start = child.transform.position();
  const Vector3 pivot(3, 0, 2);
  // The start is world (12, 2, -2), which is (9, 2, -4) from the pivot. Half a turn about the
  // slanted axis makes that (2, 9, 4), at the same distance. The axis is not of unit length, so it
  // has to be normalised for this to hold.
  child.transform.RotateAround(pivot, Vector3(1, 1, 0), 180);
  EXPECT_NEAR(Vector3::Distance(child.transform.position(), pivot), Vector3::Distance(start, pivot),
              1e-4f);
  child.transform.RotateAround(pivot, Vector3(1, 1, 0), 180);
  EXPECT_VEC3_NEAR(child.transform.position(), start, 1e-4f);
  // Two half turns can bring the quaternion back with all its signs flipped. That is still the
  // same rotation, so rotations are compared here and not components.
  EXPECT_SAME_ROTATION(child.transform.rotation(), parent.transform.rotation(), 1e-4f);
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
  const struct {
    Vector3 from, target;
  } cases[] = {{{0, 0, 0}, {1, 0, 1}},
               {{5, 5, 5}, {5, 0, 6}},
               {{0, 0, 0}, {0, 0, -3}},
               {{1, 2, 3}, {1, 10, 3}}};  // straight up: forward parallel to world up
  for (const auto& c : cases) {
    Node n;
    n.transform.SetPosition(c.from);
    n.transform.LookAt(c.target);
    EXPECT_VEC3_NEAR(n.transform.forward(), (c.target - c.from).normalized(), 1e-5f);
  }
  Node n;
  n.transform.LookAt({1, 0, 1});
  EXPECT_NEAR(n.transform.eulerAngles().y, 45.0f, 1e-3f);
  const Quaternion before = n.transform.rotation();
  n.transform.LookAt(n.transform.position());  // no direction: leave it alone
  // The tolerance is zero because looking at its own position must leave the rotation exactly as
  // it was.
  EXPECT_SAME_ROTATION(n.transform.rotation(), before, 0.0f);

  // Under a rotated parent, and at another transform.
  child.transform.SetParent(&parent.transform, false);
  other.transform.SetPosition({10, 5, 0});
  // The child lies at the parent's position (10, 0, 0), so the target is straight above it. The
  // world result must be up although the parent is yawed.
  child.transform.LookAt(other.transform);
  EXPECT_VEC3_NEAR(child.transform.forward(), Vector3::up(), 1e-5f);
  // The given vector has length 2, yet forward() must read back with length 1. Up must also return
  // to world up after the look straight upwards.
  child.transform.SetForward({0, 0, -2});
  EXPECT_VEC3_NEAR(child.transform.forward(), Vector3::back(), 1e-5f);
  EXPECT_VEC3_NEAR(child.transform.up(), Vector3::up(), 1e-5f);
}

TEST_F(TransformTest, DetachFromHierarchyLeavesChildrenInPlaceSilently) {
  child.transform.SetParent(&parent.transform, false);
  child.transform.SetLocalPosition({0, 0, 1});
  grandchild.transform.SetParent(&child.transform, false);
  grandchild.transform.SetLocalPosition({0, 1, 0});
  const Vector3 grandchildWorld = grandchild.transform.position();
  const Quaternion grandchildRotation = grandchild.transform.rotation();
  // Setting up the hierarchy has already recorded changes. They are dropped so that an entry found
  // at the end can only come from the detach.
  parent.changes.clear();
  child.changes.clear();
  grandchild.changes.clear();

  child.transform.DetachFromHierarchy();
  EXPECT_EQ(child.transform.parent(), nullptr);
  EXPECT_EQ(parent.transform.childCount(), 0);
  EXPECT_EQ(child.transform.childCount(), 0);
  EXPECT_EQ(grandchild.transform.parent(), nullptr);
  EXPECT_VEC3_NEAR(grandchild.transform.position(), grandchildWorld, 1e-5f);
  EXPECT_SAME_ROTATION(grandchild.transform.rotation(), grandchildRotation, 1e-5f);
  // The grandchild had taken its scale of 2 from the top parent. As a root it has to hold that
  // scale itself to look the same.
  EXPECT_VEC3_NEAR(grandchild.transform.localScale(), Vector3(2, 2, 2), 1e-5f);
  EXPECT_TRUE(parent.changes.empty());
  EXPECT_TRUE(child.changes.empty());
  EXPECT_TRUE(grandchild.changes.empty());
}

// A transform leaving with its parent keeps its local values; its own children still keep
// their world values, and the siblings after it stay in order.
TEST_F(TransformTest, DetachFromHierarchyWithoutWorldValuesOnlyUnlinks) {
  child.transform.SetParent(&parent.transform, false);
  other.transform.SetParent(&parent.transform, false);
  child.transform.SetLocalPosition({0, 0, 1});
  child.transform.SetLocalScale({3, 3, 3});
  grandchild.transform.SetParent(&child.transform, false);
  grandchild.transform.SetLocalPosition({0, 1, 0});
  // The child's world scale is 2 * 3 = 6 and it stands at (12, 0, 0), so the grandchild is at (12,
  // 6, 0) and must stay there.
  const Vector3 grandchildWorld = grandchild.transform.position();
  // This counter belongs to the transform and is separate from the node's list of parent changes.
  const std::uint32_t before = child.transform.changes();
  child.changes.clear();

  child.transform.DetachFromHierarchy(false);
  EXPECT_EQ(child.transform.parent(), nullptr);
  // The local values stay, but losing the parent changes the world values, so the counter has to
  // move for anyone who compares it.
  EXPECT_NE(child.transform.changes(), before);
  EXPECT_VEC3_NEAR(child.transform.localPosition(), Vector3(0, 0, 1), 1e-6f);
  EXPECT_VEC3_NEAR(child.transform.localScale(), Vector3(3, 3, 3), 1e-6f);
  ASSERT_EQ(parent.transform.childCount(), 1);
  // The sibling closes the gap and moves from index 1 to 0.
  EXPECT_EQ(parent.transform.GetChild(0), &other.transform);
  EXPECT_EQ(grandchild.transform.parent(), nullptr);
  EXPECT_VEC3_NEAR(grandchild.transform.position(), grandchildWorld, 1e-5f);
  EXPECT_TRUE(child.changes.empty());
}

TEST_F(TransformTest, DestroyedTransformLeavesNoDanglingLinks) {
  {
    // Lives only in this block, as a child and a parent at once, so its destructor has to cut the
    // links in both directions.
    Node middle;
    middle.transform.SetParent(&parent.transform);
    child.transform.SetParent(&middle.transform);
  }
  EXPECT_EQ(parent.transform.childCount(), 0);
  EXPECT_EQ(child.transform.parent(), nullptr);
}

}  // namespace
}  // namespace engine
