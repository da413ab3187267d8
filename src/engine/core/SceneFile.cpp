// Scene file format (JSON):
//
//   {
//     "objects": [ <object>, ... ],                 required, roots in creation order
//     "templates": { "<Name>": <object>, ... }      optional
//   }
//   <object> = {
//     "name": "Player",                             required, a non-empty string
//     "tag": "Player",                              default "Untagged"
//     "active": true,                               default true
//     "position": [x, y, z], "rotation": [x, y, z], "scale": [x, y, z]
//                                                   local values; rotation in Euler degrees
//     "survivesSceneLoads": false,                  root objects only
//     "components": [ { "type": "Mover", "enabled": true, "fields": { ... } }, ... ],
//     "children": [ <object>, ... ]
//   }
//
// Field values by the field's kind: booleans, numbers and strings as themselves; vectors,
// colours and rectangles as arrays of numbers ([x, y], [x, y, z], [r, g, b(, a)],
// [x, y, width, height]); lists as arrays; enumerations as a name or a number; references as
// {"object": "Enemy/Turret"}, {"object": "Gun", "component": "Weapon"} (component optional: the
// first component of the field's type) and {"template": "Grenade"}; null clears a reference.
//
// Object paths start at a root: "Enemy/Turret" is the child Turret of the root Enemy (of objects
// with the same path, the first in the file). Inside a template the template's own tree comes
// first, with paths that start at the template's root ("Grenade/Trail", or "Grenade" for the root
// itself); paths it does not hold resolve among the scene file's objects as last created by
// Instantiate. A template's root name defaults to its key. Template names resolve to the file's
// templates, then to <contentRoot>/templates/<Name>.json (one <object>), whose references stay
// within it.
//
// Every key is checked: an unknown key, field, component type, enum name, template or a
// reference to nothing fails the whole file, and nothing is created.

#include "engine/core/SceneFile.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/ComponentRegistry.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/SceneFieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Text.hpp"

namespace engine {

using nlohmann::json;

std::string SceneFileError::ToString() const {
  if (object.empty()) return file + ": " + message;
  return file + ": object \"" + object + "\": " + message;
}

namespace {

struct ComponentDesc {
  std::string type;
  bool enabled = true;
  json fields = json::object();
};

struct ObjectDesc {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  Vector3 position{0, 0, 0};
  Vector3 rotation{0, 0, 0};
  Vector3 scale{1, 1, 1};
  bool survives = false;
  std::vector<ComponentDesc> components;
  std::vector<ObjectDesc> children;
};

struct TemplateDesc {
  std::string name;
  std::filesystem::path file;
  ObjectDesc root;
  /// From content/templates/: its references stay within its own tree.
  bool external = false;
};

/// A check failure, carried up to Read.
struct Fault {
  SceneFileError error;
};

/// Where a description came from, for error messages.
struct Origin {
  std::filesystem::path file;
  std::string templateName;  // set for the templates of a scene file

