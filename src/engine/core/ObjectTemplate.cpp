/*
 * Copies a template into the current world: the builder makes the tree, then the root is parented
 * and placed. The `TemplateRef` overload turns away null and forwards the rest.
 */
#include "engine/core/ObjectTemplate.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Log.hpp"

namespace engine {

SceneObject* Instantiate(const ObjectTemplate& source, const Vector3& position,
                         const Quaternion& rotation, SceneObject* parent) {
  World& world = World::Current();
  // One batch around the whole copy: fields are bound, and the copy placed, before OnCreate.
  world.BeginBatch();
  SceneObject* root = nullptr;
  try {
    root = source.Build();
    if (root != nullptr) {
      // The parent comes first because position and rotation are world values.
      if (parent != nullptr) root->SetParent(parent, false);
      root->transform().SetPosition(position);
      root->transform().SetRotation(rotation);
    }
  } catch (const std::exception& e) {
    // Logged, not passed on, so EndBatch still runs. If Build itself threw, `root` is still null.
    Log::Exception(e);
  }
  world.EndBatch();
  if (root == nullptr) Log::Error("Instantiate: template \"" + source.name() + "\" built nothing");
  return root;
}

SceneObject* Instantiate(const TemplateRef& source, const Vector3& position,
                         const Quaternion& rotation, SceneObject* parent) {
  if (!source) {
    Log::Error("Instantiate: the template is null");
    return nullptr;
  }
  return Instantiate(*source, position, rotation, parent);
}

}  // namespace engine
