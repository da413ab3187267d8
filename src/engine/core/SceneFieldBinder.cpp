#include "engine/core/SceneFieldBinder.hpp"

#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/Component.hpp"
#include "engine/core/ComponentRegistry.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/platform/Log.hpp"

namespace engine {

using nlohmann::json;

namespace {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

/// "string", "array of 2", ... for "expected X, got Y" messages.
std::string Got(const json& value) {
  if (value.is_array()) return "array of " + std::to_string(value.size());
  if (value.is_number()) return "number " + value.dump();
  return value.type_name();
}

bool ReadInt(const json& value, int& out) {
  if (value.is_number_integer()) {
    if (value.is_number_unsigned()) {
      const auto u = value.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
      out = static_cast<int>(u);
      return true;
    }
    const auto i = value.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(i);
    return true;
  }
  // 3.0 is a whole number written by a tool that only knows doubles.
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (std::trunc(d) != d || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max()) {
      return false;
    }
    out = static_cast<int>(d);
    return true;
  }
  return false;
}

/// Checks the object shape of a reference: exactly the `required` key, plus `optional` ones.
std::optional<std::string> ReferenceShape(const json& value, std::string_view required,
                                          std::string_view optional = {}) {
  std::string expected = "{\"" + std::string(required) + "\": \"...\"" +
                         (optional.empty() ? "" : ", \"" + std::string(optional) + "\": \"...\"") +
                         "} or null";
  if (!value.is_object()) return "expected " + expected + ", got " + Got(value);
  auto it = value.find(required);
  if (it == value.end())
    return "expected " + expected + ", the key \"" + std::string(required) + "\" is missing";
  if (!it->is_string()) {
    return "\"" + std::string(required) + "\" must be a string, got " + Got(*it);
  }
  for (const auto& [key, item] : value.items()) {
    if (key == required) continue;
    if (!optional.empty() && key == optional) {
      if (!item.is_string()) return "\"" + key + "\" must be a string, got " + Got(item);
      continue;
    }
    std::string message = "unknown key \"";
    message.append(key).append("\" in a reference (expected ").append(expected).append(")");
    return message;
  }
  return std::nullopt;
}

std::string OutOfRange(const json& value) {
  return "number " + value.dump() + " is out of range for a float";
}

}  // namespace

std::optional<float> SceneFloat(const json& value) {
  if (!value.is_number()) return std::nullopt;
  const double d = value.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(d);
}

SceneFieldBinder::SceneFieldBinder(Mode mode, const json& fields, const SceneReferences& references)
    : mode_(mode), fields_(fields), references_(references) {}

const json* SceneFieldBinder::Take(std::string_view name) {
  bound_.emplace(name);
  if (!fields_.is_object()) return nullptr;
  auto it = fields_.find(name);
  return it != fields_.end() ? &*it : nullptr;
}

void SceneFieldBinder::Fail(std::string_view name, const std::string& message) const {
  std::string text = "field " + Quoted(name) + ": " + message;
  if (mode_ == Mode::Check) throw SceneFieldError(text);
  Log::Error("scene value not set: " + text);
}

void SceneFieldBinder::CheckAllFieldsKnown() const {
  if (!fields_.is_object()) return;
  for (const auto& [key, value] : fields_.items()) {
    if (bound_.contains(key)) continue;
    std::string known;
    for (const auto& name : bound_) known += (known.empty() ? "" : ", ") + name;
    throw SceneFieldError(
        "unknown field " + Quoted(key) +
        (known.empty() ? " (the component has no scene fields)" : " (known: " + known + ")"));
  }
}

void SceneFieldBinder::Field(std::string_view name, bool& value) {
  const json* j = Take(name);
  if (j == nullptr) return;
  if (!j->is_boolean()) return Fail(name, "expected boolean, got " + Got(*j));
  value = j->get<bool>();
}

