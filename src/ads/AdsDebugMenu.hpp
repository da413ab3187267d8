#pragma once
// The contents of the ads plug-in's debug menu: every ad channel, the cross-promotion button,
// ad disabling and the social profile builders, with fixed test values. The tree is built on the
// shared debug-menu component; the calls go to the facades and to `NativeBridge`.

#include <memory>
#include <string_view>

#include "debugmenu/Menu.hpp"

namespace ZQEvents {

class AdsDebugMenu {
 public:
  /// The header's head, before the folder's name.
  static constexpr std::string_view headText =
      "Custom Code Debug Menu\nPlugin: ZQ Events\nCurrent Position: ";

  /// A new menu for the screen of this moment, standing at "Main".
  static std::unique_ptr<Tallyo::Menu> Create();
  /// The builder, run on an empty stack: the folders bottom-up, the shared "Back" first, "Main"
  /// pushed last.
  static void InitMenuFolder(Tallyo::Menu& menu);
};

}  // namespace ZQEvents
