#pragma once
// The contents of the analytics plug-in's debug menu: every kind of analytics event with fixed
// test values, sample custom data, and the start and stop of the random test-event generator.
// The tree is built on the shared debug-menu component; all calls go to `EventManager`.

#include <memory>
#include <string_view>

#include "analytics/EventData.hpp"
#include "debugmenu/Menu.hpp"

namespace Tallyo {

class AnalyticsDebugMenu {
 public:
  /// The header's head, before the folder's name.
  static constexpr std::string_view headText =
      "Custom Code Debug Menu\nPlugin: Tallyo\nCurrent Position: ";

  /// The test mapping "key1" -> "value1", "key2" -> "value2" of the free-form and timed test
  /// events; a new one on every call.
  static EventDataPtr KeyValues();
  /// A new menu for the screen of this moment, standing at "Main".
  static std::unique_ptr<Menu> Create();
  /// The builder, run on an empty stack: the folders bottom-up, the shared "Back" first, "Main"
  /// pushed last.
  static void InitMenuFolder(Menu& menu);
};

}  // namespace Tallyo
