#pragma once
// Scene fields that name a resource: the scene file writes the resource path as a string
// ("Sounds/click") or null. Works with any binder that has `Custom(name, reader)`, so it needs
// no more than the module that uses it already links (include <nlohmann/json.hpp> first).

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Resources.hpp"
#include "engine/platform/Log.hpp"

namespace engine {

/// Binds `value` to the resource of kind T named by the field. A path that names no asset
/// leaves the field empty and logs one warning; a value that is no string is a scene error.
template <class T, class Binder>
void ResourceField(Binder& binder, std::string_view name, std::shared_ptr<const T>& value) {
  binder.Custom(name, [&value, field = std::string(name)](const auto& json, std::string& error) {
    if (json.is_null()) {
      value.reset();
      return true;
    }
    if (!json.is_string()) {
      error = "expected a resource path (string) or null";
      return false;
    }
    const std::string path = json.template get<std::string>();
    value = Resources::Load<T>(path);
    if (!value) Log::Warning("Scene field \"" + field + "\": no resource \"" + path + "\"");
    return true;
  });
}

}  // namespace engine
