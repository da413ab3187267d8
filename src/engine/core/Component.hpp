#pragma once
// Behaviour attached to a scene object. The engine calls the virtual steps in this order:
//   OnCreate    at once when added to an active object (or when the object first becomes active)
//   OnEnable    after OnCreate, and whenever the component or its object becomes enabled again
//   OnStart     once, before the component's first per-frame step
//   OnPhysicsStep, OnCollisionEnter   in each fixed step (0.02 s of scaled time)
//   OnUpdate, OnLateUpdate, OnGui     once per frame, in execution order then creation order
//   OnApplicationPause(bool)          when the application is paused or resumed
//   OnDisable / OnDestroy             when disabled / when its destruction takes effect
// Only components that are enabled on an active object get per-frame, physics and GUI steps.
// A component made for its type (`MakeComponent`) knows which steps the type declares, and joins
// only those walks and gets OnStart only when declared. The base steps do nothing and tell the
// world that the type has no such step, so that its walks skip every component of the type from
// then on (for a type the declarations do not tell, or one made elsewhere): an override never
// calls them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Task.hpp"
#include "engine/core/World.hpp"

namespace engine {

class SceneObject;
class Transform;
class World;
class FieldBinder;
struct Collision;

class Component : public Object {
 public:
  Component();
  ~Component() override;

  /// The object this component is attached to (valid for the component's whole life).
  SceneObject& sceneObject() const { return *owner_; }
  Transform& transform() const;
  /// The object's name.
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  /// Sort key of the per-frame steps: lower keys run first; ties run in creation order.
  int executionOrder() const { return executionOrder_; }

  template <class T>
  T* GetComponent() const;

  /// Registry name of the component type ("" for types that are not registered).
  const std::string& typeName() const;

  /// Binds the fields a scene file may set, by name. Override in components with scene values.
  /// It must only name fields: it also runs on unattached instances to check scene files.
  virtual void BindFields(FieldBinder& binder) {}

  // --- Tasks -----------------------------------------------------------------------------------
  /// Starts a task owned by this component: it ends when the component is destroyed.
  TaskId StartTask(Task task);
  bool StopTask(TaskId id);
  void StopAllTasks();

  // --- Calls by name ---------------------------------------------------------------------------
  /// Makes `method` callable by name through Invoke, InvokeRepeating and SendMessage.
  void RegisterMethod(std::string name, std::function<void()> method);
  /// Makes `method` a receiver of SendMessage(name, argument).
  void RegisterMessage(std::string name, std::function<void(const std::string&)> method);
  /// Calls the named method after `delaySeconds` of scaled time.
  void Invoke(const std::string& name, float delaySeconds);
  /// Calls the named method after `delaySeconds`, then every `rateSeconds` of scaled time.
  void InvokeRepeating(const std::string& name, float delaySeconds, float rateSeconds);
  void CancelInvoke();
  void CancelInvoke(const std::string& name);
  bool IsInvoking(const std::string& name) const;
  bool IsInvoking() const;
  /// Delivers a message by name; false when this component has no such method or message.
  bool ReceiveMessage(const std::string& name, const std::string& argument);

 protected:
  /// Call in the constructor only.
  void SetExecutionOrder(int order) { executionOrder_ = order; }

  virtual void OnCreate() {}
  virtual void OnStart() {}
  virtual void OnUpdate();
  virtual void OnLateUpdate();
  virtual void OnPhysicsStep();
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnGui();
  virtual void OnApplicationPause(bool paused);
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  /// Types whose enabled instances the world lists (`World::Listed`) return the type they are
  /// listed under; null for the others.
  virtual const std::type_info* ListedAs() const { return nullptr; }

 private:
  friend class SceneObject;
  friend class World;
  template <class T>
  friend std::shared_ptr<T> MakeComponent();

  /// The bit of `steps_` after the walks' bits: the type may have a start step.
  static constexpr std::uint8_t kMayStart = 1u << World::kStepCount;
  /// The bit after it: the type may have a collision-enter step.
  static constexpr std::uint8_t kMayCollide = 1u << (World::kStepCount + 1);
  /// The bits of `steps_` for the steps that T, or a class between it and Component, declares.
  /// A step is Component's own when naming it through T gives a pointer to Component's member;
  /// a declaration on the way gives one to a member of its class, or is refused when it is not
  /// public there.
  template <class T>
  static constexpr std::uint8_t DeclaredSteps();

  struct NamedMethod {
    std::string name;
    std::function<void()> call;
    std::function<void(const std::string&)> message;
  };

  /// The named methods of the components that have some, kept out of the components so that
  /// the many without any carry no word for them.
  struct MethodTable;
  static MethodTable& Methods();
  /// The methods it names; only for a component that names some.
  std::vector<NamedMethod>& NamedMethods() const;
  NamedMethod& MethodEntry(std::string name);
  /// Recomputes whether the per-frame steps run (enabled, created, object active, alive).
  void RefreshRunnable();
  /// Reached from a base step: the dynamic type does not have step `step`.
  void NoSuchStep(int step);

  // The flags the frame's walks read come first, next to the vtable pointer, and the type's own
  // fields start in the last word: a component of a type with a few small fields fits a pool
  // block of a line and a half, shared_ptr's count block included.
  bool runnable_ = false;
  bool enabled_ = true;
  bool created_ = false;
  bool enableSent_ = false;
  bool destroyPending_ = false;
  bool listed_ = false;        // in the world's list of its `ListedAs` type
  bool namesMethods_ = false;  // it has methods callable by name (kept out of the component)
  // Bit per walk: the type may have that step; `kMayStart`; `kMayCollide`; top bit: it left the
  // walks (stopped) since it was last placed in them, so that the walks skip its entries.
  std::uint8_t steps_ = 0xFF;
  int executionOrder_ = 0;
  // Its place in the world's list of unstarted components, while that place still names it.
  std::uint32_t unstartedAt_ = 0;
  SceneObject* owner_ = nullptr;
  std::uint64_t creationSequence_ = 0;
  TaskChain tasks_ = 0;     // its running tasks, for StopAllTasks
  std::uint32_t slot_ = 0;  // place in the world's list of components
};

}  // namespace engine

#include "engine/core/SceneObject.hpp"

template <class T>
T* engine::Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

template <class T>
constexpr std::uint8_t engine::Component::DeclaredSteps() {
  using Step = void (Component::*)();
  unsigned steps = 0;
  if (!requires { requires std::is_same_v<decltype(&T::OnPhysicsStep), Step>; })
    steps |= 1u << World::kPhysicsStep;
  if (!requires { requires std::is_same_v<decltype(&T::OnUpdate), Step>; })
    steps |= 1u << World::kUpdateStep;
  if (!requires { requires std::is_same_v<decltype(&T::OnLateUpdate), Step>; })
    steps |= 1u << World::kLateUpdateStep;
  if (!requires { requires std::is_same_v<decltype(&T::OnGui), Step>; })
    steps |= 1u << World::kGuiStep;
  if (!requires {
        requires std::is_same_v<decltype(&T::OnApplicationPause), void (Component::*)(bool)>;
      })
    steps |= 1u << World::kPauseStep;
  if (!requires { requires std::is_same_v<decltype(&T::OnStart), Step>; }) steps |= kMayStart;
  if (!requires {
        requires std::is_same_v<decltype(&T::OnCollisionEnter),
                                void (Component::*)(const Collision&)>;
      })
    steps |= kMayCollide;
  return static_cast<std::uint8_t>(steps);
}
