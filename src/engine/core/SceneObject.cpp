/*
 * Looks scene objects up by name, path or tag, and keeps their active state, parenting and
 * component lists consistent. Creation, component registration and destruction are handed to the
 * World, which must learn of each. The hierarchy itself lives in the transforms: parent and child
 * queries go through them and convert back to objects. A change of own flag or of parent leads to
 * one recursive refresh, which recomputes the cached activeInHierarchy_ and reports changes to the
 * World.
 */
#include "engine/core/SceneObject.hpp"

#include <algorithm>
#include <unordered_set>

#include "engine/core/ComponentPool.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Guarded.hpp"
#include "engine/platform/Log.hpp"

namespace engine {
namespace {

// The one copy of each tag there has been. Never destroyed: objects may outlive every static
// destructor's turn.
const std::string* Interned(std::string tag) {
  // Elements of an unordered_set keep their address when it rehashes, so the pointers handed out
  // stay valid as tags are added. Inserting a duplicate yields the existing element.
  static auto* tags = new std::unordered_set<std::string>;
  return &*tags->insert(std::move(tag)).first;
}

// The lookup runs once; later constructors just copy the pointer.
const std::string* Untagged() {
  static const std::string* const untagged = Interned("Untagged");
  return untagged;
}

}  // namespace

// The downcast holds only while the owner of the transform is a SceneObject, as the constructor
// below arranges by passing `this`.
SceneObject* Transform::sceneObject() const { return static_cast<SceneObject*>(owner()); }

SceneObject::SceneObject(World& world, std::string name)
    : transform_(this), name_(std::move(name)), tag_(Untagged()), world_(&world) {}

SceneObject::~SceneObject() = default;

void* SceneObject::operator new(std::size_t bytes) { return component_pool::Allocate(bytes); }

void SceneObject::operator delete(void* block, std::size_t bytes) noexcept {
  component_pool::Free(block, bytes);
}

SceneObject* SceneObject::Create(std::string name) {
  return World::Current().CreateObject(std::move(name));
}

SceneObject* SceneObject::Find(std::string_view name) {
  auto* world = World::TryCurrent();
  if (world == nullptr) return nullptr;
  // With "a/b/c", the root is matched against "a" and rest becomes "b/c"; the loop then takes "b",
  // then "c", and ends with rest empty. "a/" leaves rest empty at once and yields the root itself.
  const auto slash = name.find('/');
  if (slash != std::string_view::npos) {
    SceneObject* at = nullptr;
    std::string_view rest = name;
    for (SceneObject* root : world->RootObjects()) {
      if (root->name() == name.substr(0, slash) && root->activeInHierarchy()) {
        at = root;
        break;
      }
    }
    rest = name.substr(slash + 1);
    while (at != nullptr && !rest.empty()) {
      const auto next = rest.find('/');
      const auto part = rest.substr(0, next);
      SceneObject* found = nullptr;
      // The first child with the name is taken, with no return to a later namesake if the rest of
      // the path fails below it.
      for (Transform* child : at->transform().children()) {
        if (child->sceneObject()->name() == part) {
          found = child->sceneObject();
          break;
        }
      }
      at = found;
      rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 1);
    }
    // Children were matched regardless of activity; this one test covers them, since the flag also
    // depends on every ancestor.
    return at != nullptr && at->activeInHierarchy() ? at : nullptr;
  }
  for (SceneObject* o : world->Objects()) {
    if (o->name() == name && o->activeInHierarchy()) return o;
  }
  return nullptr;
}

std::vector<SceneObject*> SceneObject::FindWithTag(std::string_view tag) {
  std::vector<SceneObject*> found;
  if (auto* world = World::TryCurrent()) {
    for (SceneObject* o : world->Objects()) {
      if (o->tag() == tag && o->activeInHierarchy()) found.push_back(o);
    }
  }
  return found;
}

SceneObject* SceneObject::FindWithTagFirst(std::string_view tag) {
  auto all = FindWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

void SceneObject::SetTag(std::string tag) { tag_ = Interned(std::move(tag)); }

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy(true);
}

