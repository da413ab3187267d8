#pragma once
// Binds a component's scene values by field name. A component lists its fields once, in
// `BindFields`; the scene loader uses that list both to check a scene file (unknown field,
// wrong type) and to write the values. Field names are the names used in scene files.

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/ObjectTemplate.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

class Component;
class SceneObject;

class FieldBinder {
 public:
  virtual ~FieldBinder() = default;

  virtual void Field(std::string_view name, bool& value) = 0;
  virtual void Field(std::string_view name, int& value) = 0;
  virtual void Field(std::string_view name, float& value) = 0;
  virtual void Field(std::string_view name, double& value) = 0;
  virtual void Field(std::string_view name, std::string& value) = 0;
  virtual void Field(std::string_view name, Vector2& value) = 0;  // [x, y]
  virtual void Field(std::string_view name, Vector3& value) = 0;  // [x, y, z]
  virtual void Field(std::string_view name, Color& value) = 0;    // [r, g, b] or [r, g, b, a]
  virtual void Field(std::string_view name, Rect& value) = 0;     // [x, y, width, height]
  virtual void Field(std::string_view name, std::vector<std::string>& value) = 0;
  virtual void Field(std::string_view name, std::vector<int>& value) = 0;
  virtual void Field(std::string_view name, std::vector<float>& value) = 0;
  /// {"object": "path/of/object"} within the same scene file, or null.
  virtual void Field(std::string_view name, Ref<SceneObject>& value) = 0;
  virtual void Field(std::string_view name, std::vector<Ref<SceneObject>>& value) = 0;
  /// {"template": "Name"}: a template of the scene file or of content/templates/.
  virtual void Field(std::string_view name, TemplateRef& value) = 0;
  virtual void Field(std::string_view name, std::vector<TemplateRef>& value) = 0;

  /// {"object": "path", "component": "TypeName"} (component optional: the first of type T).
  template <class T>
  requires std::is_base_of_v<Component, T>
  void Field(std::string_view name, Ref<T>& value) {
    ComponentField(
        name,
        [&value](Component* c) {
          if (c == nullptr) {
            value.Reset();
            return true;
          }
          auto* typed = dynamic_cast<T*>(c);
          if (typed == nullptr) return false;
          value = Ref<T>(typed);
          return true;
        },
        [](const SceneObject& o) -> Component* { return FirstOfType<T>(o); });
  }

  /// An enumeration, written as its number or as one of `names` (index = value).
  template <class E>
  requires std::is_enum_v<E>
  void Field(std::string_view name, E& value, const std::vector<std::string>& names = {}) {
    int number = static_cast<int>(value);
    EnumField(name, number, names);
    value = static_cast<E>(number);
  }

  /// Any other type: `read` turns the JSON value into the field, or returns false with `error`.
  using CustomReader = std::function<bool(const nlohmann::json& json, std::string& error)>;
  virtual void Custom(std::string_view name, const CustomReader& read) = 0;

 protected:
  /// `assign` takes the resolved component (null for a null reference) and returns false when
  /// it has the wrong type; `first` finds the default component on an object.
  virtual void ComponentField(std::string_view name, std::function<bool(Component*)> assign,
                              std::function<Component*(const SceneObject&)> first) = 0;
  virtual void EnumField(std::string_view name, int& value,
                         const std::vector<std::string>& names) = 0;

 private:
  template <class T>
  static Component* FirstOfType(const SceneObject& object);
};

}  // namespace engine

#include "engine/core/SceneObject.hpp"

template <class T>
engine::Component* engine::FieldBinder::FirstOfType(const SceneObject& object) {
  return object.GetComponent<T>();
}