  [[noreturn]] void Throw(std::string object, const std::string& message) const {
    std::string text =
        templateName.empty() ? message : "in template \"" + templateName + "\": " + message;
    throw Fault{SceneFileError{file.string(), std::move(object), std::move(text)}};
  }
};

const std::vector<std::string>& ObjectKeys() {
  static const std::vector<std::string> keys{
      "name",       "tag",     "active", "position", "rotation", "scale", "survivesSceneLoads",
      "components", "children"};
  return keys;
}

Vector3 ParseVector(const json& j, std::string_view key, const Origin& origin,
                    const std::string& path) {
  if (!j.is_array() || j.size() != 3) {
    origin.Throw(path, "\"" + std::string(key) + "\" must be an array of 3 numbers, got " +
                           (j.is_array() ? "array of " + std::to_string(j.size()) : j.type_name()));
  }
  Vector3 v;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string at = "\"" + std::string(key) + "\"[" + std::to_string(i) + "]";
    if (!j[i].is_number()) origin.Throw(path, at + " must be a number, got " + j[i].type_name());
    const auto read = SceneFloat(j[i]);
    if (!read) {
      origin.Throw(path, at + ": number " + j[i].dump() + " is out of range for a float");
    }
    (i == 0 ? v.x : i == 1 ? v.y : v.z) = *read;
  }
  return v;
}

bool ParseBool(const json& j, std::string_view key, const Origin& origin, const std::string& path) {
  if (!j.is_boolean()) {
    origin.Throw(path, "\"" + std::string(key) + "\" must be a boolean, got " + j.type_name());
  }
  return j.get<bool>();
}

/// `label` names the object in errors until its name is known ("objects[2]").
ObjectDesc ParseObject(const json& j, const Origin& origin, const std::string& parentPath,
                       const std::string& label, const std::string& defaultName, bool isRoot) {
  const std::string unnamed = parentPath.empty() ? label : parentPath + "/" + label;
  if (!j.is_object())
    origin.Throw(unnamed,
                 "an object description must be a JSON object, got " + std::string(j.type_name()));
  ObjectDesc desc;
  auto nameIt = j.find("name");
  if (nameIt == j.end()) {
    if (defaultName.empty()) origin.Throw(unnamed, "the object has no \"name\"");
    desc.name = defaultName;
  } else if (!nameIt->is_string()) {
    origin.Throw(unnamed, std::string("\"name\" must be a string, got ") + nameIt->type_name());
  } else {
    desc.name = nameIt->get<std::string>();
    if (desc.name.empty()) origin.Throw(unnamed, "the object's \"name\" is empty");
  }
  const std::string path = parentPath.empty() ? desc.name : parentPath + "/" + desc.name;

  for (const auto& [key, value] : j.items()) {
    if (key == "name") continue;
    if (key == "tag") {
      if (!value.is_string()) {
        origin.Throw(path, std::string("\"tag\" must be a string, got ") + value.type_name());
      }
      desc.tag = value.get<std::string>();
    } else if (key == "active") {
      desc.active = ParseBool(value, key, origin, path);
    } else if (key == "position") {
      desc.position = ParseVector(value, key, origin, path);
    } else if (key == "rotation") {
      desc.rotation = ParseVector(value, key, origin, path);
    } else if (key == "scale") {
      desc.scale = ParseVector(value, key, origin, path);
    } else if (key == "survivesSceneLoads") {
      desc.survives = ParseBool(value, key, origin, path);
      if (desc.survives && !isRoot) {
        origin.Throw(path, "\"survivesSceneLoads\" is only for root objects");
      }
    } else if (key == "components") {
      if (!value.is_array()) {
        origin.Throw(path,
                     std::string("\"components\" must be an array, got ") + value.type_name());
      }
      for (std::size_t i = 0; i < value.size(); ++i) {
        const json& c = value[i];
        const std::string where = "components[" + std::to_string(i) + "]";
        if (!c.is_object()) {
          origin.Throw(path, where + " must be an object, got " + c.type_name());
        }
        ComponentDesc component;
        auto typeIt = c.find("type");
        if (typeIt == c.end() || !typeIt->is_string()) {
          origin.Throw(path, where + " needs a \"type\" string");
        }
        component.type = typeIt->get<std::string>();
        for (const auto& [ckey, cvalue] : c.items()) {
          if (ckey == "type") continue;
          if (ckey == "enabled") {
            component.enabled = ParseBool(cvalue, "enabled", origin, path);
          } else if (ckey == "fields") {
            if (!cvalue.is_object()) {
              origin.Throw(path, "component \"" + component.type +
                                     "\": \"fields\" must be an object, got " + cvalue.type_name());
            }
            component.fields = cvalue;
          } else {
            origin.Throw(path, "component \"" + component.type + "\": unknown key \"" + ckey +
                                   "\" (expected type, enabled, fields)");
          }
        }
        desc.components.push_back(std::move(component));
      }
    } else if (key == "children") {
      if (!value.is_array()) {
        origin.Throw(path, std::string("\"children\" must be an array, got ") + value.type_name());
      }
      for (std::size_t i = 0; i < value.size(); ++i) {
        desc.children.push_back(
            ParseObject(value[i], origin, path, "children[" + std::to_string(i) + "]", {}, false));
      }
    } else {
      origin.Throw(path,
                   "unknown key \"" + key + "\" (expected one of " + JoinNames(ObjectKeys()) + ")");
    }
  }
  return desc;
}

template <class Target>
using PathMap = std::map<std::string, Target, std::less<>>;

/// Paths of a tree; the first object wins when siblings share a name.
void MapPaths(const ObjectDesc& desc, const std::string& path, PathMap<const ObjectDesc*>& out) {
  out.emplace(path, &desc);
  for (const auto& child : desc.children) MapPaths(child, path + "/" + child.name, out);
}

// Deeper JSON than any scene needs; the reader and the copies of field values recurse once
// per level, so a hostile file must be stopped while it is parsed.
constexpr int kMaxJsonDepth = 128;

json ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Fault{SceneFileError{file.string(), {}, "cannot open the file"}};
  std::ostringstream text;
  text << in.rdbuf();
  const auto limitDepth = [&file](int depth, json::parse_event_t, json&) {
    if (depth > kMaxJsonDepth) {
      throw Fault{SceneFileError{
          file.string(),
          {},
          "nested too deeply (more than " + std::to_string(kMaxJsonDepth) + " levels)"}};
    }
    return true;
  };
  try {
    return json::parse(text.str(), limitDepth);
  } catch (const json::parse_error& e) {
    throw Fault{SceneFileError{
        file.string(),
        {},
        std::string("not valid JSON: ") + e.what() + " (byte " + std::to_string(e.byte) + ")"}};
  }
}

}  // namespace