void SceneFieldBinder::Field(std::string_view name, int& value) {
  const json* j = Take(name);
  if (j == nullptr) return;
  int read = 0;
  if (!ReadInt(*j, read)) return Fail(name, "expected whole number (int), got " + Got(*j));
  value = read;
}

void SceneFieldBinder::Field(std::string_view name, float& value) {
  const json* j = Take(name);
  if (j == nullptr) return;
  if (!j->is_number()) return Fail(name, "expected number, got " + Got(*j));
  const auto read = SceneFloat(*j);
  if (!read) return Fail(name, OutOfRange(*j));
  value = *read;
}

void SceneFieldBinder::Field(std::string_view name, double& value) {
  const json* j = Take(name);
  if (j == nullptr) return;
  if (!j->is_number()) return Fail(name, "expected number, got " + Got(*j));
  value = j->get<double>();
}

void SceneFieldBinder::Field(std::string_view name, std::string& value) {
  const json* j = Take(name);
  if (j == nullptr) return;
  if (!j->is_string()) return Fail(name, "expected string, got " + Got(*j));
  value = j->get<std::string>();
}

namespace {

/// Reads an array of `min`..`max` numbers into `out`; the error text on failure.
std::optional<std::string> ReadFloats(const json& j, std::size_t min, std::size_t max,
                                      std::vector<float>& out) {
  const std::string count =
      min == max ? std::to_string(min) : std::to_string(min) + " or " + std::to_string(max);
  if (!j.is_array()) return "expected array of " + count + " numbers, got " + Got(j);
  if (j.size() < min || j.size() > max) {
    return "expected array of " + count + " numbers, got " + Got(j);
  }
  out.clear();
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) {
      return "expected number at [" + std::to_string(i) + "], got " + Got(j[i]);
    }
    const auto read = SceneFloat(j[i]);
    if (!read) return "at [" + std::to_string(i) + "]: " + OutOfRange(j[i]);
    out.push_back(*read);
  }
  return std::nullopt;
}

}  // namespace

void SceneFieldBinder::Field(std::string_view name, Vector2& value) {
  const json* j = Take(name);
  if (j == nullptr) return;
  std::vector<float> f;
  if (auto error = ReadFloats(*j, 2, 2, f)) return Fail(name, *error);
  value = Vector2(f[0], f[1]);
}

void SceneFieldBinder::Field(std::string_view name, Vector3& value) {
  const json* j = Take(name);
  if (j == nullptr) return;
  std::vector<float> f;
  if (auto error = ReadFloats(*j, 3, 3, f)) return Fail(name, *error);
  value = Vector3(f[0], f[1], f[2]);
}

void SceneFieldBinder::Field(std::string_view name, Color& value) {
  const json* j = Take(name);
  if (j == nullptr) return;
  std::vector<float> f;
  if (auto error = ReadFloats(*j, 3, 4, f)) return Fail(name, *error);
  value = Color(f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f);
}

void SceneFieldBinder::Field(std::string_view name, Rect& value) {
  const json* j = Take(name);
  if (j == nullptr) return;
  std::vector<float> f;
  if (auto error = ReadFloats(*j, 4, 4, f)) return Fail(name, *error);
  value = Rect(f[0], f[1], f[2], f[3]);
}

void SceneFieldBinder::Field(std::string_view name, std::vector<std::string>& value) {
  const json* j = Take(name);
  if (j == nullptr) return;
  if (!j->is_array()) return Fail(name, "expected array of strings, got " + Got(*j));
  std::vector<std::string> read;
  for (std::size_t i = 0; i < j->size(); ++i) {
    const json& item = (*j)[i];
    if (!item.is_string()) {
      return Fail(name, "expected string at [" + std::to_string(i) + "], got " + Got(item));
    }
    read.push_back(item.get<std::string>());
  }
  value = std::move(read);
}

