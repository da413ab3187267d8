#pragma once
// An object of the scene: a name, a tag, an active flag, a transform (y up, degrees), and the
// components that give it behaviour. Objects are owned by the engine's world; everything else
// holds them through `Ref<SceneObject>`. Destruction is deferred to the end of the frame.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ComponentPool.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TransformOwner.hpp"

namespace engine {

class Component;
class World;

class alignas(64) SceneObject final : public Object, public TransformOwner {
 public:
  /// Creates a root object in the current engine's world, active, tagged "Untagged".
  static SceneObject* Create(std::string name = "New Object");
  /// The first active object with this name, or null. A "a/b" path looks for child b of root a.
  static SceneObject* Find(std::string_view name);
  /// Active objects with this tag, in creation order.
  static std::vector<SceneObject*> FindWithTag(std::string_view tag);
  static SceneObject* FindWithTagFirst(std::string_view tag);

  ~SceneObject() override;
  /// Scene objects live in the component pool, next to one another in creation order, which
  /// also spares the heap's coalescing when a scene of them is freed. Main thread only.
  static void* operator new(std::size_t bytes);
  static void operator delete(void* block, std::size_t bytes) noexcept;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return *tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return *tag_ == tag; }

  /// Own flag; the object takes part only when it and all its parents are active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  /// Convenience: sets the parent (null = root), keeping the world position by default.
  void SetParent(SceneObject* parent, bool worldPositionStays = true);
  SceneObject* parent() const;
  std::vector<SceneObject*> children() const;

  /// Kept alive across scene loads (always as a root object).
  bool survivesSceneLoads() const { return survivesSceneLoads_; }
  void SetSurvivesSceneLoads(bool survives);
  /// True from Destroy until the destruction takes effect.
  bool destroyPending() const { return destroyPending_; }

  /// Adds a component of type T (default-constructed). Its OnCreate runs before this returns
  /// when the object is active.
  template <class T>
  T* AddComponent();
  /// Adds an already constructed component (from the registry, for example).
  Component* AddComponent(std::shared_ptr<Component> component);

  /// The first component of type T (or derived from it), or null.
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  /// Searches this object, then its children depth-first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  /// Live components, in the order they were added.
  std::vector<Component*> components() const;
  /// Appends the live components to `out`, in the order they were added (no allocation when
  /// `out` has room).
  void AppendComponents(std::vector<Component*>& out) const;

  /// Calls the method or message registered under `name` on every component of the object.
  /// Returns how many received it.
  int SendMessage(const std::string& name, const std::string& argument = {});

  void OnTransformParentChanged(Transform* oldParent) override;

 private:
  friend class World;
  friend class Component;

  explicit SceneObject(World& world, std::string name);
  void RefreshActiveInHierarchy(bool notify);

  // Each object starts a cache line, and what an unload reads and writes of it (its life
  // token, its components, its flags, its place in the hierarchy) fills the first two, so that
  // a scene's worth of objects takes half the memory traffic to end. The component list is in
  // the pool too, so that an unload frees it with a push rather than through the heap.
  std::vector<std::shared_ptr<Component>, ComponentAllocator<std::shared_ptr<Component>>>
      components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool survivesSceneLoads_ = false;
  bool destroyPending_ = false;
  std::uint32_t slot_ = 0;  // place in the world's list of objects
  Transform transform_;
  std::string name_;
  // Tags are few and shared by many objects: each keeps a pointer to the one copy of its tag.
  const std::string* tag_;
  World* world_;
  std::uint64_t sequence_ = 0;  // creation order in the world
};

/// Marks an object (its root, in fact) to survive scene loads.
void DontDestroyOnLoad(SceneObject* object);
/// Destroys an object and its children at the end of the frame (after `delaySeconds`).
void Destroy(SceneObject* object, float delaySeconds = 0);
/// Destroys one component at the end of the frame.
void Destroy(Component* component, float delaySeconds = 0);
/// Destroys at once, with the OnDisable and OnDestroy steps. Use only outside the frame's walk.
void DestroyImmediate(SceneObject* object);

/// Every live component of type T on active objects, in creation order.
template <class T>
std::vector<T*> FindObjectsOfType();
template <class T>
T* FindObjectOfType();

}  // namespace engine

#include "engine/core/SceneObject.inl"
