/*
 * Draws captions under the settings buttons in each GUI pass, keeping no state of its own. It
 * reads the page, the button rectangles and the controls option from the MainMenu instance, so
 * captions follow the menu's layout.
 */
#include "screens/SettingsLabels.hpp"

#include "engine/core/Scenes.hpp"
#include "engine/gui/GUIStyle.hpp"
#include "screens/Interface.hpp"
#include "screens/InterfaceMode.hpp"
#include "screens/Localizator.hpp"
#include "screens/MainMenu.hpp"
#include "screens/MusicPlayer.hpp"

// The band stays centred on the button: with x 100, y 200, width and height 60 and d 60 it is x
// 70, y 263, width 120, height 27.
engine::Rect SettingsLabels::CaptionRect(const engine::Rect& button) {
  const float d = Interface::defaultButtonSizeY();
  return {button.x - 0.5f * button.width, button.y + button.height + 0.05f * d, 2 * button.width,
          0.45f * d};
}

void SettingsLabels::OnGui() {
  const MainMenu* menu = MainMenu::Instance();
  if (menu == nullptr || menu->Mode != InterfaceMode::Settings || engine::Scenes::IsLoading())
    return;
  const float d = Interface::defaultButtonSizeY();  // first, so the shared styles exist
  // Copies, so the smaller font does not leak into the shared styles.
  engine::GUIStyle text = Interface::TextStyle;
  engine::GUIStyle shadow = Interface::ShadowTextStyle;
  text.fontSize = shadow.fontSize = static_cast<int>(0.32f * d);
  auto caption = [&](const engine::Rect& button, const char* id) {
    Interface::ShadowLabel(CaptionRect(button), Localizator::GetString(id), text, shadow);
  };
  // The buttons sit where the menu's settings page puts them.
  if (MusicPlayer::IsAvailable) caption(menu->centerLeftButton, "Music");
  // Without music the sound button takes the centre place.
  caption(MusicPlayer::IsAvailable ? menu->centerRightButton : menu->centerButton, "Sound");
  if (menu->ControlsChoice) caption(menu->controlsButton, "Controls");
}
