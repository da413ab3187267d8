#include "engine/core/World.hpp"

#include <algorithm>
#include <bit>
#include <map>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Component.hpp"
#include "engine/core/Prefetch.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Check.hpp"
#include "engine/platform/Guarded.hpp"
#include "engine/platform/Log.hpp"

namespace engine {
namespace {

World* currentWorld = nullptr;

// Per dynamic type, the walks whose step it may have: learnt as its base steps are reached.
// Keyed by the type's descriptor, not its name, so that the first frame over many new
// components hashes a pointer rather than a type name for each missing step. A type with two
// descriptors (from two shared libraries) merely learns twice.
std::uint8_t& StepsOfType(const std::type_info& type) {
  static std::unordered_map<const std::type_info*, std::uint8_t> steps;
  return steps.try_emplace(&type, std::uint8_t{0xFF}).first->second;
}

// The bit of `Component::steps_` that says a started component is not in the walks: it stopped
// since a join or a rebuild placed it there, or it could not join. The walks skip the entries of
// these, so a stopped one leaves a walk under way at once without its entries being looked for;
// a rebuild or a first run of a walk lists the started components without it.
constexpr std::uint8_t kLeft = 0x80;

}  // namespace

World::World() {
  ENGINE_CHECK(currentWorld == nullptr, "only one world at a time");
  currentWorld = this;
}

World::~World() {
  DestroyAll();
  if (currentWorld == this) currentWorld = nullptr;
}

World& World::Current() {
  if (!ENGINE_CHECK(currentWorld != nullptr, "no running engine"))
    throw std::logic_error("World::Current() without a running engine");
  return *currentWorld;
}

World* World::TryCurrent() { return currentWorld; }

SceneObject* World::CreateObject(std::string name) {
  std::unique_ptr<SceneObject> object(new SceneObject(*this, std::move(name)));  // private
  object->sequence_ = nextObjectSequence_++;
  object->slot_ = static_cast<std::uint32_t>(objects_.size());
  objects_.push_back(std::move(object));
  return objects_.back().get();
}

std::vector<SceneObject*> World::RootObjects() const {
  std::vector<SceneObject*> roots;
  for (const auto& o : objects_) {
    if (o && o->isAlive() && o->parent() == nullptr) roots.push_back(o.get());
  }
  return roots;
}

std::vector<SceneObject*> World::Objects() const {
  std::vector<SceneObject*> all;
  all.reserve(objects_.size());
  for (const auto& o : objects_) {
    if (o && o->isAlive()) all.push_back(o.get());
  }
  return all;
}

void World::ForEachComponent(const std::function<void(Component&)>& visit) const {
  for (SceneObject* o : Objects()) {
    for (Component* c : o->components()) visit(*c);
  }
}

// --- Registration and activation -------------------------------------------------------------

void World::Register(Component& component) {
  component.creationSequence_ = nextSequence_++;
  component.steps_ &= StepsOfType(typeid(component)) & static_cast<std::uint8_t>(~kLeft);
  walks_.Expect(component.executionOrder_, component.steps_ & walked_);
  stepsMade_ |= component.steps_;
  component.slot_ = static_cast<std::uint32_t>(components_.size());
  components_.push_back(&component);
  component.unstartedAt_ = static_cast<std::uint32_t>(unstarted_.size());
  unstarted_.push_back(Unstarted{&component, component.creationSequence_, component.executionOrder_,
                                 component.steps_, component.runnable_});
  if (batchDepth_ > 0) {
    batch_.emplace_back(&component);
    SyncEnabled(component);
  } else {
    Awaken(component);
  }
}

void World::BeginBatch() { ++batchDepth_; }

void World::EndBatch() {
  if (!ENGINE_CHECK(batchDepth_ > 0, "EndBatch without BeginBatch")) return;
  if (--batchDepth_ > 0) return;
  auto batch = std::move(batch_);
  batch_.clear();
  for (auto& ref : batch) {
    if (Component* c = ref.get()) Awaken(*c);
  }
}

void World::Awaken(Component& component) {
  if (component.created_ || !component.isAlive() || !component.sceneObject().activeInHierarchy()) {
    SyncEnabled(component);
    return;
  }
  component.created_ = true;
  Ref<Component> alive(&component);
  Guarded([&] { component.OnCreate(); });
  if (alive) SyncEnabled(component);
}

void World::SyncEnabled(Component& component, bool leaving) {
  const bool listed = !leaving && component.isAlive() && component.enabled_ &&
                      component.sceneObject().activeInHierarchy();
  SetListed(component, listed);
  const bool enable = listed && component.created_;
  if (enable == component.enableSent_) {
    if (!leaving && component.isAlive()) component.RefreshRunnable();
    return;
  }
  component.enableSent_ = enable;
  // One that is leaving is ended by its caller, which goes on with it after OnDisable; any other
  // may end in its step, and is then no longer refreshed. A handle only where a step is sent:
  // taking one costs two locked changes of the life token's counts.
  if (leaving) {
    Guarded([&] { component.OnDisable(); });
    return;
  }
  Ref<Component> alive(&component);
  Guarded([&] {
    if (enable) {
      component.OnEnable();
    } else {
      component.OnDisable();
    }
  });
  if (alive) component.RefreshRunnable();
}

void World::SetListed(Component& component, bool listed) {
  if (component.listed_ == listed) return;
  const std::type_info* type = component.ListedAs();
  if (type == nullptr) return;
  component.listed_ = listed;
  auto& set = listed_[*type];
  if (listed) {
    set.insert(&component);
  } else {
    set.erase(&component);
  }
}

bool World::ListedOrder::operator()(const Component* a, const Component* b) const {
  const std::uint64_t objectA = a->owner_->sequence_;
  const std::uint64_t objectB = b->owner_->sequence_;
  return objectA != objectB ? objectA < objectB : a->creationSequence_ < b->creationSequence_;
}

void World::SetComponentEnabled(Component& component, bool enabled) {
  if (component.enabled_ == enabled) return;
  component.enabled_ = enabled;
  SyncEnabled(component);
}

void World::ObjectActivationChanged(SceneObject& object, bool active) {
  for (Component* c : object.components()) {
    if (active && !c->created_ && batchDepth_ == 0) {
      Awaken(*c);
    } else {
      SyncEnabled(*c);
    }
  }
}

// --- Frame walks -----------------------------------------------------------------------------

bool World::Started(const Component& component) const {
  const std::size_t at = component.unstartedAt_;
  return at >= unstarted_.size() || unstarted_[at].component != &component;
}

void World::StepsChanged(Component& component) {
  // One that never started is in no walk: it joins them when it starts, if it runs by then.
  if (!Started(component)) {
    unstarted_[component.unstartedAt_].runnable = component.runnable_;
    return;
  }
  activeDirty_ = true;
  if (!component.runnable_) component.steps_ |= kLeft;
}

void World::NoSuchStep(Component& component, int step) {
  const auto bit = static_cast<std::uint8_t>(1u << step);
  StepsOfType(typeid(component)) &= static_cast<std::uint8_t>(~bit);
  component.steps_ &= static_cast<std::uint8_t>(~bit);
}

void World::RebuildWalks() {
  for (int step = 0; step < kStepCount; ++step) walks_.Clear(step);
  // In creation order, so each lands at the end of its group. A started one that does not run
  // is marked as having left since it stopped.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    PrefetchAhead(components_, i);
    Component* c = components_[i];
    if (!c->runnable_ || !Started(*c)) continue;
    c->steps_ &= static_cast<std::uint8_t>(~kLeft);
    const std::size_t slot = walks_.Slot(c->executionOrder_);
    for (unsigned steps = c->steps_ & walked_; steps != 0; steps &= steps - 1)
      walks_.group(std::countr_zero(steps), slot).Push(c, c->creationSequence_);
  }
  activeDirty_ = false;
}

