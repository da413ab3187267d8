/*
 * Hands out one shared Bullet shape for equal spheres, boxes and capsules. Share builds a key from
 * the new shape's measurements and returns the stored match or keeps the new one; Prune later
 * drops entries no body holds.
 */
#include "engine/physics/ShapeCache.hpp"

#include <cstring>
#include <iterator>

namespace engine {
namespace {

// Comparing bits makes matches exact: 0.0 and -0.0 give different keys.
std::uint32_t Bits(btScalar value) {
  const float f = static_cast<float>(value);
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

}  // namespace

std::shared_ptr<btCollisionShape> ShapeCache::Share(std::unique_ptr<btCollisionShape> made) {
  const int type = made->getShapeType();
  if (type != SPHERE_SHAPE_PROXYTYPE && type != BOX_SHAPE_PROXYTYPE &&
      type != CAPSULE_SHAPE_PROXYTYPE) {
    return made;
  }
  const auto& convex = static_cast<const btConvexInternalShape&>(*made);
  // Capsules along different axes can have the same dimensions.
  const int axis =
      type == CAPSULE_SHAPE_PROXYTYPE ? static_cast<const btCapsuleShape&>(convex).getUpAxis() : 0;
  const btVector3& size = convex.getImplicitShapeDimensions();
  const btVector3& scaling = convex.getLocalScaling();
  const Key key{static_cast<std::uint32_t>(type),
                static_cast<std::uint32_t>(axis),
                Bits(size.x()),
                Bits(size.y()),
                Bits(size.z()),
                Bits(convex.getMargin()),
                Bits(scaling.x()),
                Bits(scaling.y()),
                Bits(scaling.z())};
  auto [it, added] = shared_.try_emplace(key);
  // On a match `made` stays unmoved and is destroyed on return, so callers must use the returned
  // pointer.
  if (added) it->second = std::move(made);
  return it->second;
}

void ShapeCache::Prune() {
  for (auto it = shared_.begin(); it != shared_.end();) {
    // A count of 1 is the map's own reference. erase returns the next iterator, which keeps the
    // loop valid.
    it = it->second.use_count() == 1 ? shared_.erase(it) : std::next(it);
  }
}

}  // namespace engine