// The descriptions of one scene file and the templates it names. Shared with the templates'
// builders, so a template outlives the SceneFile it came from.
class SceneLibrary : public std::enable_shared_from_this<SceneLibrary> {
 public:
  std::filesystem::path file;
  std::vector<ObjectDesc> scene;
  std::map<std::string, TemplateDesc, std::less<>> templates;
  /// <contentRoot>/templates, or empty when there is no engine.
  std::filesystem::path templateFolder;
  /// Weak, so that a template naming itself does not keep itself alive.
  std::map<std::string, std::weak_ptr<const ObjectTemplate>, std::less<>> cache;
  /// The scene objects the last Instantiate created, for the templates' outside references.
  PathMap<Ref<SceneObject>> sceneObjects;

  void CheckTree(const ObjectDesc& root, const std::string& rootPath, const Origin& origin,
                 const PathMap<const ObjectDesc*>* own, const PathMap<const ObjectDesc*>* outer);
  bool FindOrLoadTemplate(std::string_view name);
  TemplateRef Template(std::string_view name);
  SceneObject* Build(const std::vector<ObjectDesc>& roots, const PathMap<Ref<SceneObject>>* outer,
                     PathMap<SceneObject*>& created);
  SceneObject* BuildTemplate(const std::string& name);
};

namespace {

class CheckReferences final : public SceneReferences {
 public:
  CheckReferences(SceneLibrary& library, const PathMap<const ObjectDesc*>* own,
                  const PathMap<const ObjectDesc*>* outer)
      : library_(library), own_(own), outer_(outer) {}

  std::optional<std::vector<std::string>> ComponentTypesAt(std::string_view path) const override {
    const ObjectDesc* desc = Find(own_, path);
    if (desc == nullptr) desc = Find(outer_, path);
    if (desc == nullptr) return std::nullopt;
    std::vector<std::string> types;
    for (const auto& c : desc->components) types.push_back(c.type);
    return types;
  }
  bool HasTemplate(std::string_view name) const override {
    return library_.FindOrLoadTemplate(name);
  }
  SceneObject* ObjectAt(std::string_view) const override { return nullptr; }
  TemplateRef TemplateNamed(std::string_view) const override { return nullptr; }

 private:
  static const ObjectDesc* Find(const PathMap<const ObjectDesc*>* map, std::string_view path) {
    if (map == nullptr) return nullptr;
    auto it = map->find(path);
    return it != map->end() ? it->second : nullptr;
  }
  SceneLibrary& library_;
  const PathMap<const ObjectDesc*>* own_;
  const PathMap<const ObjectDesc*>* outer_;
};

class WriteReferences final : public SceneReferences {
 public:
  WriteReferences(SceneLibrary& library, const PathMap<SceneObject*>& own,
                  const PathMap<Ref<SceneObject>>* outer)
      : library_(library), own_(own), outer_(outer) {}

  std::optional<std::vector<std::string>> ComponentTypesAt(std::string_view) const override {
    return std::nullopt;
  }
  bool HasTemplate(std::string_view) const override { return false; }
  SceneObject* ObjectAt(std::string_view path) const override {
    if (auto it = own_.find(path); it != own_.end()) return it->second;
    if (outer_ != nullptr) {
      if (auto it = outer_->find(path); it != outer_->end()) return it->second.get();
    }
    return nullptr;
  }
  TemplateRef TemplateNamed(std::string_view name) const override {
    return library_.Template(name);
  }