void World::FillWalk(int which) {
  // The components in the walks are in creation order within their groups in every list, and
  // their groups exist already, so none of the other lists moves.
  const auto bit = static_cast<std::uint8_t>(1u << which);
  for (std::size_t i = 0; i < components_.size(); ++i) {
    PrefetchAhead(components_, i);
    Component* c = components_[i];
    if ((c->steps_ & (kLeft | bit)) != bit || !Started(*c)) continue;
    walks_.group(which, walks_.Slot(c->executionOrder_)).Push(c, c->creationSequence_);
  }
}

void World::JoinWalks(const Unstarted& component) {
  // Reads the component only when it does not go to the end of its groups, or had a start step
  // (and so was marked as out of the walks while that ran). A rebuild that is due places it
  // anyway; one that stopped in its start step made one due.
  Component& c = *component.component;
  const unsigned lists = component.steps & walked_;
  bool last = !activeDirty_;
  std::size_t slot = 0;
  if (last) {
    slot = walks_.Slot(component.order);
    for (unsigned steps = lists; last && steps != 0; steps &= steps - 1) {
      // Made before a component already in the walk (it was inactive or disabled until now).
      last = walks_.group(std::countr_zero(steps), slot).ComesLast(component.sequence);
    }
  }
  if (!last) {
    activeDirty_ = true;
    c.steps_ |= kLeft;
    return;
  }
  if ((component.steps & Component::kMayStart) != 0) c.steps_ &= static_cast<std::uint8_t>(~kLeft);
  for (unsigned steps = lists; steps != 0; steps &= steps - 1)
    walks_.group(std::countr_zero(steps), slot).Push(&c, component.sequence);
}

