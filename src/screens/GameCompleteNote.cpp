/*
 * Reads the HUD's state afresh in each GUI pass and keeps none of its own, so the note comes and
 * goes with the win screen.
 */
#include "screens/GameCompleteNote.hpp"

#include "engine/core/Scenes.hpp"
#include "engine/gui/GUIStyle.hpp"
#include "screens/Interface.hpp"
#include "screens/InterfaceMode.hpp"
#include "screens/Localizator.hpp"
#include "screens/UserInterface.hpp"

bool GameCompleteNote::Showing() const {
  const UserInterface* hud = UserInterface::Instance.get();
  // Levels count from 0: with 10 scenes in the build, level 9 passes (10 >= 10) and level 8 does
  // not.
  return hud != nullptr && hud->Mode == InterfaceMode::Win && hud->GarageScene.empty() &&
         hud->LevelNumber + 1 >= engine::Scenes::sceneCountInBuildSettings();
}

engine::Rect GameCompleteNote::NoteRect() const {
  const UserInterface* hud = UserInterface::Instance.get();
  const float d = Interface::defaultButtonSizeY();
  const engine::Rect button = hud != nullptr ? hud->centerButton : engine::Rect{};
  return {0, button.y + button.height + 0.5f * d, Interface::FullScreen().width, d};
}

void GameCompleteNote::OnGui() {
  if (!Showing()) return;
  const float d = Interface::defaultButtonSizeY();  // first, so the shared styles exist
  // Copies, so the smaller font stays out of the styles other screens share.
  engine::GUIStyle text = Interface::TextStyle;
  engine::GUIStyle shadow = Interface::ShadowTextStyle;
  text.fontSize = shadow.fontSize = static_cast<int>(0.45f * d);
  Interface::ShadowLabel(NoteRect(), Localizator::GetString(TEXT_ID), text, shadow);
}
