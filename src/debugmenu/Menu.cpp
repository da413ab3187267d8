#include "debugmenu/Menu.hpp"

#include <utility>

namespace Tallyo {

Menu::Menu(std::string headText, Builder initMenuFolder)
    : headText_(std::move(headText)), initMenuFolder_(std::move(initMenuFolder)) {
  InitMenuFolder();
}

void Menu::InitStackCalls() { stackCalls = {}; }

void Menu::InitMenuFolder() {
  InitStackCalls();
  if (initMenuFolder_) initMenuFolder_(*this);
}

void Menu::Show() {
  if (stackCalls.empty()) return;
  // Held for the pass: a button may pop the folder that is being drawn.
  const MenuFolderPtr shown = stackCalls.top();
  if (shown) shown->Show(headText_);
}

void Menu::Reset() {
  if (mainMenuFolder) stackCalls.push(mainMenuFolder);
}

MenuFolderPtr Menu::MakeBackEntry() {
  return MakeLeaf("Back", [this] {
    if (!stackCalls.empty()) stackCalls.pop();
  });
}

void Menu::OpensOnClick(const MenuFolderPtr& folder) {
  // Weak: the folder's own action must not keep the folder alive.
  folder->click = [this, weak = std::weak_ptr<MenuFolder>(folder)] {
    if (auto target = weak.lock()) stackCalls.push(std::move(target));
  };
}

MenuFolderPtr Menu::MakeLeaf(std::string name, std::function<void()> action) {
  auto leaf = std::make_shared<MenuFolder>(std::move(name), std::vector<MenuFolderPtr>{});
  leaf->click = std::move(action);
  return leaf;
}

}  // namespace Tallyo
