#pragma once
// Collision shapes shared between bodies (internal to the physics module). Bullet reads a body's
// shape on every step, sleeping or not (its bounds, its contacts): a thousand like balls that
// read one shape find it in the cache, where a shape each would cost a miss each. A shape holds
// nothing of the bodies that use it, so sharing changes no result.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>

namespace engine {

class ShapeCache {
 public:
  /// `made`, or a shape shared before that equals it in kind and in every bit of its sizes.
  /// Spheres, boxes and capsules are shared; other shapes come back as they are. A shape lives
  /// while a body holds it and until the next Prune after that.
  std::shared_ptr<btCollisionShape> Share(std::unique_ptr<btCollisionShape> made);
  /// Forgets the shapes that only the cache still holds.
  void Prune();

 private:
  // Kind, up axis, then the bits of the dimensions, the margin and the scaling.
  using Key = std::array<std::uint32_t, 9>;
  std::map<Key, std::shared_ptr<btCollisionShape>> shared_;
};

}  // namespace engine
