#pragma once
// The one native-plug-in bridge a plug-in keeps per process, and the choice of a platform's
// bridge by name, for every plug-in that talks to a native plug-in. A plug-in names its own
// bridge interface and its six platform bridges; the bridge lives until the process ends (or
// `Reset()`). Main thread only.

#include <memory>
#include <string_view>
#include <utility>

#include "engine/platform/Application.hpp"
#include "engine/platform/Text.hpp"

namespace ZQUtils {

template <class Interface, class Android, class IOS, class TvOS, class Mac, class UWP, class Mock>
class PlatformBridges {
 public:
  /// The bridge of a platform by name, letter case ignored: "Android", "iOS", "tvOS", "macOS",
  /// "UWP" or "Mock"; null for any other name.
  static std::unique_ptr<Interface> Make(std::string_view name) {
    if (engine::EqualsIgnoreCase(name, "Android")) return std::make_unique<Android>();
    if (engine::EqualsIgnoreCase(name, "iOS")) return std::make_unique<IOS>();
    if (engine::EqualsIgnoreCase(name, "tvOS")) return std::make_unique<TvOS>();
    if (engine::EqualsIgnoreCase(name, "macOS")) return std::make_unique<Mac>();
    if (engine::EqualsIgnoreCase(name, "UWP")) return std::make_unique<UWP>();
    if (engine::EqualsIgnoreCase(name, "Mock")) return std::make_unique<Mock>();
    return nullptr;
  }

  /// Replaces the bridge in use (a null bridge is ignored).
  static void Use(std::unique_ptr<Interface> bridge) {
    if (bridge) bridge_ = std::move(bridge);
  }

  /// The bridge in use; while there is none, the device platform's: the Android bridge on
  /// Android, the Mock bridge elsewhere. Transient: replaced by `Use`.
  static Interface& Current() {
    if (!bridge_) {
      if (engine::Application::platform() == engine::RuntimePlatform::Android) {
        bridge_ = std::make_unique<Android>();
      } else {
        bridge_ = std::make_unique<Mock>();
      }
    }
    return *bridge_;
  }

  /// Drops the bridge; the next `Current` makes a new default one (test fixtures).
  static void Reset() { bridge_.reset(); }

 private:
  static inline std::unique_ptr<Interface> bridge_;
};

}  // namespace ZQUtils
