/*
 * Works out afresh on each GUI pass where the title image goes, using the rectangles the current
 * main menu has already laid out, and draws it there. Nothing is cached, so a change to the menu's
 * rectangles shows on the next pass.
 */
#include "screens/MenuTitle.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/assets/ResourceField.hpp"
#include "engine/core/FieldBinder.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/gui/GUI.hpp"
#include "screens/MainMenu.hpp"

void MenuTitle::BindFields(engine::FieldBinder& binder) {
  engine::ResourceField<engine::Texture2D>(binder, "texture", texture);
}

engine::Rect MenuTitle::TitleRect() const {
  const MainMenu* menu = MainMenu::Instance();
  if (menu == nullptr || !texture || texture->width() <= 0 || texture->height() <= 0) return {};
  const engine::Rect area = menu->titleScreen;
  // Between the two top corner buttons, as far from them as they are from the edges.
  const engine::Rect left = menu->leftTopButton, right = menu->rightTopButton;
  const float from = std::max(area.x, left.x + left.width + left.x);
  const float rightMargin = menu->fullScreen.width - (right.x + right.width);
  const float to = std::min(area.x + area.width, right.x - rightMargin);
  const float aspect = static_cast<float>(texture->height()) / static_cast<float>(texture->width());
  // The second limit is the width at which the image is half the area's height. A 400x100 image
  // has aspect 0.25, so a 200 high area allows 400; with 300 free between the buttons the result
  // is 300x75. When the buttons leave no gap the width becomes 0, and OnGui draws nothing.
  const float width = std::max(0.0f, std::min(to - from, 0.5f * area.height / aspect));
  return {from + (to - from - width) / 2, area.y, width, width * aspect};
}

void MenuTitle::OnGui() {
  if (engine::Scenes::IsLoading()) return;
  const engine::Rect rect = TitleRect();
  if (rect.width > 0) engine::GUI::DrawTexture(rect, texture);
}
