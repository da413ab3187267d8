#include "engine/core/ComponentRegistry.hpp"

#include <map>
#include <set>
#include <unordered_map>

#include "engine/core/Component.hpp"

namespace engine {

namespace {

struct Registry {
  struct Entry {
    std::type_index type;
    ComponentRegistry::Factory factory;
  };
  std::map<std::string, Entry, std::less<>> byName;
  std::unordered_map<std::type_index, std::string> names;
  // Every name ever handed out; never erased, so components may keep pointers to them.
  std::set<std::string, std::less<>> interned;
};

// Function-local, so that registration from other static initialisers is safe.
Registry& RegistryStatics() {
  static Registry registry;
  return registry;
}

}  // namespace

void ComponentRegistry::Add(std::string name, std::type_index type, Factory factory) {
  auto& s = RegistryStatics();
  if (auto old = s.byName.find(name); old != s.byName.end()) {
    const std::type_index oldType = old->second.type;
    s.byName.erase(old);
    // The replaced type keeps a name if it is registered under another one.
    if (auto oldName = s.names.find(oldType); oldName != s.names.end() && oldName->second == name) {
      s.names.erase(oldName);
      for (const auto& [other, entry] : s.byName) {
        if (entry.type == oldType) {
          s.names.emplace(oldType, other);
          break;
        }
      }
    }
  }
  s.names[type] = name;
  s.byName.emplace(std::move(name), Registry::Entry{type, std::move(factory)});
}

std::shared_ptr<Component> ComponentRegistry::Create(std::string_view name) {
  auto& s = RegistryStatics();
  auto it = s.byName.find(name);
  if (it == s.byName.end() || !it->second.factory) return nullptr;
  return it->second.factory();
}

bool ComponentRegistry::Has(std::string_view name) {
  return RegistryStatics().byName.contains(name);
}

const std::string& ComponentRegistry::NameOf(std::type_index type) {
  static const std::string none;
  auto& s = RegistryStatics();
  auto it = s.names.find(type);
  return it != s.names.end() ? *s.interned.insert(it->second).first : none;
}

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> names;
  for (const auto& [name, entry] : RegistryStatics().byName) names.push_back(name);
  return names;
}

}  // namespace engine