template <class Step>
void World::Walk(int which, Step step) {
  // The list of a walk that may never run is made on its first run: until then, a step that
  // does not run (a pause, physics in a world without fixed steps) costs the components nothing.
  const auto bit = static_cast<std::uint8_t>(1u << which);
  if ((walked_ & bit) == 0) {
    walked_ |= bit;
    // With no component ever made with the step, there is none to fill it with.
    if ((stepsMade_ & bit) != 0 && (!activeDirty_ || walkDepth_ > 0)) FillWalk(which);
  }
  if (activeDirty_ && walkDepth_ == 0) RebuildWalks();
  // Entries stay valid for the whole walk: dead components are only freed in FlushDestroyed.
  // A component disabled or destroyed earlier in the walk is marked as having left the walks
  // (StepsChanged), one whose type turned out not to have the step has lost its bit.
  // Nothing is appended to the lists being walked (only RunStartSteps, the rebuild and the first
  // run of another walk, into its own list, append), so the groups stay where they are.
  // Each entry reads the component's first line (its vtable pointer and flags) and, in its step,
  // the type's own fields after Component's: the walk asks for every line of Component's part,
  // far enough ahead that the lines of many components are on their way at once.
  constexpr std::size_t kAhead = 3 * kPrefetchDistance;
  ++walkDepth_;
  for (std::size_t slot = 0; slot < walks_.slotCount(); ++slot) {
    const auto& list = walks_.group(which, slot).entries;
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (i + kAhead < count) PrefetchLines(*list[i + kAhead]);
      Component* c = list[i];
      if ((c->steps_ & (kLeft | bit)) == bit) Guarded([&] { step(*c); }, "a component's step");
    }
  }
  --walkDepth_;
}

void World::RunStartSteps() {
  // Counts as a walk: no component is freed under it, so the entries stay valid. One pass over
  // the list: each starts, joins the walks and leaves the list, or stays in it. Only those with
  // a start step, and those that do not run, are read. Components added by an OnStart are
  // appended and reached in this same pass.
  walks_.ReserveExpected();
  ++walkDepth_;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < unstarted_.size(); ++i) {
    if (i + kPrefetchDistance < unstarted_.size()) {
      const Unstarted& ahead = unstarted_[i + kPrefetchDistance];
      if (!ahead.runnable || (ahead.steps & Component::kMayStart) != 0)
        __builtin_prefetch(ahead.component);
    }
    const Unstarted entry = unstarted_[i];  // an OnStart may add components and move the list
    Component* c = entry.component;
    if (!entry.runnable) {  // a dead one does not run, and leaves
      if (c->isAlive()) {
        c->unstartedAt_ = static_cast<std::uint32_t>(kept);
        unstarted_[kept++] = entry;
      }
      continue;
    }
    unstarted_[i].component = nullptr;  // started
    if ((entry.steps & Component::kMayStart) != 0) {
      c->steps_ |= kLeft;  // not in the walks until it joins them
      Guarded([&] { c->OnStart(); });
    }
    JoinWalks(entry);
  }
  unstarted_.resize(kept);
  --walkDepth_;
}

void World::RunPhysicsSteps() {
  Walk(kPhysicsStep, [](Component& c) { c.OnPhysicsStep(); });
}
void World::RunUpdateSteps() {
  Walk(kUpdateStep, [](Component& c) { c.OnUpdate(); });
}
void World::RunLateUpdateSteps() {
  Walk(kLateUpdateStep, [](Component& c) { c.OnLateUpdate(); });
}
void World::RunGuiSteps() {
  Walk(kGuiStep, [](Component& c) { c.OnGui(); });
}

