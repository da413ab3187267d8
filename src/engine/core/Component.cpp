#include "engine/core/Component.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Log.hpp"

namespace engine {

namespace {
const std::string kNoTypeName;
}

Component::Component() : typeName_(&kNoTypeName) {}
Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }

void Component::SetEnabled(bool enabled) {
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

Component::NamedMethod& Component::MethodEntry(std::string name) {
  if (!methods_) methods_ = std::make_unique<std::vector<NamedMethod>>();
  for (auto& m : *methods_) {
    if (m.name == name) return m;
  }
  return methods_->emplace_back(NamedMethod{std::move(name), nullptr, nullptr});
}

void Component::RegisterMethod(std::string name, std::function<void()> method) {
  MethodEntry(std::move(name)).call = std::move(method);
}

void Component::RegisterMessage(std::string name, std::function<void(const std::string&)> method) {
  MethodEntry(std::move(name)).message = std::move(method);
}

void Component::Invoke(const std::string& name, float delaySeconds) {
  InvokeRepeating(name, delaySeconds, -1);
}

void Component::InvokeRepeating(const std::string& name, float delaySeconds, float rateSeconds) {
  const bool known =
      methods_ && std::any_of(methods_->begin(), methods_->end(),
                              [&](const NamedMethod& m) { return m.name == name && m.call; });
  if (!known) {
    Log::Error("Trying to Invoke method: " + *typeName_ + "." + name + " couldn't be called.");
    return;
  }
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
  if (!methods_) return false;
  for (const auto& m : *methods_) {
    if (m.name != name) continue;
    if (m.message) {
      auto call = m.message;  // the handler may register methods and move methods_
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
