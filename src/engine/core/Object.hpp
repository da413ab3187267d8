#pragma once
// Base of everything that lives in a scene (scene objects and components): an instance id and
// a life token that weak handles watch.

#include <cstdint>
#include <memory>

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// Unique per process, never reused.
  std::uint64_t instanceId() const { return instanceId_; }
  /// False once the object's destruction has taken effect (end of frame, or a scene unload).
  bool isAlive() const { return life_ != nullptr; }
  /// What a `Ref` watches: it expires when the object dies.
  std::weak_ptr<const void> lifeToken() const { return life_; }
  /// Where the life token lies, for cache hints (null once the object has died).
  const void* lifeTokenAddress() const { return life_.get(); }

 protected:
  /// Ends the life token; handles read as empty from now on.
  void EndLife() { life_.reset(); }

 private:
  std::uint64_t instanceId_;
  std::shared_ptr<const void> life_;
};

}  // namespace engine
