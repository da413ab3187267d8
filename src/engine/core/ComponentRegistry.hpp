#pragma once
// Component types by name, so that scene files can name them. Each subsystem registers its
// components in one function (RegisterXxxComponents) that the runner and the tests call.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/ComponentPool.hpp"

namespace engine {

class Component;

class ComponentRegistry {
 public:
  using Factory = std::function<std::shared_ptr<Component>()>;

  /// Registers T under `name`; registering a name again replaces it.
  template <class T>
  static void Register(std::string_view name) {
    Add(std::string(name), typeid(T), [] { return MakeComponent<T>(); });
  }
  static void Add(std::string name, std::type_index type, Factory factory);
  /// A new component of the named type, or null when the name is unknown.
  static std::shared_ptr<Component> Create(std::string_view name);
  static bool Has(std::string_view name);
  /// The registered name of a type, or "" when it is not registered. The text lives for the
  /// whole process.
  static const std::string& NameOf(std::type_index type);
  /// Registered names, sorted.
  static std::vector<std::string> Names();
};

}  // namespace engine
