#include "engine/core/World.hpp"

#include <algorithm>
#include <cassert>

#include "engine/core/Component.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Log.hpp"

namespace engine {
namespace {

World* current = nullptr;

// A step that throws is logged and the frame goes on, as for any other bad call.
template <class F>
void Guarded(F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
}

bool StepsBefore(int orderA, int orderB, std::uint64_t seqA, std::uint64_t seqB) {
  return orderA != orderB ? orderA < orderB : seqA < seqB;
}

}  // namespace

World::World() {
  assert(current == nullptr && "only one world at a time");
  current = this;
}

World::~World() {
  DestroyAll();
  if (current == this) current = nullptr;
}

World& World::Current() {
  assert(current != nullptr && "no running engine");
  return *current;
}

World* World::TryCurrent() { return current; }

SceneObject* World::CreateObject(std::string name) {
  auto object = std::shared_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
  objects_.push_back(object);
  return object.get();
}

std::vector<SceneObject*> World::RootObjects() const {
  std::vector<SceneObject*> roots;
  for (const auto& o : objects_) {
    if (o->isAlive() && o->parent() == nullptr) roots.push_back(o.get());
  }
  return roots;
}

std::vector<SceneObject*> World::Objects() const {
  std::vector<SceneObject*> all;
  all.reserve(objects_.size());
  for (const auto& o : objects_) {
    if (o->isAlive()) all.push_back(o.get());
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
  added_.push_back(&component);
  unstarted_.emplace_back(&component);
  if (batchDepth_ > 0) {
    batch_.emplace_back(&component);
  } else {
    Awaken(component);
  }
}

void World::BeginBatch() { ++batchDepth_; }

void World::EndBatch() {
  assert(batchDepth_ > 0);
  if (--batchDepth_ > 0) return;
  auto batch = std::move(batch_);
  batch_.clear();
  for (auto& ref : batch) {
    if (Component* c = ref.get()) Awaken(*c);
  }
}

void World::Awaken(Component& component) {
  if (component.created_ || !component.isAlive() || !component.sceneObject().activeInHierarchy()) {
    return;
  }
  component.created_ = true;
  Ref<Component> alive(&component);
  Guarded([&] { component.OnCreate(); });
  if (alive && component.enabled_ && component.sceneObject().activeInHierarchy() &&
      !component.enableSent_) {
    component.enableSent_ = true;
    Guarded([&] { component.OnEnable(); });
  }
  if (alive) component.RefreshRunnable();
}

void World::SetComponentEnabled(Component& component, bool enabled) {
  if (component.enabled_ == enabled) return;
  component.enabled_ = enabled;
  if (component.created_ && component.isAlive()) {
    const bool active = component.sceneObject().activeInHierarchy();
    if (enabled && active && !component.enableSent_) {
      component.enableSent_ = true;
      Guarded([&] { component.OnEnable(); });
    } else if (!enabled && component.enableSent_) {
      component.enableSent_ = false;
      Guarded([&] { component.OnDisable(); });
    }
  }
  component.RefreshRunnable();
}

void World::ObjectActivationChanged(SceneObject& object, bool active) {
  for (Component* c : object.components()) {
    Ref<Component> alive(c);
    if (active) {
      if (!c->created_) {
        if (batchDepth_ == 0) Awaken(*c);
      } else if (c->enabled_ && !c->enableSent_) {
        c->enableSent_ = true;
        Guarded([&] { c->OnEnable(); });
      }
    } else if (c->enableSent_) {
      c->enableSent_ = false;
      Guarded([&] { c->OnDisable(); });
    }
    if (alive) c->RefreshRunnable();
  }
}

// --- Frame walks -----------------------------------------------------------------------------

void World::StepsChanged(Component& component) {
  activeDirty_ = true;
  if (!component.runnable_ && component.activeIndex_ >= 0) {
    active_[component.activeIndex_] = nullptr;
    component.activeIndex_ = -1;
  }
}

void World::MergeAdded() {
  if (added_.empty() || walkDepth_ > 0) return;
  auto added = std::move(added_);
  added_.clear();
  for (Component* c : added) {
    if (!c->isAlive()) continue;
    auto at = std::upper_bound(steps_.begin(), steps_.end(), c,
                               [](const Component* a, const Component* b) {
                                 return StepsBefore(a->executionOrder_, b->executionOrder_,
                                                    a->creationSequence_, b->creationSequence_);
                               });
    steps_.insert(at, c);
  }
  activeDirty_ = true;
}

template <class Step>
void World::Walk(Step step) {
  MergeAdded();
  if (activeDirty_ && walkDepth_ == 0) {
    for (Component* c : active_) {
      if (c != nullptr) c->activeIndex_ = -1;
    }
    active_.clear();
    for (Component* c : steps_) {
      if (c->runnable_ && c->started_) {
        c->activeIndex_ = static_cast<int>(active_.size());
        active_.push_back(c);
      }
    }
    activeDirty_ = false;
  }
  // Entries stay valid for the whole walk: dead components are only freed in FlushDestroyed.
  // A component disabled or destroyed earlier in the walk has been nulled out (StepsChanged).
  ++walkDepth_;
  const std::size_t count = active_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (Component* c = active_[i]) {
      try {
        step(*c);
      } catch (const std::exception& e) {
        Log::Exception(e);
      }
    }
  }
  --walkDepth_;
}

void World::RunStartSteps() {
  MergeAdded();
  for (std::size_t i = 0; i < unstarted_.size(); ++i) {
    Component* c = unstarted_[i].get();
    if (c == nullptr || c->started_ || !c->runnable_) continue;
    c->started_ = true;
    activeDirty_ = true;
    Guarded([&] { c->OnStart(); });
  }
  std::erase_if(unstarted_, [](const Ref<Component>& ref) {
    const Component* c = ref.get();
    return c == nullptr || c->started_;
  });
}

void World::RunPhysicsSteps() {
  Walk([](Component& c) { c.OnPhysicsStep(); });
}
void World::RunUpdateSteps() {
  Walk([](Component& c) { c.OnUpdate(); });
}
void World::RunLateUpdateSteps() {
  Walk([](Component& c) { c.OnLateUpdate(); });
}
void World::RunGuiSteps() {
  Walk([](Component& c) { c.OnGui(); });
}

void World::SendApplicationPause(bool paused) {
  Walk([paused](Component& c) { c.OnApplicationPause(paused); });
}

void World::SendCollisionEnter(SceneObject& object, const Collision& collision) {
  for (Component* c : object.components()) {
    if (c->runnable_) Guarded([&] { c->OnCollisionEnter(collision); });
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
  destroys_.push_back(PendingDestroy{Ref<SceneObject>(&object), {}, Time::time() + delaySeconds});
}

void World::RequestDestroy(Component& component, float delaySeconds) {
  if (delaySeconds <= 0) component.destroyPending_ = true;
  destroys_.push_back(PendingDestroy{{}, Ref<Component>(&component), Time::time() + delaySeconds});
}

void World::DestroyComponentNow(Component& component) {
  if (!component.isAlive()) return;
  component.destroyPending_ = true;
  if (component.enableSent_) {
    component.enableSent_ = false;
    Guarded([&] { component.OnDisable(); });
  }
  if (component.created_) Guarded([&] { component.OnDestroy(); });
  tasks_.StopOwnedBy(component.lifeToken());
  CancelInvokes(component, nullptr);
  component.EndLife();
  component.runnable_ = false;
  StepsChanged(component);
  auto& owned = component.owner_->components_;
  auto it = std::find_if(owned.begin(), owned.end(),
                         [&](const auto& c) { return c.get() == &component; });
  if (it != owned.end()) {
    graveyardComponents_.push_back(std::move(*it));
    owned.erase(it);
  }
  stepsDirty_ = true;
}

void World::DestroyObjectNow(SceneObject& object) {
  if (!object.isAlive()) return;
  object.destroyPending_ = true;
  for (SceneObject* child : object.children()) DestroyObjectNow(*child);
  auto components = object.components();
  for (Component* c : components) DestroyComponentNow(*c);
  object.transform().DetachFromHierarchy();
  object.EndLife();
  auto it = std::find_if(objects_.begin(), objects_.end(),
                         [&](const auto& o) { return o.get() == &object; });
  if (it != objects_.end()) {
    graveyardObjects_.push_back(std::move(*it));
    objects_.erase(it);
  }
}

void World::FlushDestroyed() {
  const float now = Time::time();
  for (std::size_t i = 0; i < destroys_.size(); ++i) {
    if (destroys_[i].due > now) continue;
    auto pending = destroys_[i];
    destroys_[i].object.Reset();
    destroys_[i].component.Reset();
    if (SceneObject* o = pending.object.get()) DestroyObjectNow(*o);
    if (Component* c = pending.component.get()) DestroyComponentNow(*c);
  }
  std::erase_if(destroys_, [](const PendingDestroy& p) { return !p.object && !p.component; });
  CollectGarbage();
}

void World::CollectGarbage() {
  if (walkDepth_ > 0) return;
  if (stepsDirty_) {
    std::erase_if(steps_, [](const Component* c) { return !c->isAlive(); });
    std::erase_if(added_, [](const Component* c) { return !c->isAlive(); });
    stepsDirty_ = false;
    activeDirty_ = true;
  }
  graveyardComponents_.clear();
  graveyardObjects_.clear();
}

void World::DestroySceneObjects() {
  for (SceneObject* root : RootObjects()) {
    if (!root->survivesSceneLoads()) DestroyObjectNow(*root);
  }
  CollectGarbage();
}

void World::DestroyAll() {
  for (SceneObject* root : RootObjects()) DestroyObjectNow(*root);
  tasks_.Clear();
  invokes_.clear();
  destroys_.clear();
  CollectGarbage();
}

}  // namespace engine
