/*
 * Makes the screens' component types known to the engine's registry under fixed names.
 * Registration is an explicit call rather than a side effect of static objects, so
 * RegisterScreensComponents has to run before anything looks these names up.
 */
#include "screens/ScreensComponents.hpp"

#include "engine/core/ComponentRegistry.hpp"
#include "screens/BackTextMaker.hpp"
#include "screens/FadeIn.hpp"
#include "screens/GameCompleteNote.hpp"
#include "screens/InterfaceChildExample.hpp"
#include "screens/MainMenu.hpp"
#include "screens/MenuTitle.hpp"
#include "screens/MusicPlayer.hpp"
#include "screens/SalutSprite.hpp"
#include "screens/ScoresTextScript.hpp"
#include "screens/SettingsLabels.hpp"
#include "screens/SocialButtons.hpp"
#include "screens/SoundPlayer.hpp"
#include "screens/TextBlinker.hpp"
#include "screens/TextDisplay.hpp"
#include "screens/UserInterface.hpp"

void RegisterScreensComponents() {
  // The string is the key and is independent of the C++ name: renaming a class leaves existing
  // scene files valid as long as its string stays the same. The template argument is the concrete
  // class, which is why each component's header is included above.
  engine::ComponentRegistry::Register<UserInterface>("UserInterface");
  engine::ComponentRegistry::Register<SalutSprite>("SalutSprite");
  engine::ComponentRegistry::Register<MusicPlayer>("MusicPlayer");
  engine::ComponentRegistry::Register<SoundPlayer>("SoundPlayer");
  engine::ComponentRegistry::Register<MainMenu>("MainMenu");
  engine::ComponentRegistry::Register<SocialButtons>("SocialButtons");
  engine::ComponentRegistry::Register<FadeIn>("FadeIn");
  engine::ComponentRegistry::Register<InterfaceChildExample>("InterfaceChildExample");
  engine::ComponentRegistry::Register<TextDisplay>("TextDisplay");
  engine::ComponentRegistry::Register<BackTextMaker>("BackTextMaker");
  engine::ComponentRegistry::Register<ScoresTextScript>("ScoresTextScript");
  engine::ComponentRegistry::Register<TextBlinker>("TextBlinker");
  engine::ComponentRegistry::Register<GameCompleteNote>("GameCompleteNote");
  engine::ComponentRegistry::Register<MenuTitle>("MenuTitle");
  engine::ComponentRegistry::Register<SettingsLabels>("SettingsLabels");
}