 private:
  SceneLibrary& library_;
  const PathMap<SceneObject*>& own_;
  const PathMap<Ref<SceneObject>>* outer_;
};

void CheckComponents(const ObjectDesc& desc, const std::string& path, const Origin& origin,
                     const SceneReferences& refs) {
  for (const auto& c : desc.components) {
    auto probe = ComponentRegistry::Create(c.type);
    if (!probe) origin.Throw(path, "unknown component type \"" + c.type + "\"");
    try {
      SceneFieldBinder binder(SceneFieldBinder::Mode::Check, c.fields, refs);
      probe->BindFields(binder);
      binder.CheckAllFieldsKnown();
    } catch (const SceneFieldError& e) {
      origin.Throw(path, "component \"" + c.type + "\": " + e.what());
    } catch (const Fault&) {
      throw;
    } catch (const std::exception& e) {
      origin.Throw(path,
                   "component \"" + c.type + "\": its fields could not be bound: " + e.what());
    }
  }
  for (const auto& child : desc.children) {
    CheckComponents(child, path + "/" + child.name, origin, refs);
  }
}

/// Keeps a creation batch open for a scope, so that a throwing builder still closes it.
class BatchScope {
 public:
  BatchScope() : world_(World::Current()) { world_.BeginBatch(); }
  ~BatchScope() { world_.EndBatch(); }
  BatchScope(const BatchScope&) = delete;
  BatchScope& operator=(const BatchScope&) = delete;

 private:
  World& world_;
};

struct Created {
  const ObjectDesc* desc;
  SceneObject* object;
  std::vector<Component*> components;  // parallel to desc->components; null when not created
};

SceneObject* CreateTree(const ObjectDesc& desc, SceneObject* parent, const std::string& path,
                        std::vector<Created>& created, PathMap<SceneObject*>& paths) {
  SceneObject* object = SceneObject::Create(desc.name);
  if (parent != nullptr) object->SetParent(parent, false);
  Transform& t = object->transform();
  t.SetLocalPosition(desc.position);
  t.SetLocalEulerAngles(desc.rotation);
  t.SetLocalScale(desc.scale);
  object->SetTag(desc.tag);
  // Inactive before its components arrive: none of them is created until it is activated.
  if (!desc.active) object->SetActive(false);
  Created entry{&desc, object, {}};
  for (const auto& c : desc.components) {
    auto component = ComponentRegistry::Create(c.type);
    if (!component) {
      Log::Error("scene object " + path + ": component type \"" + c.type +
                 "\" is no longer registered");
      entry.components.push_back(nullptr);
      continue;
    }
    component->SetEnabled(c.enabled);
    entry.components.push_back(object->AddComponent(std::move(component)));
  }
  if (desc.survives) DontDestroyOnLoad(object);
  paths.emplace(path, object);
  created.push_back(std::move(entry));
  for (const auto& child : desc.children) {
    CreateTree(child, object, path + "/" + child.name, created, paths);
  }
  return object;
}

void BindCreated(const std::vector<Created>& created, const SceneReferences& refs) {
  for (const auto& entry : created) {
    for (std::size_t i = 0; i < entry.components.size(); ++i) {
      Component* component = entry.components[i];
      if (component == nullptr) continue;
      SceneFieldBinder binder(SceneFieldBinder::Mode::Write, entry.desc->components[i].fields,
                              refs);
      try {
        component->BindFields(binder);
      } catch (const std::exception& e) {
        Log::Exception(e);
      }
    }
  }
}

}  // namespace

void SceneLibrary::CheckTree(const ObjectDesc& root, const std::string& rootPath,
                             const Origin& origin, const PathMap<const ObjectDesc*>* own,
                             const PathMap<const ObjectDesc*>* outer) {
  CheckReferences refs(*this, own, outer);
  CheckComponents(root, rootPath, origin, refs);
}

bool SceneLibrary::FindOrLoadTemplate(std::string_view name) {
  if (templates.contains(name)) return true;
  if (templateFolder.empty() || name.empty() ||
      name.find_first_of("/\\") != std::string_view::npos || name == "." || name == "..") {
    return false;
  }
  const auto file = templateFolder / (std::string(name) + ".json");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  const json j = ReadJson(file);
  const Origin origin{file, {}};
  TemplateDesc desc{std::string(name), file,
                    ParseObject(j, origin, {}, "template", std::string(name), true), true};
  // Entered before its fields are checked, so a template that names itself terminates.
  auto& entry = templates.emplace(std::string(name), std::move(desc)).first->second;
  try {
    PathMap<const ObjectDesc*> own;
    MapPaths(entry.root, entry.root.name, own);
    CheckTree(entry.root, entry.root.name, origin, &own, nullptr);
  } catch (...) {
    templates.erase(templates.find(name));
    throw;
  }
  return true;
}

TemplateRef SceneLibrary::Template(std::string_view name) {
  if (auto it = cache.find(name); it != cache.end()) {
    if (auto alive = it->second.lock()) return alive;
  }
  if (!templates.contains(name)) return nullptr;
  const std::string key(name);
  auto made = std::make_shared<const ObjectTemplate>(
      key, [self = shared_from_this(), key] { return self->BuildTemplate(key); });
  cache[key] = made;
  return made;
}

