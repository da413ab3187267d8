/*
 * Implements the component side of the engine's behaviours, mostly by forwarding to the world that
 * the owning object belongs to: enabling, tasks and delayed calls all go through it. The callable
 * methods sit in one process-wide table keyed by component address, with a flag in each component
 * telling whether it has a list there. Registration fills that list; delayed calls check it when
 * scheduled, and messages search it on delivery.
 */
#include "engine/core/Component.hpp"

#include <algorithm>
#include <unordered_map>

#include "engine/core/ComponentRegistry.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Log.hpp"

namespace engine {

struct Component::MethodTable {
  std::unordered_map<const Component*, std::vector<NamedMethod>> lists;
};

// Never destroyed: components may outlive every static destructor's turn.
Component::MethodTable& Component::Methods() {
  static auto* methods = new MethodTable;
  return *methods;
}

Component::Component() = default;
Component::~Component() {
  // The key is a bare address, so a list left behind would pass to the next component allocated at
  // the same place.
  if (namesMethods_) Methods().lists.erase(this);
}

const std::string& Component::typeName() const { return ComponentRegistry::NameOf(typeid(*this)); }

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }

void Component::SetEnabled(bool enabled) {
  // Without an owner there is no world to tell, so only the flag changes.
  if (owner_ == nullptr) {
    enabled_ = enabled;
    return;
  }
  owner_->world_->SetComponentEnabled(*this, enabled);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ != nullptr && owner_->activeInHierarchy() && isAlive();
}

void Component::OnUpdate() { NoSuchStep(World::kUpdateStep); }
void Component::OnLateUpdate() { NoSuchStep(World::kLateUpdateStep); }
void Component::OnPhysicsStep() { NoSuchStep(World::kPhysicsStep); }
void Component::OnGui() { NoSuchStep(World::kGuiStep); }
void Component::OnApplicationPause(bool /*paused*/) { NoSuchStep(World::kPauseStep); }

void Component::NoSuchStep(int step) {
  if (owner_ != nullptr) owner_->world_->NoSuchStep(*this, step);
}

void Component::RefreshRunnable() {
  // `created_` is tested first, so `owner_` is not touched for a component that has not been
  // created.
  const bool runnable = created_ && enabled_ && isAlive() && owner_->activeInHierarchy();
  if (runnable != runnable_) {
    runnable_ = runnable;
    owner_->world_->StepsChanged(*this);
  }
}

TaskId Component::StartTask(Task task) {
  if (!isAlive()) return 0;
  return owner_->world_->tasks().Start(std::move(task), tasks_);
}

bool Component::StopTask(TaskId id) { return owner_->world_->tasks().Stop(id); }

void Component::StopAllTasks() { owner_->world_->tasks().StopChain(tasks_); }

std::vector<Component::NamedMethod>& Component::NamedMethods() const {
  // `operator[]` inserts an empty list when none exists, so callers test or set `namesMethods_`
  // first; otherwise the destructor would not erase it.
  return Methods().lists[this];
}

Component::NamedMethod& Component::MethodEntry(std::string name) {
  namesMethods_ = true;
  auto& methods = NamedMethods();
  for (auto& m : methods) {
    if (m.name == name) return m;
  }
  // The reference lasts only until the next entry is added, since the vector may reallocate.
  return methods.emplace_back(NamedMethod{std::move(name), nullptr, nullptr});
}

void Component::RegisterMethod(std::string name, std::function<void()> method) {
  // Replaces only the plain call; a message handler under the same name stays.
  MethodEntry(std::move(name)).call = std::move(method);
}

void Component::RegisterMessage(std::string name, std::function<void(const std::string&)> method) {
  MethodEntry(std::move(name)).message = std::move(method);
}

void Component::Invoke(const std::string& name, float delaySeconds) {
  InvokeRepeating(name, delaySeconds, -1);
}

void Component::InvokeRepeating(const std::string& name, float delaySeconds, float rateSeconds) {
  bool known = false;
  if (namesMethods_) {
    const auto& methods = NamedMethods();
    // A name registered only as a message has no `call`, so it can't be invoked.
    known = std::any_of(methods.begin(), methods.end(),
                        [&](const NamedMethod& m) { return m.name == name && m.call; });
  }
  if (!known) {
    Log::Error("Trying to Invoke method: " + typeName() + "." + name + " couldn't be called.");
    return;
  }
  // A negative delay counts as zero: at time 10, a delay of -2 is due at 10 and one of 0.5 at
  // 10.5.
  owner_->world_->AddInvoke(World::PendingInvoke{Ref<Component>(this), name,
                                                 Time::time() + std::max(0.0f, delaySeconds),
                                                 rateSeconds, Time::frameCount()});
}

void Component::CancelInvoke() { owner_->world_->CancelInvokes(*this, nullptr); }
void Component::CancelInvoke(const std::string& name) {
  owner_->world_->CancelInvokes(*this, &name);
}
bool Component::IsInvoking(const std::string& name) const {
  return owner_->world_->HasInvoke(*this, &name);
}
bool Component::IsInvoking() const { return owner_->world_->HasInvoke(*this, nullptr); }

bool Component::ReceiveMessage(const std::string& name, const std::string& argument) {
  if (!namesMethods_) return false;
  for (const auto& m : NamedMethods()) {
    if (m.name != name) continue;
    // When a name has both forms, the message handler wins; the plain call runs only without one
    // and drops the argument.
    if (m.message) {
      auto call = m.message;  // the handler may register methods and move the list
      call(argument);
      return true;
    }
    if (m.call) {
      auto call = m.call;
      call();
      return true;
    }
  }
  return false;
}

}  // namespace engine
