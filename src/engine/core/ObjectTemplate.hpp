#pragma once
// Object templates: descriptions of an object tree (from a scene file, or built in code) that
// `Instantiate` copies into the running scene.

#include <functional>
#include <memory>
#include <string>

#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

class SceneObject;

class ObjectTemplate {
 public:
  /// Creates the template's root object (and its children and components) in the current
  /// world. It runs inside a creation batch, so it may bind fields before OnCreate runs.
  using Builder = std::function<SceneObject*()>;

  ObjectTemplate(std::string name, Builder builder)
      : name_(std::move(name)), builder_(std::move(builder)) {}
  const std::string& name() const { return name_; }
  SceneObject* Build() const { return builder_ ? builder_() : nullptr; }

 private:
  std::string name_;
  Builder builder_;
};

using TemplateRef = std::shared_ptr<const ObjectTemplate>;

/// Copies `source` into the scene at a world position and rotation (under `parent` if given).
/// The copy's OnCreate steps run before this returns.
SceneObject* Instantiate(const ObjectTemplate& source, const Vector3& position,
                         const Quaternion& rotation, SceneObject* parent = nullptr);
SceneObject* Instantiate(const TemplateRef& source, const Vector3& position,
                         const Quaternion& rotation, SceneObject* parent = nullptr);

}  // namespace engine