void SceneFieldBinder::Field(std::string_view name, std::vector<int>& value) {
  const json* j = Take(name);
  if (j == nullptr) return;
  if (!j->is_array()) return Fail(name, "expected array of whole numbers, got " + Got(*j));
  std::vector<int> read;
  for (std::size_t i = 0; i < j->size(); ++i) {
    int n = 0;
    if (!ReadInt((*j)[i], n)) {
      return Fail(
          name, "expected whole number (int) at [" + std::to_string(i) + "], got " + Got((*j)[i]));
    }
    read.push_back(n);
  }
  value = std::move(read);
}

void SceneFieldBinder::Field(std::string_view name, std::vector<float>& value) {
  const json* j = Take(name);
  if (j == nullptr) return;
  if (!j->is_array()) return Fail(name, "expected array of numbers, got " + Got(*j));
  std::vector<float> read;
  if (auto error = ReadFloats(*j, 0, j->size(), read)) return Fail(name, *error);
  value = std::move(read);
}

bool SceneFieldBinder::ObjectRef(std::string_view name, const json& j, Ref<SceneObject>& value) {
  if (j.is_null()) {
    value.Reset();
    return true;
  }
  if (auto error = ReferenceShape(j, "object")) {
    Fail(name, *error);
    return false;
  }
  const std::string path = j["object"].get<std::string>();
  if (mode_ == Mode::Check) {
    if (!references_.ComponentTypesAt(path)) {
      Fail(name, "no object " + Quoted(path) + " in the file (dangling reference)");
      return false;
    }
    value.Reset();
    return true;
  }
  SceneObject* target = references_.ObjectAt(path);
  if (target == nullptr) {
    Fail(name, "no object " + Quoted(path));
    return false;
  }
  value = Ref<SceneObject>(target);
  return true;
}

void SceneFieldBinder::Field(std::string_view name, Ref<SceneObject>& value) {
  const json* j = Take(name);
  if (j == nullptr) return;
  Ref<SceneObject> read;
  if (ObjectRef(name, *j, read)) value = read;
}

void SceneFieldBinder::Field(std::string_view name, std::vector<Ref<SceneObject>>& value) {
  const json* j = Take(name);
  if (j == nullptr) return;
  if (!j->is_array()) return Fail(name, "expected array of object references, got " + Got(*j));
  std::vector<Ref<SceneObject>> read;
  for (std::size_t i = 0; i < j->size(); ++i) {
    Ref<SceneObject> item;
    if (!ObjectRef(std::string(name) + "[" + std::to_string(i) + "]", (*j)[i], item)) return;
    read.push_back(item);
  }
  value = std::move(read);
}

bool SceneFieldBinder::TemplateField(std::string_view name, const json& j, TemplateRef& value) {
  if (j.is_null()) {
    value.reset();
    return true;
  }
  if (auto error = ReferenceShape(j, "template")) {
    Fail(name, *error);
    return false;
  }
  const std::string templateName = j["template"].get<std::string>();
  if (mode_ == Mode::Check) {
    if (!references_.HasTemplate(templateName)) {
      Fail(name, "unknown template " + Quoted(templateName) +
                     " (not in the file, nor in templates/" + templateName + ".json)");
      return false;
    }
    value.reset();
    return true;
  }
  TemplateRef found = references_.TemplateNamed(templateName);
  if (!found) {
    Fail(name, "unknown template " + Quoted(templateName));
    return false;
  }
  value = std::move(found);
  return true;
}

void SceneFieldBinder::Field(std::string_view name, TemplateRef& value) {
  const json* j = Take(name);
  if (j == nullptr) return;
  TemplateRef read;
  if (TemplateField(name, *j, read)) value = std::move(read);
}

void SceneFieldBinder::Field(std::string_view name, std::vector<TemplateRef>& value) {
  const json* j = Take(name);
  if (j == nullptr) return;
  if (!j->is_array()) return Fail(name, "expected array of template references, got " + Got(*j));
  std::vector<TemplateRef> read;
  for (std::size_t i = 0; i < j->size(); ++i) {
    TemplateRef item;
    if (!TemplateField(std::string(name) + "[" + std::to_string(i) + "]", (*j)[i], item)) return;
    read.push_back(std::move(item));
  }
  value = std::move(read);
}