// Parents are updated before their children, because each child reads its parent's cached flag. If
// a parent turns inactive, a child with activeSelf_ true goes from true to false and is reported;
// one with activeSelf_ false was already false and is not.
void SceneObject::RefreshActiveInHierarchy(bool notify) {
  const SceneObject* up = parent();
  const bool now = activeSelf_ && (up == nullptr || up->activeInHierarchy_);
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    if (notify) world_->ObjectActivationChanged(*this, now);
  }
  for (Transform* child : transform_.children()) {
    child->sceneObject()->RefreshActiveInHierarchy(notify);
  }
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  transform_.SetParent(parent != nullptr ? &parent->transform() : nullptr, worldPositionStays);
}

SceneObject* SceneObject::parent() const {
  Transform* p = transform_.parent();
  return p != nullptr ? p->sceneObject() : nullptr;
}

std::vector<SceneObject*> SceneObject::children() const {
  std::vector<SceneObject*> found;
  found.reserve(static_cast<std::size_t>(transform_.childCount()));
  for (Transform* child : transform_.children()) found.push_back(child->sceneObject());
  return found;
}

void SceneObject::OnTransformParentChanged(Transform* /*oldParent*/) {
  // Keeps the rule that only roots survive loads: gaining a parent drops the flag, and becoming a
  // root again does not restore it.
  if (survivesSceneLoads_ && parent() != nullptr) survivesSceneLoads_ = false;
  RefreshActiveInHierarchy(true);
}

void SceneObject::SetSurvivesSceneLoads(bool survives) {
  // Only setting is refused on a child; clearing always works.
  if (survives && parent() != nullptr) {
    Log::Warning("Only root objects survive scene loads: " + name_ + " is a child");
    return;
  }
  survivesSceneLoads_ = survives;
}

Component* SceneObject::AddComponent(std::shared_ptr<Component> component) {
  if (!component) return nullptr;
  if (!isAlive()) {
    Log::Error("AddComponent on a destroyed object: " + name_);
    return nullptr;
  }
  // Taken before the move below, which leaves `component` null. The owner and the list entry are
  // set before Register, so the World receives a component already attached.
  Component* added = component.get();
  added->owner_ = this;
  components_.push_back(std::move(component));
  world_->Register(*added);
  return added;
}

std::vector<Component*> SceneObject::components() const {
  std::vector<Component*> found;
  AppendComponents(found);
  return found;
}

void SceneObject::AppendComponents(std::vector<Component*>& out) const {
  for (const auto& c : components_) {
    if (c->isAlive()) out.push_back(c.get());
  }
}

int SceneObject::SendMessage(const std::string& name, const std::string& argument) {
  int received = 0;
  // Walks a copy of the list, so components added by a receiver do not get this message; the check
  // inside skips those that ended after the copy was made.
  for (Component* c : components()) {
    if (!c->isAlive()) continue;
    // A receiver that threw did receive the message.
    bool took = true;
    Guarded([&] { took = c->ReceiveMessage(name, argument); }, "a message receiver");
    if (took) ++received;
  }
  return received;
}

void DontDestroyOnLoad(SceneObject* object) {
  if (object == nullptr) return;
  // Climbs to the root first, as SetSurvivesSceneLoads refuses an object that has a parent.
  SceneObject* root = object;
  while (root->parent() != nullptr) root = root->parent();
  root->SetSurvivesSceneLoads(true);
}

// Null and already destroyed objects are ignored.
void Destroy(SceneObject* object, float delaySeconds) {
  if (object != nullptr && object->isAlive())
    World::Current().RequestDestroy(*object, delaySeconds);
}

void Destroy(Component* component, float delaySeconds) {
  if (component != nullptr && component->isAlive()) {
    World::Current().RequestDestroy(*component, delaySeconds);
  }
}

void DestroyImmediate(SceneObject* object) {
  if (object != nullptr && object->isAlive()) World::Current().DestroyObjectNow(*object);
}

}  // namespace engine
