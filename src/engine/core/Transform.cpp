/*
 * Stores a pose as local values and works out world values by walking up the parent chain on each
 * call, so cost grows with depth. World setters convert back through the parent before storing.
 * Links are kept on both sides, in the child's parent_ and the parent's children_. To keep a world
 * pose across a relink, it is read first, the link is cut, and AdoptWorld then turns it into local
 * values. Changes of local values or of the parent link raise changes_; a parent's move does not
 * raise its descendants' counts.
 */
#include "engine/core/Transform.hpp"

#include <algorithm>

#include "engine/core/TransformOwner.hpp"

namespace engine {
namespace {

// Zero maps to zero instead of infinity, so an axis flattened by a zero scale comes back as 0 from
// the inverse transforms.
float SafeInverse(float s) { return s != 0.0f ? 1.0f / s : 0.0f; }

// Diagonal of rotation^-1 * m (3x3 part): the scale m applies along the rotated axes.
Vector3 ScaleAlongAxes(const Quaternion& rotation, const Matrix4x4& m) {
  const Matrix4x4 s = Matrix4x4::Rotate(Quaternion::Inverse(rotation)) * m;
  return {s(0, 0), s(1, 1), s(2, 2)};
}

}  // namespace

Transform::Transform(TransformOwner* owner) : owner_(owner) {}

Transform::~Transform() { DetachFromHierarchy(); }

Vector3 Transform::position() const {
  return parent_ != nullptr ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& worldPosition) {
  localPosition_ =
      parent_ != nullptr ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
  ++changes_;
}

Quaternion Transform::rotation() const {
  return parent_ != nullptr ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& worldRotation) {
  const Quaternion q = Quaternion::Normalize(worldRotation);
  // World rotation is parent * local, so the parent's inverse goes on the left.
  localRotation_ =
      parent_ != nullptr ? Quaternion::Normalize(Quaternion::Inverse(parent_->rotation()) * q) : q;
  ++changes_;
}

Vector3 Transform::lossyScale() const {
  if (parent_ == nullptr) return localScale_;
  return ScaleAlongAxes(rotation(), localToWorldMatrix());
}

void Transform::SetForward(const Vector3& direction) {
  SetRotation(Quaternion::LookRotation(direction));
}

void Transform::SetRight(const Vector3& direction) {
  // Starts from the world x axis, not the current one, so the previous rotation is discarded, roll
  // included.
  SetRotation(Quaternion::FromToRotation(Vector3::right(), direction));
}

void Transform::SetUp(const Vector3& direction) {
  SetRotation(Quaternion::FromToRotation(Vector3::up(), direction));
}

Matrix4x4 Transform::localToWorldMatrix() const {
  const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ != nullptr ? parent_->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

Vector3 Transform::TransformPoint(const Vector3& localPoint) const {
  // Scale, rotate, move, then on to the parent: with position x 5, scale 2 and no rotation, x 1
  // becomes 7 in the parent's space.
  const Vector3 inParent =
      localPosition_ + localRotation_ * Vector3::Scale(localScale_, localPoint);
  return parent_ != nullptr ? parent_->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(const Vector3& worldPoint) const {
  const Vector3 inParent =
      parent_ != nullptr ? parent_->InverseTransformPoint(worldPoint) : worldPoint;
  // Undoes the same steps in reverse once the ancestors' are undone: 7 - 5 = 2, and 2 * 0.5 gives
  // back 1.
  const Vector3 unrotated = Quaternion::Inverse(localRotation_) * (inParent - localPosition_);
  return Vector3::Scale(unrotated, {SafeInverse(localScale_.x), SafeInverse(localScale_.y),
                                    SafeInverse(localScale_.z)});
}

Vector3 Transform::TransformDirection(const Vector3& localDirection) const {
  return rotation() * localDirection;
}

Vector3 Transform::InverseTransformDirection(const Vector3& worldDirection) const {
  return Quaternion::Inverse(rotation()) * worldDirection;
}

Vector3 Transform::TransformVector(const Vector3& localVector) const {
  const Vector3 inParent = localRotation_ * Vector3::Scale(localScale_, localVector);
  return parent_ != nullptr ? parent_->TransformVector(inParent) : inParent;
}

Vector3 Transform::InverseTransformVector(const Vector3& worldVector) const {
  const Vector3 inParent =
      parent_ != nullptr ? parent_->InverseTransformVector(worldVector) : worldVector;
  const Vector3 unrotated = Quaternion::Inverse(localRotation_) * inParent;
  return Vector3::Scale(unrotated, {SafeInverse(localScale_.x), SafeInverse(localScale_.y),
                                    SafeInverse(localScale_.z)});
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
  // TransformDirection leaves scale out, so a delta of length 1 moves one world unit whatever the
  // scale.
  SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
  const Quaternion turn = Quaternion::Euler(eulerDegrees);
  if (relativeTo == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the world case multiplies the
    // world rotation on the left.
    SetLocalRotation(localRotation_ * turn);
  } else {
    SetRotation(turn * rotation());
  }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
  const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * turn);
  } else {
    SetRotation(turn * rotation());
  }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
  // Only the offset from the point is turned: 180 degrees about y around (1,0,0) takes (3,0,0) to
  // offset (-2,0,0), so to (-1,0,0).
  SetPosition(point + turn * (position() - point));
  SetRotation(turn * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
  const Vector3 direction = worldPosition - position();
  // The limit is on the squared length, so targets closer than about 1e-6 units count as our own
  // position.
  if (direction.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::LookAt(const Transform& target, const Vector3& worldUp) {
  LookAt(target.position(), worldUp);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // IsChildOf is also true for this transform itself; either case would close a loop, and the
  // walks up parent_ would never end.
  if (newParent != nullptr && newParent->IsChildOf(*this)) return;

  // Read while the old parent is still linked, since all three are derived through it.
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Matrix4x4 world = localToWorldMatrix();

  Transform* oldParent = parent_;
  Unlink();
  parent_ = newParent;
  // Unlink returns early for a root without counting, so the new link is counted here.
  ++changes_;
  if (newParent != nullptr) newParent->children_.push_back(this);
  if (worldPositionStays) AdoptWorld(worldPos, worldRot, world, newParent);

  if (owner_ != nullptr) owner_->OnTransformParentChanged(oldParent);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[firstChild_ + static_cast<std::size_t>(index)];
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return t;
}

const Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

int Transform::GetSiblingIndex() const {
  if (parent_ == nullptr) return 0;
  const auto siblings = parent_->children();
  // The span starts at the first live child, so empty front slots are not counted.
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (parent_ == nullptr) return;
  // Removes the empty front slots, so that begin() is sibling index 0 below.
  parent_->CompactChildren();
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  // Clamped after the removal, so the size is the last valid place: among 4 siblings, index 9
  // becomes 3, the end.
  const int clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + clamped, this);
}

void Transform::DetachFromHierarchy(bool keepWorldValues) {
  // Each child keeps where it is in the world; read those values before any link changes.
  for (Transform* child : children()) {
    const Vector3 pos = child->position();
    const Quaternion rot = child->rotation();
    const Matrix4x4 world = child->localToWorldMatrix();
    // Cleared directly, as Unlink would change children_ while this loop runs over it.
    child->parent_ = nullptr;
    ++child->changes_;
    child->AdoptWorld(pos, rot, world, nullptr);
  }
  children_.clear();
  // Must be reset along with the vector: children() and childCount() subtract it from the size,
  // which would wrap below zero.
  firstChild_ = 0;
  if (parent_ == nullptr) return;
  if (!keepWorldValues) {
    Unlink();
    return;
  }
  const Vector3 pos = position();
  const Quaternion rot = rotation();
  const Matrix4x4 world = localToWorldMatrix();
  Unlink();
  AdoptWorld(pos, rot, world, nullptr);
}

void Transform::Unlink() {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  std::uint32_t& first = parent_->firstChild_;
  if (siblings[first] == this) {
    siblings[first++] = nullptr;
    // Compacting once half the slots are empty keeps front removals cheap on average. With 8
    // children, the first three to leave just empty their slots; the fourth makes 4 * 2 >= 8 and
    // all four slots are erased.
    if (std::size_t{first} * 2 >= siblings.size()) parent_->CompactChildren();
  } else if (siblings.back() == this) {
    siblings.pop_back();
  } else {
    siblings.erase(
        std::find(siblings.begin() + static_cast<std::ptrdiff_t>(first), siblings.end(), this));
  }
  parent_ = nullptr;
  ++changes_;
}

void Transform::CompactChildren() {
  children_.erase(children_.begin(), children_.begin() + static_cast<std::ptrdiff_t>(firstChild_));
  firstChild_ = 0;
}

void Transform::AdoptWorld(const Vector3& worldPos, const Quaternion& worldRot,
                           const Matrix4x4& world, const Transform* newParent) {
  ++changes_;
  if (newParent == nullptr) {
    localPosition_ = worldPos;
    localRotation_ = Quaternion::Normalize(worldRot);
    localScale_ = ScaleAlongAxes(localRotation_, world);
    return;
  }
  localPosition_ = newParent->InverseTransformPoint(worldPos);
  localRotation_ = Quaternion::Normalize(Quaternion::Inverse(newParent->rotation()) * worldRot);
  const Matrix4x4 parentInverse = newParent->localToWorldMatrix().inverse();
  // A parent with a zero scale has no inverse; the old local scale is the best guess left.
  if (parentInverse == Matrix4x4::Zero()) return;
  // Taking the parent's matrix out leaves the local part: world scale 6 under an unrotated parent
  // of scale 2 gives 3. Skew is lost, as only the diagonal is read.
  localScale_ = ScaleAlongAxes(localRotation_, parentInverse * world);
}

}  // namespace engine
