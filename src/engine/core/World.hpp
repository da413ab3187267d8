#pragma once
// Every live scene object and component of the running engine, and the walks the frame makes
// over them. Lists are never changed while they are walked: a new component joins the walks
// when it starts (`RunStartSteps`, before the frame's walks), and deaths take effect in
// `FlushDestroyed` at the end of the frame.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/TaskRunner.hpp"
#include "engine/core/WalkLists.hpp"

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
  /// Enabled components on active objects of a type that lists itself (`ListedAs` gives
  /// `typeid(T)`), in creation order of their objects, then of the components. Costs the number
  /// listed, not the size of the scene.
  template <class T>
  std::vector<T*> Listed() const;

  /// The walks, each with its own list of components (see `Component::NoSuchStep`).
  static constexpr int kPhysicsStep = 0;
  static constexpr int kUpdateStep = 1;
  static constexpr int kLateUpdateStep = 2;
  static constexpr int kGuiStep = 3;
  static constexpr int kPauseStep = 4;
  static constexpr int kStepCount = 5;

  // --- Frame steps (called by the engine in frame order) --------------------------------------
  void RunStartSteps();
  void RunPhysicsSteps();
  void RunUpdateSteps();
  void RunLateUpdateSteps();
  void RunGuiSteps();
  void RunTasksAndInvokes();
  void SendApplicationPause(bool paused);
  /// Whether a collision sent to `object` now would reach a component: an enabled one whose
  /// type may have a collision-enter step. Without one, there is no collision to build.
  static bool ReceivesCollisions(const SceneObject& object);
  /// Delivers a collision to every enabled component of `object` whose type may have a
  /// collision-enter step.
  void SendCollisionEnter(SceneObject& object, const Collision& collision);
  /// Asks the cache for what a later SendCollisionEnter to `object` reads, in stages some sends
  /// apart, each reading what the one before asked for: 0 the object's list of components (its
  /// record need not be at hand), 1 the list's entries, 2 the components.
  static void PrefetchCollisionReceivers(const SceneObject& object, int stage);
  static constexpr int kCollisionPrefetchStages = 3;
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
  /// Brings a component's OnEnable/OnDisable, its walk lists and its listing in line with its
  /// flags and its object's activity; `leaving`: it is being destroyed. The one place that sends
  /// OnEnable and OnDisable.
  void SyncEnabled(Component& component, bool leaving = false);
  void SetComponentEnabled(Component& component, bool enabled);
  void ObjectActivationChanged(SceneObject& object, bool active);

  TaskRunner& tasks() { return tasks_; }
  /// A component started, stopped running or died: the walks' list is rebuilt before the next
  /// walk, and one that stopped is taken out of a walk under way at once.
  void StepsChanged(Component& component);
  /// The component's type has no step `step` (its base step ran): no walk visits it again.
  void NoSuchStep(Component& component, int step);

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
  /// A component's destruction (OnDisable, OnDestroy, its tasks and invokes, out of the walks)
  /// but not its removal from its object's list.
  void EndComponent(Component& component);
  /// `DestroyObjectNow` of an object whose parent is destroyed with it when `parentLeaving`;
  /// with `freeChildren` (an unload or the end of the frame's destroys, outside the walks) each
  /// child is freed once it has died.
  void DestroyTree(SceneObject& object, bool parentLeaving, bool freeChildren);
  /// Frees an object that has died, leaving its slot in objects_ empty.
  void FreeDead(SceneObject& object);
  /// Destroys the root objects there are now, in creation order (survivors too unless
  /// `keepSurvivors`); objects made meanwhile stay.
  void DestroyRoots(bool keepSurvivors);
  /// Frees what died; only between walks.
  void CollectGarbage();
  /// Asks for what destroying and freeing objects reads, for a walk over many of them;
  /// `ahead(n)` is the object the walk reaches n places on, or null.
  template <class Ahead>
  void PrefetchFinish(const Ahead& ahead) const;
  template <class Step>
  void Walk(int which, Step step);
  void RebuildWalks();
  /// Fills the list of walk `which`, until now never run, with the components in the walks.
  void FillWalk(int which);

  /// What the start pass reads of a component that has not started, in creation order, so that
  /// the pass reads no component but those with a start step (or that stay unstarted).
  struct Unstarted {
    Component* component;    // null: it started in the pass under way
    std::uint64_t sequence;  // its creation sequence
    int order;               // its execution order
    std::uint8_t steps;      // its `steps_`
    bool runnable;           // its `runnable_`, kept in line by StepsChanged
  };
  /// Whether the component has started: it no longer has a place in unstarted_.
  bool Started(const Component& component) const;
  /// Puts a component that has just started at the end of its groups in the walks it takes
  /// part in, or marks it as out of the walks and has them rebuilt when it cannot go there.
  void JoinWalks(const Unstarted& component);
  void SetListed(Component& component, bool listed);

  /// Creation order of components by their objects, then by themselves.
  struct ListedOrder {
    bool operator()(const Component* a, const Component* b) const;
  };

  // Dead ones leave in CollectGarbage; a slot is empty once DestroyRoots has freed its object.
  std::vector<std::unique_ptr<SceneObject>> objects_;
  bool objectsDirty_ = false;
  // Objects were freed in place, their components with them: those left their places in
  // components_ (and, when they had not started, in unstarted_) empty, for CollectGarbage to
  // close up.
  bool componentsFreed_ = false;
  std::uint64_t nextObjectSequence_ = 0;
  // Every component in creation order, dead ones until CollectGarbage: what the walks' lists
  // are rebuilt from, in the order the components were allocated. Each component knows its
  // place (`slot_`), which it leaves empty when freed before CollectGarbage.
  std::vector<Component*> components_;
  // Per walk, the runnable, started components whose type has the step.
  WalkLists walks_{kStepCount};
  // Bit per walk: its list is kept. The per-frame walks run in every frame; the physics and pause
  // walks, which may never run, have their lists made on their first run.
  std::uint8_t walked_ = (1u << kUpdateStep) | (1u << kLateUpdateStep) | (1u << kGuiStep);
  // Bit per walk: some component has been made whose type may have that step.
  std::uint8_t stepsMade_ = 0;
  bool activeDirty_ = false;
  std::map<std::type_index, std::set<Component*, ListedOrder>> listed_;
  std::vector<Unstarted> unstarted_;  // dead ones leave in CollectGarbage
  std::vector<Ref<Component>> batch_;
  int batchDepth_ = 0;
  int walkDepth_ = 0;
  bool stepsDirty_ = false;
  std::uint64_t nextSequence_ = 0;

  // Half a cache line: the end of the frame reads one for each object it destroys.
  struct PendingDestroy {
    Ref<Object> target;
    float due;
    bool isObject;  // a scene object, else a component
  };
  static_assert(sizeof(PendingDestroy) <= 32);
  std::vector<PendingDestroy> destroys_;
  std::vector<PendingInvoke> invokes_;
  // Components destroyed on their own, kept until CollectGarbage; those of a destroyed object
  // stay in its list and are freed with it.
  std::vector<std::shared_ptr<Component>> graveyardComponents_;
  std::vector<Component*> collisionReceivers_;  // SendCollisionEnter's snapshots, innermost last
  TaskRunner tasks_;
};

template <class T>
std::vector<T*> World::Listed() const {
  std::vector<T*> found;
  auto it = listed_.find(typeid(T));
  if (it == listed_.end()) return found;
  found.reserve(it->second.size());
  for (Component* c : it->second) found.push_back(static_cast<T*>(c));
  return found;
}

}  // namespace engine
