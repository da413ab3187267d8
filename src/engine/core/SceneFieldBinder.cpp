/*
 * Turns a component's scene JSON into typed field values, or rejects it with a message that names
 * the field. A binding call marks its name through Take; for plain values and lists, a reader then
 * fills a temporary that replaces the field only on success. Errors go to Fail, which throws in
 * check mode and logs in write mode. The two modes part ways at references: check mode asks the
 * scene description, write mode looks up created objects and templates. CheckAllFieldsKnown
 * compares the file's keys with the names Take gathered, so it must run after the component has
 * bound its fields.
 */
#include "engine/core/SceneFieldBinder.hpp"

#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/Component.hpp"
#include "engine/core/ComponentRegistry.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Text.hpp"

namespace engine {

using nlohmann::json;

namespace {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

/// "string", "array of 2", ... for "expected X, got Y" messages.
std::string Got(const json& value) {
  if (value.is_array()) return "array of " + std::to_string(value.size());
  // The value is shown because the type alone would not explain why 3.5 is refused for an int.
  if (value.is_number()) return "number " + value.dump();
  return value.type_name();
}

bool ReadInt(const json& value, int& out) {
  if (value.is_number_integer()) {
    // Unsigned values get their own branch because one beyond int64's range would wrap if read as
    // signed. 3000000000 is refused here, being above 2147483647.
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
    // 3.5 fails the trunc test, 1e10 the range test, and NaN the first test because it never
    // equals itself. The tests must precede the cast, which is undefined for a double outside
    // int's range.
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
  // For a component reference this reads {"object": "...", "component": "..."} or null. Callers
  // deal with null before calling, so a null that reached this function would be reported as a
  // fault.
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
  // Extra keys are errors, so a misspelled optional key is reported instead of being ignored.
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
  // Tested as a double, before narrowing: 1e300 is finite here but far above float's maximum of
  // about 3.4e38. The sign is dropped for the test, so -1e300 is refused as well.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(d);
}

SceneFieldBinder::SceneFieldBinder(Mode mode, const json& fields, const SceneReferences& references)
    : mode_(mode), fields_(fields), references_(references) {}

const json* SceneFieldBinder::Take(std::string_view name) {
  // Recorded before the lookup, so a field the file leaves out still counts as known and appears
  // in the list of known names.
  bound_.emplace(name);
  if (!fields_.is_object()) return nullptr;
  auto it = fields_.find(name);
  // Points into `fields_` itself, not at a copy, so it is valid only as long as that JSON is.
  return it != fields_.end() ? &*it : nullptr;
}

// Returns normally in write mode, so a caller must leave its function right after calling it;
// otherwise it would go on with a bad value.
void SceneFieldBinder::Fail(std::string_view name, const std::string& message) const {
  std::string text = "field " + Quoted(name) + ": " + message;
  if (mode_ == Mode::Check) throw SceneFieldError(text);
  Log::Error("scene value not set: " + text);
}

void SceneFieldBinder::CheckAllFieldsKnown() const {
  if (!fields_.is_object()) return;
  for (const auto& [key, value] : fields_.items()) {
    // Keys must match a bound name exactly, including case. The first unknown key ends the check,
    // so a file with two of them reports one per run.
    if (bound_.contains(key)) continue;
    const std::string known = JoinNames(bound_);
    throw SceneFieldError(
        "unknown field " + Quoted(key) +
        (known.empty() ? " (the component has no scene fields)" : " (known: " + known + ")"));
  }
}

namespace {

using Error = std::optional<std::string>;

Error ReadBool(const json& j, bool& out) {
  if (!j.is_boolean()) return "expected boolean, got " + Got(j);
  out = j.get<bool>();
  return std::nullopt;
}

Error ReadWhole(const json& j, int& out) {
  if (!ReadInt(j, out)) return "expected whole number (int), got " + Got(j);
  return std::nullopt;
}

Error ReadFloat(const json& j, float& out) {
  if (!j.is_number()) return "expected number, got " + Got(j);
  // The type was tested above, so an empty result here can only mean the range.
  const auto read = SceneFloat(j);
  if (!read) return OutOfRange(j);
  out = *read;
  return std::nullopt;
}

Error ReadDouble(const json& j, double& out) {
  if (!j.is_number()) return "expected number, got " + Got(j);
  out = j.get<double>();
  return std::nullopt;
}

Error ReadString(const json& j, std::string& out) {
  if (!j.is_string()) return "expected string, got " + Got(j);
  out = j.get<std::string>();
  return std::nullopt;
}

// An array of `min`..`max` numbers into `out`.
Error ReadFloats(const json& j, std::size_t min, std::size_t max, std::vector<float>& out) {
  // Reads "3" for a Vector3 and "3 or 4" for a Color.
  const std::string count =
      min == max ? std::to_string(min) : std::to_string(min) + " or " + std::to_string(max);
  if (!j.is_array() || j.size() < min || j.size() > max)
    return "expected array of " + count + " numbers, got " + Got(j);
  out.clear();
  for (std::size_t i = 0; i < j.size(); ++i) {
    float value = 0;
    // ReadFloat fails in two ways that need different wording. For a string at index 1 the text is
    // "expected number at [1], got string"; for 1e300 it is "at [1]: " followed by the range
    // message.
    if (auto error = ReadFloat(j[i], value))
      return j[i].is_number() ? "at [" + std::to_string(i) + "]: " + *error
                              : "expected number at [" + std::to_string(i) + "], got " + Got(j[i]);
    out.push_back(value);
  }
  return std::nullopt;
}

// A vector type of `n` numbers, built from them by `make`.
template <std::size_t Min, std::size_t Max, class T, class Make>
auto Floats(Make make) {
  // `make` may index `f` up to Min - 1 without checking, because ReadFloats has already enforced
  // the count. Only when Max is larger must it look at the size.
  return [make](const json& j, T& out) -> Error {
    std::vector<float> f;
    if (auto error = ReadFloats(j, Min, Max, f)) return error;
    out = make(f);
    return std::nullopt;
  };
}

// An item of a list: the scalar reader's error, placed at its index.
template <class T>
auto AtIndex(Error (*read)(const json&, T&)) {
  return [read](const json& item, std::size_t i, T& out) -> Error {
    if (auto error = read(item, out)) {
      const std::string at = "[" + std::to_string(i) + "]";
      // A range error has no "got" part, so it takes the prefix form below: "at [1]: number ... is
      // out of range for a float".
      const auto got = error->find(", got ");
      // "expected string, got number" -> "expected string at [1], got number"
      if (got != std::string::npos) return error->substr(0, got) + " at " + at + error->substr(got);
      return "at " + at + ": " + *error;
    }
    return std::nullopt;
  };
}

}  // namespace

template <class T, class Read>
void SceneFieldBinder::Scalar(std::string_view name, T& value, Read&& read) {
  const json* j = Take(name);
  if (j == nullptr) return;
  // Reading into a temporary keeps the field's old value, often the component's default, when the
  // JSON is bad. A field the file does not set has already returned above and keeps its value too.
  T out{};
  if (auto error = read(*j, out)) return Fail(name, *error);
  value = std::move(out);
}

template <class T, class ReadItem>
void SceneFieldBinder::List(std::string_view name, std::vector<T>& value, std::string_view items,
                            ReadItem&& readItem, bool itemsNamed) {
  const json* j = Take(name);
  if (j == nullptr) return;
  if (!j->is_array())
    return Fail(name, "expected array of " + std::string(items) + ", got " + Got(*j));
  // The list is built aside and moved in at the end, so one bad item leaves the whole old list in
  // place. An empty array is valid and empties the field.
  std::vector<T> read;
  read.reserve(j->size());
  for (std::size_t i = 0; i < j->size(); ++i) {
    T item{};
    if (auto error = readItem((*j)[i], i, item)) {
      // References name the item itself ("targets[1]"); values say where in the list they are.
      return Fail(
          itemsNamed ? std::string(name) + "[" + std::to_string(i) + "]" : std::string(name),
          *error);
    }
    read.push_back(std::move(item));
  }
  value = std::move(read);
}

void SceneFieldBinder::Field(std::string_view name, bool& value) { Scalar(name, value, ReadBool); }
void SceneFieldBinder::Field(std::string_view name, int& value) { Scalar(name, value, ReadWhole); }
void SceneFieldBinder::Field(std::string_view name, float& value) {
  Scalar(name, value, ReadFloat);
}
void SceneFieldBinder::Field(std::string_view name, double& value) {
  Scalar(name, value, ReadDouble);
}
void SceneFieldBinder::Field(std::string_view name, std::string& value) {
  Scalar(name, value, ReadString);
}
void SceneFieldBinder::Field(std::string_view name, Vector2& value) {
  Scalar(name, value, Floats<2, 2, Vector2>([](const auto& f) { return Vector2(f[0], f[1]); }));
}
void SceneFieldBinder::Field(std::string_view name, Vector3& value) {
  Scalar(name, value,
         Floats<3, 3, Vector3>([](const auto& f) { return Vector3(f[0], f[1], f[2]); }));
}
void SceneFieldBinder::Field(std::string_view name, Color& value) {
  Scalar(name, value, Floats<3, 4, Color>([](const auto& f) {
           // Three numbers mean opaque: [1, 0, 0] becomes Color(1, 0, 0, 1).
           return Color(f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f);
         }));
}
void SceneFieldBinder::Field(std::string_view name, Rect& value) {
  Scalar(name, value,
         Floats<4, 4, Rect>([](const auto& f) { return Rect(f[0], f[1], f[2], f[3]); }));
}
void SceneFieldBinder::Field(std::string_view name, std::vector<std::string>& value) {
  List(name, value, "strings", AtIndex(ReadString));
}
void SceneFieldBinder::Field(std::string_view name, std::vector<int>& value) {
  List(name, value, "whole numbers", AtIndex(ReadWhole));
}
void SceneFieldBinder::Field(std::string_view name, std::vector<float>& value) {
  List(name, value, "numbers", AtIndex(ReadFloat));
}

std::optional<std::string> SceneFieldBinder::ObjectRef(const json& j, Ref<SceneObject>& value) {
  if (j.is_null()) {
    value.Reset();
    return std::nullopt;
  }
  if (auto error = ReferenceShape(j, "object")) return error;
  // ReferenceShape has proved that the key exists and holds a string; the const operator[] must
  // not be used on a missing key.
  const std::string path = j["object"].get<std::string>();
  if (mode_ == Mode::Check) {
    // Only the description is consulted, as the object need not exist yet. The result is an empty
    // handle, so a check pass overwrites the bound field with it.
    if (!references_.ComponentTypesAt(path))
      return "no object " + Quoted(path) + " in the file (dangling reference)";
    value.Reset();
    return std::nullopt;
  }
  SceneObject* target = references_.ObjectAt(path);
  if (target == nullptr) return "no object " + Quoted(path);
  value = Ref<SceneObject>(target);
  return std::nullopt;
}

// Follows the same steps as ObjectRef: null clears, check mode asks only whether the name can be
// found and yields an empty handle, and write mode stores the shared template.
std::optional<std::string> SceneFieldBinder::TemplateField(const json& j, TemplateRef& value) {
  if (j.is_null()) {
    value.reset();
    return std::nullopt;
  }
  if (auto error = ReferenceShape(j, "template")) return error;
  const std::string templateName = j["template"].get<std::string>();
  if (mode_ == Mode::Check) {
    if (!references_.HasTemplate(templateName)) {
      return "unknown template " + Quoted(templateName) + " (not in the file, nor in templates/" +
             templateName + ".json)";
    }
    value.reset();
    return std::nullopt;
  }
  TemplateRef found = references_.TemplateNamed(templateName);
  if (!found) return "unknown template " + Quoted(templateName);
  value = std::move(found);
  return std::nullopt;
}

void SceneFieldBinder::Field(std::string_view name, Ref<SceneObject>& value) {
  Scalar(name, value, [this](const json& j, Ref<SceneObject>& out) { return ObjectRef(j, out); });
}
void SceneFieldBinder::Field(std::string_view name, std::vector<Ref<SceneObject>>& value) {
  // The index goes unused because List puts it into the field name of the error.
  List(
      name, value, "object references",
      [this](const json& j, std::size_t, Ref<SceneObject>& out) { return ObjectRef(j, out); },
      true);
}
void SceneFieldBinder::Field(std::string_view name, TemplateRef& value) {
  Scalar(name, value, [this](const json& j, TemplateRef& out) { return TemplateField(j, out); });
}
void SceneFieldBinder::Field(std::string_view name, std::vector<TemplateRef>& value) {
  List(
      name, value, "template references",
      [this](const json& j, std::size_t, TemplateRef& out) { return TemplateField(j, out); }, true);
}

void SceneFieldBinder::Custom(std::string_view name, const CustomReader& read) {
  const json* j = Take(name);
  // Take has already run, so the name counts as known even without a reader.
  if (j == nullptr || !read) return;
  std::string error;
  // The reader runs in both modes and gets no temporary: whatever it stored before returning false
  // stays stored.
  if (!read(*j, error)) Fail(name, error.empty() ? "bad value " + j->dump() : error);
}

// `assign` both tests the type and stores the handle, which is why check mode can use it on a
// probe but must clear the field afterwards.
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
  // Stays empty when the key is absent, which selects the first component that fits the field's
  // type.
  const std::string type = typeIt != j->end() ? typeIt->get<std::string>() : std::string();

  if (mode_ == Mode::Check) {
    const auto types = references_.ComponentTypesAt(path);
    if (!types)
      return Fail(name, "no object " + Quoted(path) + " in the file (dangling reference)");
    // Throwaway instances answer "is this component of the field's type" without a live object.
    bool fits = false;
    if (!type.empty()) {
      bool present = false;
      // The type must be listed on that very object; being a registered type is not enough.
      for (const auto& t : *types) present = present || t == type;
      if (!present) {
        return Fail(name, "object " + Quoted(path) + " has no component " + Quoted(type) +
                              " (dangling component reference)");
      }
      auto probe = ComponentRegistry::Create(type);
      fits = probe && assign(probe.get());
      // Clears the field before the probe is destroyed, and before Fail can throw.
      assign(nullptr);
      if (!fits) {
        return Fail(name, "component " + Quoted(type) + " on " + Quoted(path) +
                              " is not of the field's type");
      }
      return;
    }
    // Tries the described components in file order. With two listed and only the second of the
    // field's type, the first probe is refused and the second ends the loop.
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
    // Matches the exact type name, and the first match wins when an object has several components
    // of that type.
    for (Component* c : target->components()) {
      if (c->typeName() == type) {
        component = c;
        break;
      }
    }
  }
  // `assign` can still refuse a component found by name, since a matching name does not prove it
  // is of the field's type.
  if (component == nullptr || !assign(component)) {
    Fail(name, "object " + Quoted(path) + " has no fitting component" +
                   (type.empty() ? std::string() : " " + Quoted(type)));
  }
}

// A name is stored as its index: with names Low and High, "High" gives 1. On failure `value` is
// untouched, so the enum overload of Field casts the old number back.
void SceneFieldBinder::EnumField(std::string_view name, int& value,
                                 const std::vector<std::string>& names) {
  const json* j = Take(name);
  if (j == nullptr) return;
  auto list = [&names] { return JoinNames(names); };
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
  // With two names, 0 and 1 pass while 2 and -1 fail. Without names there is no known range, so
  // any int is accepted; the same test keeps size() - 1 below from wrapping at zero.
  if (!names.empty() && (number < 0 || number >= static_cast<int>(names.size()))) {
    return Fail(name, "enum number " + std::to_string(number) + " out of range 0.." +
                          std::to_string(names.size() - 1) + " (" + list() + ")");
  }
  value = number;
}

}  // namespace engine