SceneObject* SceneLibrary::BuildTemplate(const std::string& name) {
  auto it = templates.find(name);
  if (it == templates.end()) return nullptr;
  const TemplateDesc& desc = it->second;
  // Nested in the caller's batch when there is one; a builder called alone still binds first.
  BatchScope batch;
  std::vector<Created> created;
  PathMap<SceneObject*> paths;
  SceneObject* root = CreateTree(desc.root, nullptr, desc.root.name, created, paths);
  WriteReferences refs(*this, paths, desc.external ? nullptr : &sceneObjects);
  BindCreated(created, refs);
  return root;
}

struct SceneFile::Data {
  std::filesystem::path path;
  std::shared_ptr<SceneLibrary> library;
  std::map<std::string, TemplateRef> templates;
};

SceneFile::SceneFile(std::unique_ptr<Data> data) : data_(std::move(data)) {}
SceneFile::~SceneFile() = default;

std::unique_ptr<SceneFile> SceneFile::Read(const std::filesystem::path& file,
                                           SceneFileError& error) {
  auto library = std::make_shared<SceneLibrary>();
  library->file = file;
  if (Engine* engine = Engine::TryCurrent()) {
    library->templateFolder = engine->config().contentRoot / "templates";
  }
  try {
    const json top = ReadJson(file);
    const Origin origin{file, {}};
    if (!top.is_object()) {
      origin.Throw({}, std::string("the top level must be a JSON object, got ") + top.type_name());
    }
    for (const auto& [key, value] : top.items()) {
      if (key != "objects" && key != "templates") {
        origin.Throw({}, "unknown top-level key \"" + key + "\" (expected objects, templates)");
      }
    }
    auto objects = top.find("objects");
    if (objects == top.end()) origin.Throw({}, "\"objects\" is missing");
    if (!objects->is_array()) {
      origin.Throw({}, std::string("\"objects\" must be an array, got ") + objects->type_name());
    }
    for (std::size_t i = 0; i < objects->size(); ++i) {
      library->scene.push_back(
          ParseObject((*objects)[i], origin, {}, "objects[" + std::to_string(i) + "]", {}, true));
    }
    if (auto templates = top.find("templates"); templates != top.end()) {
      if (!templates->is_object()) {
        origin.Throw({}, std::string("\"templates\" must be an object of name: object, got ") +
                             templates->type_name());
      }
      for (const auto& [name, value] : templates->items()) {
        const Origin inTemplate{file, name};
        library->templates.emplace(
            name, TemplateDesc{name, file, ParseObject(value, inTemplate, {}, "root", name, true),
                               false});
      }
    }

    PathMap<const ObjectDesc*> scenePaths;
    for (const auto& root : library->scene) MapPaths(root, root.name, scenePaths);
    for (const auto& root : library->scene) {
      library->CheckTree(root, root.name, origin, &scenePaths, nullptr);
    }
    // Copy the names first: checking may load templates from content/templates into the map.
    std::vector<std::string> own;
    for (const auto& [name, desc] : library->templates) own.push_back(name);
    for (const auto& name : own) {
      const TemplateDesc& desc = library->templates.at(name);
      PathMap<const ObjectDesc*> paths;
      MapPaths(desc.root, desc.root.name, paths);
      library->CheckTree(desc.root, desc.root.name, Origin{file, name}, &paths, &scenePaths);
    }

    auto data = std::make_unique<Data>();
    data->path = file;
    for (const auto& name : own) data->templates.emplace(name, library->Template(name));
    data->library = std::move(library);
    return std::unique_ptr<SceneFile>(new SceneFile(std::move(data)));
  } catch (const Fault& fault) {
    error = fault.error;
  } catch (const std::exception& e) {
    error = SceneFileError{file.string(), {}, std::string("cannot be read: ") + e.what()};
  }
  return nullptr;
}

void SceneFile::Instantiate() const {
  SceneLibrary& library = *data_->library;
  BatchScope batch;
  std::vector<Created> created;
  PathMap<SceneObject*> paths;
  for (const auto& root : library.scene) CreateTree(root, nullptr, root.name, created, paths);
  library.sceneObjects.clear();
  for (const auto& [path, object] : paths)
    library.sceneObjects.emplace(path, Ref<SceneObject>(object));
  WriteReferences refs(library, paths, nullptr);
  BindCreated(created, refs);
}

const std::filesystem::path& SceneFile::path() const { return data_->path; }

const std::map<std::string, TemplateRef>& SceneFile::templates() const { return data_->templates; }

}  // namespace engine