void World::SendApplicationPause(bool paused) {
  Walk(kPauseStep, [paused](Component& c) { c.OnApplicationPause(paused); });
}

bool World::ReceivesCollisions(const SceneObject& object) {
  return std::any_of(object.components_.begin(), object.components_.end(), [](const auto& c) {
    return c->runnable_ && (c->steps_ & Component::kMayCollide) != 0;
  });
}

void World::SendCollisionEnter(SceneObject& object, const Collision& collision) {
  // The receivers as they were at the start (callbacks may add or destroy components), kept on
  // a stack that nested sends share, so that a step of many contacts allocates nothing per send.
  const std::size_t first = collisionReceivers_.size();
  for (const auto& c : object.components_) {
    if ((c->steps_ & Component::kMayCollide) != 0) collisionReceivers_.push_back(c.get());
  }
  const std::size_t end = collisionReceivers_.size();
  for (std::size_t i = first; i < end; ++i) {
    Component* c = collisionReceivers_[i];
    if (c->runnable_) Guarded([&] { c->OnCollisionEnter(collision); });
  }
  collisionReceivers_.resize(first);
}

void World::PrefetchCollisionReceivers(const SceneObject& object, int stage) {
  if (stage == 0) {
    PrefetchLines(object.components_);
  } else if (stage == 1) {
    if (object.components_.empty()) return;
    __builtin_prefetch(&object.components_.front());
    __builtin_prefetch(&object.components_.back());
  } else {
    for (const auto& c : object.components_) __builtin_prefetch(c.get());
  }
}

void World::RunTasksAndInvokes() {
  tasks_.ResumeDue();
  const float now = Time::time();
  const auto frame = Time::frameCount();
  const std::size_t count = invokes_.size();
  for (std::size_t i = 0; i < count && i < invokes_.size(); ++i) {
    if (!invokes_[i].target || invokes_[i].due > now || invokes_[i].frame >= frame) continue;
    Component* target = invokes_[i].target.get();
    const std::string name = invokes_[i].name;
    if (invokes_[i].rate > 0) {
      invokes_[i].due += invokes_[i].rate;
    } else {
      invokes_[i].target.Reset();
    }
    Guarded([&] { target->ReceiveMessage(name, {}); });
  }
  std::erase_if(invokes_, [](const PendingInvoke& p) { return !p.target; });
}

void World::CancelInvokes(const Component& component, const std::string* name) {
  for (auto& invoke : invokes_) {
    if (invoke.target.get() == &component && (name == nullptr || invoke.name == *name)) {
      invoke.target.Reset();
    }
  }
}

bool World::HasInvoke(const Component& component, const std::string* name) const {
  return std::any_of(invokes_.begin(), invokes_.end(), [&](const PendingInvoke& p) {
    return p.target.get() == &component && (name == nullptr || p.name == *name);
  });
}

// --- Destruction -----------------------------------------------------------------------------

void World::RequestDestroy(SceneObject& object, float delaySeconds) {
  if (delaySeconds <= 0) object.destroyPending_ = true;
  destroys_.push_back(PendingDestroy{Ref<Object>(&object), Time::time() + delaySeconds, true});
}

void World::RequestDestroy(Component& component, float delaySeconds) {
  if (delaySeconds <= 0) component.destroyPending_ = true;
  destroys_.push_back(PendingDestroy{Ref<Object>(&component), Time::time() + delaySeconds, false});
}

void World::EndComponent(Component& component) {
  component.destroyPending_ = true;
  SyncEnabled(component, true);
  if (component.created_) Guarded([&] { component.OnDestroy(); });
  tasks_.EndChain(component.tasks_);
  if (component.namesMethods_) CancelInvokes(component, nullptr);  // only named methods are invoked
  component.EndLife();
  component.runnable_ = false;
  StepsChanged(component);
  stepsDirty_ = true;
}

