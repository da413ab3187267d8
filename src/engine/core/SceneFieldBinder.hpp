#pragma once
// The scene loader's field binder. In check mode it validates a component's scene values
// against the fields the component binds (unknown names, JSON types, vector sizes, references)
// and throws `SceneFieldError` at the first fault; in write mode it stores the values, with
// references resolved to the objects and templates that were created.

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldBinder.hpp"

namespace engine {

/// A bad scene value; the message names the field ("field \"speed\": expected number, got string").
class SceneFieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What object and template names mean where the component is bound. Check mode asks the
/// description questions, write mode the created-object ones.
class SceneReferences {
 public:
  virtual ~SceneReferences() = default;
  /// Check mode: the component type names of the described object at `path` (file order), or
  /// nullopt when the path names no object.
  virtual std::optional<std::vector<std::string>> ComponentTypesAt(std::string_view path) const = 0;
  /// Check mode: whether a template of this name can be found (may load it).
  virtual bool HasTemplate(std::string_view name) const = 0;
  /// Write mode: the created object at `path`, or null.
  virtual SceneObject* ObjectAt(std::string_view path) const = 0;
  /// Write mode: the named template, or null.
  virtual TemplateRef TemplateNamed(std::string_view name) const = 0;
};

/// A scene-file number as a float; nullopt when it is no number or lies beyond float's range
/// (1e300 would otherwise load as infinity).
std::optional<float> SceneFloat(const nlohmann::json& value);

class SceneFieldBinder final : public FieldBinder {
 public:
  enum class Mode { Check, Write };

  /// `fields` (a JSON object) and `references` must outlive the binder.
  SceneFieldBinder(Mode mode, const nlohmann::json& fields, const SceneReferences& references);

  /// Check mode: throws when `fields` holds a name that no Field call bound.
  void CheckAllFieldsKnown() const;

  void Field(std::string_view name, bool& value) override;
  void Field(std::string_view name, int& value) override;
  void Field(std::string_view name, float& value) override;
  void Field(std::string_view name, double& value) override;
  void Field(std::string_view name, std::string& value) override;
  void Field(std::string_view name, Vector2& value) override;
  void Field(std::string_view name, Vector3& value) override;
  void Field(std::string_view name, Color& value) override;
  void Field(std::string_view name, Rect& value) override;
  void Field(std::string_view name, std::vector<std::string>& value) override;
  void Field(std::string_view name, std::vector<int>& value) override;
  void Field(std::string_view name, std::vector<float>& value) override;
  void Field(std::string_view name, Ref<SceneObject>& value) override;
  void Field(std::string_view name, std::vector<Ref<SceneObject>>& value) override;
  void Field(std::string_view name, TemplateRef& value) override;
  void Field(std::string_view name, std::vector<TemplateRef>& value) override;
  void Custom(std::string_view name, const CustomReader& read) override;
  using FieldBinder::Field;

 protected:
  void ComponentField(std::string_view name, std::function<bool(Component*)> assign,
                      std::function<Component*(const SceneObject&)> first) override;
  void EnumField(std::string_view name, int& value, const std::vector<std::string>& names) override;

 private:
  /// Marks `name` as bound and returns its JSON value, or null when the file does not set it.
  const nlohmann::json* Take(std::string_view name);
  /// Check mode: throws; write mode: logs (a checked file never gets here).
  void Fail(std::string_view name, const std::string& message) const;
  /// One value: `read(json, out)` returns the error text, or nothing when `out` is set; the
  /// field keeps its value on an error.
  template <class T, class Read>
  void Scalar(std::string_view name, T& value, Read&& read);
  /// An array of `items` (named in the error for a non-array): `readItem(json, index, out)`
  /// returns an item's error text; the error names "name[index]" when `itemsNamed`.
  template <class T, class ReadItem>
  void List(std::string_view name, std::vector<T>& value, std::string_view items,
            ReadItem&& readItem, bool itemsNamed = false);
  /// {"object": path} (or null) into `value`; the error text on a bad value.
  std::optional<std::string> ObjectRef(const nlohmann::json& json, Ref<SceneObject>& value);
  /// {"template": name} (or null) into `value`; the error text on a bad value.
  std::optional<std::string> TemplateField(const nlohmann::json& json, TemplateRef& value);

  Mode mode_;
  const nlohmann::json& fields_;
  const SceneReferences& references_;
  std::set<std::string, std::less<>> bound_;
};

}  // namespace engine