void SceneFieldBinder::Custom(std::string_view name, const CustomReader& read) {
  const json* j = Take(name);
  if (j == nullptr || !read) return;
  std::string error;
  if (!read(*j, error)) Fail(name, error.empty() ? "bad value " + j->dump() : error);
}

void SceneFieldBinder::ComponentField(std::string_view name, std::function<bool(Component*)> assign,
                                      std::function<Component*(const SceneObject&)> first) {
  const json* j = Take(name);
  if (j == nullptr) return;
  if (j->is_null()) {
    assign(nullptr);
    return;
  }
  if (auto error = ReferenceShape(*j, "object", "component")) return Fail(name, *error);
  const std::string path = (*j)["object"].get<std::string>();
  const auto typeIt = j->find("component");
  const std::string type = typeIt != j->end() ? typeIt->get<std::string>() : std::string();

  if (mode_ == Mode::Check) {
    const auto types = references_.ComponentTypesAt(path);
    if (!types)
      return Fail(name, "no object " + Quoted(path) + " in the file (dangling reference)");
    // Throwaway instances answer "is this component of the field's type" without a live object.
    bool fits = false;
    if (!type.empty()) {
      bool present = false;
      for (const auto& t : *types) present = present || t == type;
      if (!present) {
        return Fail(name, "object " + Quoted(path) + " has no component " + Quoted(type) +
                              " (dangling component reference)");
      }
      auto probe = ComponentRegistry::Create(type);
      fits = probe && assign(probe.get());
      assign(nullptr);
      if (!fits) {
        return Fail(name, "component " + Quoted(type) + " on " + Quoted(path) +
                              " is not of the field's type");
      }
      return;
    }
    for (const auto& t : *types) {
      auto probe = ComponentRegistry::Create(t);
      if (probe && assign(probe.get())) {
        fits = true;
        break;
      }
    }
    assign(nullptr);
    if (!fits) {
      return Fail(name, "object " + Quoted(path) +
                            " has no component of the field's type (dangling component reference)");
    }
    return;
  }

  SceneObject* target = references_.ObjectAt(path);
  if (target == nullptr) return Fail(name, "no object " + Quoted(path));
  Component* component = nullptr;
  if (type.empty()) {
    component = first(*target);
  } else {
    for (Component* c : target->components()) {
      if (c->typeName() == type) {
        component = c;
        break;
      }
    }
  }
  if (component == nullptr || !assign(component)) {
    Fail(name, "object " + Quoted(path) + " has no fitting component" +
                   (type.empty() ? std::string() : " " + Quoted(type)));
  }
}

void SceneFieldBinder::EnumField(std::string_view name, int& value,
                                 const std::vector<std::string>& names) {
  const json* j = Take(name);
  if (j == nullptr) return;
  auto list = [&names] {
    std::string all;
    for (const auto& n : names) all += (all.empty() ? "" : ", ") + n;
    return all;
  };
  if (j->is_string()) {
    const auto text = j->get<std::string>();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == text) {
        value = static_cast<int>(i);
        return;
      }
    }
    if (names.empty())
      return Fail(name, "expected a number (this enumeration has no names), got string");
    return Fail(name, "unknown enum name " + Quoted(text) + " (expected one of " + list() + ")");
  }
  int number = 0;
  if (!ReadInt(*j, number)) {
    return Fail(name, "expected enum name or number, got " + Got(*j));
  }
  if (!names.empty() && (number < 0 || number >= static_cast<int>(names.size()))) {
    return Fail(name, "enum number " + std::to_string(number) + " out of range 0.." +
                          std::to_string(names.size() - 1) + " (" + list() + ")");
  }
  value = number;
}

}  // namespace engine