void World::DestroyComponentNow(Component& component) {
  if (!component.isAlive()) return;
  EndComponent(component);
  SceneObject& owner = *component.owner_;
  // An object on its way out hands all its components to the graveyard at once.
  if (owner.destroyPending_) return;
  auto& owned = owner.components_;
  auto it = std::find_if(owned.begin(), owned.end(),
                         [&](const auto& c) { return c.get() == &component; });
  if (it != owned.end()) {
    graveyardComponents_.push_back(std::move(*it));
    owned.erase(it);
  }
}

// Inlined where it is used: as a call of its own, the compiler takes it (hints only) for a
// function without effects and drops the call.
template <class Ahead>
[[gnu::always_inline]] inline void World::PrefetchFinish(const Ahead& ahead) const {
  // Each step reads only what an earlier step asked for: the object, then its list of
  // components and its life token, then the components, then their life tokens and the
  // entries of their task chains, then the slots of their first tasks. The lines are asked for
  // one by one (the object's up to its name; the rest is not read).
  constexpr std::ptrdiff_t kLine = 64;
  constexpr std::size_t kFar = 2 * kPrefetchDistance;
  if (const SceneObject* o = ahead(kFar)) {
    const auto* at = reinterpret_cast<const char*>(o);
    __builtin_prefetch(at);
    __builtin_prefetch(at + kLine);
    __builtin_prefetch(at + 2 * kLine);
  }
  if (const SceneObject* o = ahead(kFar / 2)) {
    __builtin_prefetch(o->components_.data());
    __builtin_prefetch(o->lifeTokenAddress());
  }
  if (const SceneObject* o = ahead(kFar / 4)) {
    for (const auto& c : o->components_) {
      const auto* at = reinterpret_cast<const char*>(c.get());
      __builtin_prefetch(at);
      __builtin_prefetch(at + kLine);
    }
  }
  if (const SceneObject* o = ahead(kFar / 8)) {
    for (const auto& c : o->components_) {
      __builtin_prefetch(c->lifeTokenAddress());
      tasks_.PrefetchChain(c->tasks_);
    }
  }
  if (const SceneObject* o = ahead(kFar / 16)) {
    for (const auto& c : o->components_) tasks_.PrefetchFirstTask(c->tasks_);
  }
}

void World::DestroyObjectNow(SceneObject& object) { DestroyTree(object, false, false); }

void World::DestroyTree(SceneObject& object, bool parentLeaving, bool freeChildren) {
  if (!object.isAlive()) return;
  object.destroyPending_ = true;
  if (object.transform().childCount() > 0) {
    // The children as they are now, copied without reading them: each is read once, as it dies.
    const auto links = object.transform().children();
    const std::vector<Transform*> children(links.begin(), links.end());
    for (std::size_t i = 0; i < children.size(); ++i) {
      // A child is reached through its transform, which is asked for first.
      if (i + 3 * kPrefetchDistance < children.size())
        __builtin_prefetch(children[i + 3 * kPrefetchDistance]);
      const auto ahead = [&](std::size_t places) -> const SceneObject* {
        return i + places < children.size() ? children[i + places]->sceneObject() : nullptr;
      };
      PrefetchFinish(ahead);
      SceneObject& child = *children[i]->sceneObject();
      DestroyTree(child, true, freeChildren);
      if (freeChildren) FreeDead(child);
    }
  }
  // By index: an OnDestroy may add a component here, which then ends too.
  auto& owned = object.components_;
  for (std::size_t i = 0; i < owned.size(); ++i) {
    if (owned[i]->isAlive()) EndComponent(*owned[i]);
  }
  object.transform().DetachFromHierarchy(!parentLeaving);
  object.EndLife();
  // Leaves objects_ in CollectGarbage, its components with it: one pass for a whole unload
  // instead of one per object.
  objectsDirty_ = true;
}

