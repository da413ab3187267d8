#pragma once
// Every live scene object and component of the running engine, and the walks the frame makes
// over them. Lists are never changed while they are walked: additions wait in a queue until the
// next walk begins, and deaths take effect in `FlushDestroyed` at the end of the frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/TaskRunner.hpp"

namespace engine {

class Component;
class SceneObject;
struct Collision;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The world of the running engine; asserts when there is none.
  static World& Current();
  static World* TryCurrent();

  SceneObject* CreateObject(std::string name);
  /// Root objects in creation order.
  std::vector<SceneObject*> RootObjects() const;
  /// Every live object in creation order.
  std::vector<SceneObject*> Objects() const;
  void ForEachComponent(const std::function<void(Component&)>& visit) const;

  // --- Frame steps (called by the engine in frame order) --------------------------------------
  void RunStartSteps();
  void RunPhysicsSteps();
  void RunUpdateSteps();
  void RunLateUpdateSteps();
  void RunGuiSteps();
  void RunTasksAndInvokes();
  void SendApplicationPause(bool paused);
  /// Delivers a collision to every enabled component of `object`.
  void SendCollisionEnter(SceneObject& object, const Collision& collision);
  /// Applies the destructions requested this frame (and due delayed ones).
  void FlushDestroyed();
  /// Destroys every object that does not survive scene loads, at once.
  void DestroySceneObjects();
  /// Destroys everything, at once (engine shutdown).
  void DestroyAll();

  // --- Deferred creation: scene loads and template copies bind fields before OnCreate ---------
  /// While a batch is open, added components wait for `EndBatch` to get OnCreate/OnEnable.
  void BeginBatch();
  void EndBatch();

  // --- Used by SceneObject and Component -------------------------------------------------------
  void Register(Component& component);
  void RequestDestroy(SceneObject& object, float delaySeconds);
  void RequestDestroy(Component& component, float delaySeconds);
  void DestroyObjectNow(SceneObject& object);
  void DestroyComponentNow(Component& component);
  /// Runs OnCreate (and OnEnable) when the component's object is active.
  void Awaken(Component& component);
  void SetComponentEnabled(Component& component, bool enabled);
  void ObjectActivationChanged(SceneObject& object, bool active);

  TaskRunner& tasks() { return tasks_; }
  /// A component started, stopped running or died: the walks' list is rebuilt before the next
  /// walk, and one that stopped is taken out of a walk under way at once.
  void StepsChanged(Component& component);

  struct PendingInvoke {
    Ref<Component> target;
    std::string name;
    float due;
    float rate;  // < 0: once
    std::int64_t frame;
  };
  void AddInvoke(PendingInvoke invoke) { invokes_.push_back(std::move(invoke)); }
  void CancelInvokes(const Component& component, const std::string* name);
  bool HasInvoke(const Component& component, const std::string* name) const;

 private:
  void MergeAdded();
  /// Frees what died; only between walks.
  void CollectGarbage();
  template <class Step>
  void Walk(Step step);

  std::vector<std::shared_ptr<SceneObject>> objects_;
  std::vector<Component*> steps_;   // sorted by (execution order, creation sequence)
  std::vector<Component*> added_;   // waiting to join steps_
  std::vector<Component*> active_;  // the runnable, started entries of steps_, in order
  bool activeDirty_ = false;
  std::vector<Ref<Component>> unstarted_;
  std::vector<Ref<Component>> batch_;
  int batchDepth_ = 0;
  int walkDepth_ = 0;
  bool stepsDirty_ = false;
  std::uint64_t nextSequence_ = 0;

  struct PendingDestroy {
    Ref<SceneObject> object;
    Ref<Component> component;
    float due;
  };
  std::vector<PendingDestroy> destroys_;
  std::vector<PendingInvoke> invokes_;
  std::vector<std::shared_ptr<Component>> graveyardComponents_;
  std::vector<std::shared_ptr<SceneObject>> graveyardObjects_;
  TaskRunner tasks_;
};

}  // namespace engine
