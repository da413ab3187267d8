#pragma once
// One plug-in's debug menu: a tree of folders and the navigation stack whose top is the folder
// on screen. Entries that open a folder push it; the shared "Back" entry pops. The plug-in's
// builder (`initMenuFolder`) makes the tree bottom-up, so that each entry's action is set before
// the folder that lists it copies it.
//
// A plug-in makes its menu once and keeps it for the process; navigation actions refer back to
// the menu, so it neither moves nor copies. Main thread only; drawn in the GUI pass.

#include <functional>
#include <stack>
#include <string>

#include "debugmenu/MenuFolder.hpp"

namespace Tallyo {

class Menu {
 public:
  /// The plug-in's builder: builds the tree into the menu and pushes its root.
  using Builder = std::function<void(Menu&)>;

  /// `headText` starts the header of every folder ("Custom Code Debug Menu\nPlugin: ...\n
  /// Current Position: "); the menu is built at once by `initMenuFolder`.
  Menu(std::string headText, Builder initMenuFolder);
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  /// Replaces the navigation stack by an empty one.
  void InitStackCalls();
  /// Runs the builder: an empty stack, then the tree, its root pushed.
  void InitMenuFolder();
  /// Draws the folder on top of the stack; nothing when the stack is empty.
  void Show();
  /// Pushes the root on top of the stack; the path below stays.
  void Reset();

  // --- For builders ---------------------------------------------------------------------------
  /// A "Back" entry whose action pops the stack; a builder makes one and shares it.
  MenuFolderPtr MakeBackEntry();
  /// Sets the folder's action to pushing it on the stack.
  void OpensOnClick(const MenuFolderPtr& folder);
  /// A leaf entry named `name` that runs `action`.
  static MenuFolderPtr MakeLeaf(std::string name, std::function<void()> action);

  /// The root folder.
  MenuFolderPtr mainMenuFolder;
  /// The navigation path; the top is the folder on screen.
  std::stack<MenuFolderPtr> stackCalls;
  /// The header's fixed head, before the folder's name.
  const std::string& headText() const { return headText_; }

 private:
  std::string headText_;
  Builder initMenuFolder_;
};

}  // namespace Tallyo