void World::FlushDestroyed() {
  const float now = Time::time();
  // Outside the walks, as in an unload, each object is freed (its components with it) as soon
  // as it has died, children as their parent's pass leaves them, while its lines are still in
  // the cache, rather than by a second pass over everything that died.
  const bool freeing = walkDepth_ == 0;
  for (std::size_t i = 0; i < destroys_.size(); ++i) {
    if (freeing) {
      // Through the handle: one ahead may have died in this pass already (with a parent, or
      // asked for twice) and been freed.
      const auto ahead = [&](std::size_t places) -> const SceneObject* {
        if (i + places >= destroys_.size() || !destroys_[i + places].isObject) return nullptr;
        return static_cast<const SceneObject*>(destroys_[i + places].target.get());
      };
      PrefetchFinish(ahead);
    }
    if (destroys_[i].due > now) continue;
    // Moved out, which leaves the entry empty, and each handle let go before its target dies:
    // a life token that no other handle watches then ends without a locked count change.
    PendingDestroy pending = std::move(destroys_[i]);
    Object* target = pending.target.get();
    pending.target.Reset();
    if (target == nullptr) continue;
    if (pending.isObject) {
      auto& o = static_cast<SceneObject&>(*target);
      const std::uint32_t slot = o.slot_;
      DestroyTree(o, false, freeing);
      // Through its slot: a scene loaded by an OnDestroy may have freed it or moved the list.
      if (freeing && slot < objects_.size() && objects_[slot]) FreeDead(*objects_[slot]);
    } else {
      DestroyComponentNow(static_cast<Component&>(*target));
    }
  }
  std::erase_if(destroys_, [](const PendingDestroy& p) { return !p.target; });
  CollectGarbage();
}

void World::CollectGarbage() {
  if (walkDepth_ > 0) return;
  if (stepsDirty_ || componentsFreed_) {
    // Freed components left their places empty; dead ones not yet freed are read.
    std::size_t kept = 0;
    for (Component* c : components_) {
      if (c == nullptr || !c->isAlive()) continue;
      if (c->slot_ != kept) c->slot_ = static_cast<std::uint32_t>(kept);
      components_[kept++] = c;
    }
    components_.resize(kept);
    kept = 0;
    for (const Unstarted& entry : unstarted_) {
      if (entry.component == nullptr || !entry.component->isAlive()) continue;
      entry.component->unstartedAt_ = static_cast<std::uint32_t>(kept);
      unstarted_[kept++] = entry;
    }
    unstarted_.resize(kept);
    stepsDirty_ = false;
    componentsFreed_ = false;
    activeDirty_ = true;
  }
  if (objectsDirty_) {
    std::size_t kept = 0;
    for (auto& o : objects_) {
      if (!o || !o->isAlive()) continue;
      o->slot_ = static_cast<std::uint32_t>(kept);
      if (&objects_[kept] != &o) objects_[kept] = std::move(o);
      ++kept;
    }
    objects_.resize(kept);
    objectsDirty_ = false;
  }
  graveyardComponents_.clear();
}

void World::FreeDead(SceneObject& object) {
  if (object.isAlive()) return;
  for (const auto& c : object.components_) {
    components_[c->slot_] = nullptr;
    if (!Started(*c)) unstarted_[c->unstartedAt_].component = nullptr;
  }
  componentsFreed_ = true;
  objects_[object.slot_].reset();
  objectsDirty_ = true;
}

void World::DestroyRoots(bool keepSurvivors) {
  // By index and straight from the list rather than from a copy of the roots, so that each
  // object is visited once. An OnDestroy may add objects (they stay) or, by loading a scene
  // now, free some (the list then only shrinks).
  // Outside the walks, the same pass also frees each object it destroys (and each dead one it
  // meets) as soon as the object is done with, children as their parent's pass leaves them,
  // while their lines are still in the cache. A freed object leaves its slot empty, and so do
  // its components in the list of components, for CollectGarbage to close up.
  const bool freeing = walkDepth_ == 0;
  const std::size_t count = objects_.size();
  for (std::size_t i = 0; i < count && i < objects_.size(); ++i) {
    const auto ahead = [&](std::size_t places) -> const SceneObject* {
      return i + places < objects_.size() ? objects_[i + places].get() : nullptr;
    };
    PrefetchFinish(ahead);
    SceneObject* o = objects_[i].get();
    if (o == nullptr) continue;
    if (o->isAlive() && o->parent() == nullptr && !(keepSurvivors && o->survivesSceneLoads())) {
      DestroyTree(*o, false, freeing);
      if (i >= objects_.size()) break;
      o = objects_[i].get();  // a scene loaded by an OnDestroy may have moved the list
    }
    if (freeing && o != nullptr) FreeDead(*o);
  }
}

void World::DestroySceneObjects() {
  DestroyRoots(true);
  CollectGarbage();
}

void World::DestroyAll() {
  DestroyRoots(false);
  tasks_.Clear();
  invokes_.clear();
  destroys_.clear();
  CollectGarbage();
}

}  // namespace engine
