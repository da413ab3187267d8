// Position, rotation and scale of a scene object and its place in the object hierarchy.
// Local values are relative to the parent; world values are derived from the parent chain.
// Axes: x right, y up, z forward (left-handed); angles in degrees. Parent and child links are
// non-owning: the owning scene objects keep them valid and call DetachFromHierarchy on destroy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

class SceneObject;
class TransformOwner;

/// Frame of reference for Translate and Rotate.
enum class Space { Self, World };

class Transform {
 public:
  /// owner is notified of parent changes; it must outlive the transform (may be null in tests).
  explicit Transform(TransformOwner* owner);
  /// Unlinks itself (children become roots) so no neighbour keeps a dangling link.
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  /// The scene object this transform belongs to.
  SceneObject* sceneObject() const;
  TransformOwner* owner() const { return owner_; }

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    ++changes_;
  }
  Quaternion localRotation() const { return localRotation_; }
  /// Stored normalised.
  void SetLocalRotation(const Quaternion& q) {
    localRotation_ = Quaternion::Normalize(q);
    ++changes_;
  }
  /// Degrees, each in [0, 360), derived from the local rotation.
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& degrees) {
    localRotation_ = Quaternion::Euler(degrees);
    ++changes_;
  }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) {
    localScale_ = s;
    ++changes_;
  }

  Vector3 position() const;
  void SetPosition(const Vector3& worldPosition);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& worldRotation);
  /// Degrees, each in [0, 360), derived from the world rotation.
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
  /// World scale as seen along the object's own axes; only approximate under a rotated,
  /// non-uniformly scaled parent (the world matrix then has skew that no scale captures).
  Vector3 lossyScale() const;

  /// World-space unit axes of the object.
  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  /// Turns the object so that its z axis points along direction (world up kept as up).
  void SetForward(const Vector3& direction);
  /// Shortest turn that makes the x axis point along direction.
  void SetRight(const Vector3& direction);
  /// Shortest turn that makes the y axis point along direction.
  void SetUp(const Vector3& direction);

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  /// Local point to world point (position, rotation and scale).
  Vector3 TransformPoint(const Vector3& localPoint) const;
  Vector3 InverseTransformPoint(const Vector3& worldPoint) const;
  /// Local direction to world direction: rotation only, length kept.
  Vector3 TransformDirection(const Vector3& localDirection) const;
  Vector3 InverseTransformDirection(const Vector3& worldDirection) const;
  /// Local vector to world vector: rotation and scale, no translation.
  Vector3 TransformVector(const Vector3& localVector) const;
  Vector3 InverseTransformVector(const Vector3& worldVector) const;

  /// Moves by delta; in Space::Self delta is along the object's own axes (unscaled).
  void Translate(const Vector3& delta, Space relativeTo = Space::Self);
  /// Rotates by Euler angles in degrees about the object's own or the world axes.
  void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
  /// Rotates position and orientation about a world-space point and axis.
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  /// Turns so that forward points at worldPosition; nothing happens if it is our own position.
  void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());
  void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up());

  /// Counts changes of the local values and of the parent link (it wraps). The same count on a
  /// root means the same world values, so a reader that saw it can skip comparing them.
  std::uint32_t changes() const { return changes_; }

  Transform* parent() const { return parent_; }
  /// nullptr makes this a root. With worldPositionStays the world position, rotation and (as far
  /// as possible) scale are kept; otherwise the local values are kept. A parent that is this
  /// transform or one of its descendants is refused (no change). The owner is told after the
  /// relink, only when the parent actually changed.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  /// Children in sibling order; transient: do not keep across hierarchy changes.
  std::span<Transform* const> children() const {
    return {children_.data() + firstChild_, children_.size() - firstChild_};
  }
  int childCount() const { return static_cast<int>(children_.size() - firstChild_); }
  /// nullptr when index is out of range.
  Transform* GetChild(int index) const;
  /// Topmost ancestor (this for a root).
  Transform* root();
  const Transform* root() const;
  /// True when this is other or one of its descendants.
  bool IsChildOf(const Transform& other) const;
  /// Index among the parent's children; 0 for a root (root order belongs to the scene).
  int GetSiblingIndex() const;
  /// Moves among the parent's children, clamped to the valid range; ignored for a root.
  void SetSiblingIndex(int index);
  /// Unlinks from the parent and from all children (which become roots keeping their world
  /// values) without telling any owner; for destruction. `keepWorldValues` false leaves this
  /// transform's own values as they were (its parent is being destroyed with it: nobody reads
  /// them), which spares computing world values for each of a large family.
  void DetachFromHierarchy(bool keepWorldValues = true);

 private:
  void Unlink();
  /// Drops the slots of children that left from the front.
  void CompactChildren();
  // Local values that give world values (pos, rot, 3x3 of the world matrix) under parent.
  void AdoptWorld(const Vector3& worldPos, const Quaternion& worldRot, const Matrix4x4& world,
                  const Transform* newParent);

  // The links come first: an unload reads them and nothing else of the transform.
  Transform* parent_ = nullptr;
  TransformOwner* owner_;
  // Children leave from the front in O(1) (a parent's children are destroyed in order): the
  // first `firstChild_` slots are empty until half the vector is.
  std::vector<Transform*> children_;
  std::uint32_t firstChild_ = 0;
  std::uint32_t changes_ = 0;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
};

}  // namespace engine
