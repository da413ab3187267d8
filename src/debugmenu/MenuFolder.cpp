/*
 * Lays out a folder's entries as a grid of buttons on the right half of the screen when built, and
 * draws them under a header on Show. Layout, labels and actions are fixed at construction.
 */
#include "debugmenu/MenuFolder.hpp"

#include <algorithm>
#include <utility>

#include "engine/gui/GUI.hpp"
#include "engine/platform/Screen.hpp"

namespace Tallyo {

MenuFolder::MenuFolder(std::string name_, std::vector<MenuFolderPtr> menuFolders_)
    : name(std::move(name_)), menuFolders(std::move(menuFolders_)) {
  // Whole pixels throughout: the frame may come out a pixel short of half the screen.
  const int width = engine::Screen::width();
  const int height = engine::Screen::height();
  dx = width / (2 * gridX);
  dy = height / (gridY + 2);
  const int left = width / 2;
  MenuRect = {static_cast<float>(left), 0, static_cast<float>(gridX * dx),
              static_cast<float>(5 * dy)};
  buttons.reserve(menuFolders.size());
  for (int i = 0; i < static_cast<int>(menuFolders.size()); ++i) {
    const auto& entry = menuFolders[static_cast<std::size_t>(i)];
    GUIButton button;
    // Row 0 is left free for the header text; the entry with index gridX starts the second row of
    // buttons.
    const int row = i / gridX + 1;  // whole rows: the first row is one cell down
    button.rect = {static_cast<float>(dx * (i % gridX) + left), static_cast<float>(dy * row),
                   static_cast<float>(dx), static_cast<float>(dy)};
    // A null entry still takes its cell, as a button without text or action.
    if (entry) {
      button.text = entry->name;
      button.click = entry->click;
    }
    buttons.push_back(std::move(button));
  }
}

void MenuFolder::Show(std::string_view headText) {
  // Set up on the first Show and kept for later ones.
  if (!currentFolderLableStyle) {
    currentFolderLableStyle = engine::GUI::Skin().box;
    // A shorter frame side of 540 pixels gives font size 30.
    currentFolderLableStyle->fontSize =
        static_cast<int>(std::min(MenuRect.height, MenuRect.width) / 18.0f);
    currentFolderLableStyle->alignment = engine::TextAnchor::UpperLeft;
  }
  if (!normalButtonStyle) normalButtonStyle = engine::GUI::Skin().button;
  engine::GUI::Box(MenuRect, std::string(headText) + name, *currentFolderLableStyle);
  for (const auto& button : buttons) {
    if (engine::GUI::Button(button.rect, button.text, *normalButtonStyle) && button.click) {
      // The action may pop this folder off the stack while the loop still runs; Menu::Show holds a
      // reference that keeps it alive until the loop ends.
      button.click();
    }
  }
}

}  // namespace Tallyo
