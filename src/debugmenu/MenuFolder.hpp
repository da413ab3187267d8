#pragma once
// One folder of a debug menu, which is also an entry of its parent folder: a leaf is a folder
// without entries whose `click` fires a test call. The folder lays its entries out once, at
// construction, as a grid of buttons on the right half of the screen below a header box; a later
// change of the screen size does not move them.
//
// Rectangles are GUI pixels, origin top-left. Folders are shared (`MenuFolderPtr`): one "Back"
// entry serves every sub-folder of a menu. The component belongs to the analytics plug-in's
// namespace; the ads plug-in builds its menu with it too.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "debugmenu/GUIButton.hpp"
#include "engine/gui/GUIStyle.hpp"
#include "engine/math/Rect.hpp"

namespace Tallyo {

class MenuFolder;
using MenuFolderPtr = std::shared_ptr<MenuFolder>;

class MenuFolder {
 public:
  /// Lays out one button per entry of `menuFolders` for the screen size of this moment, each
  /// taking the entry's `click` as it is now.
  MenuFolder(std::string name, std::vector<MenuFolderPtr> menuFolders);

  /// Draws the header box (`headText` followed by `name`) and the buttons in this GUI pass, and
  /// runs the action of a pressed button at once.
  void Show(std::string_view headText);

  /// The label as an entry of its parent, and the name in the header.
  std::string name;
  /// What an entry with this folder's label does; set by the menu's builder before the parent
  /// folder is built.
  std::function<void()> click;
  /// The entries, in display order (a copy of the constructor's list).
  std::vector<MenuFolderPtr> menuFolders;
  /// One per entry, in the same order.
  std::vector<GUIButton> buttons;
  /// Columns of the grid.
  int gridX = 3;
  /// Rows the screen height is divided into (plus two), for the row height only.
  int gridY = 6;
  /// Button width and height, pixels.
  int dx = 0;
  int dy = 0;
  /// The folder's frame and header box: from the horizontal middle of the screen, at the top.
  engine::Rect MenuRect;

 private:
  std::optional<engine::GUIStyle> currentFolderLableStyle;
  std::optional<engine::GUIStyle> normalButtonStyle;
};

}  // namespace Tallyo
