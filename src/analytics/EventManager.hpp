#pragma once
// The analytics plug-in's scene component. Under the start-up host it takes its switches from
// the hosted settings (the `cc...` statics), which the host fills every frame.
// The statics are per process; `ResetStatics()` puts them back for test fixtures.

#include "engine/core/Component.hpp"

namespace Tallyo {

class EventManager : public engine::Component {
 public:
  /// The plug-in runs under the host.
  static inline bool customCodeEnable = false;
  /// Hosted setting: debug mode.
  static inline bool ccDebugMode = false;
  /// Hosted setting: show the debug menu.
  static inline bool ccDebugMenu = false;

  /// Back to the start of the process (test fixtures).
  static void ResetStatics();
};

}  // namespace Tallyo
