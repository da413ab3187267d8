// The ads plug-in's debug menu: made on first draw, drawn by the plug-in itself only when it
// runs without the host.

#include "ads/AdsDebugMenu.hpp"
#include "ads/ZQEvents.hpp"

namespace ZQEvents {

void ZQEvents::DrawDebugMenu() {
  if (!newMenu) newMenu = AdsDebugMenu::Create();
  newMenu->Show();
}

void ZQEvents::CloseDebugMenu() {
  DebugMenu = false;
  if (newMenu) newMenu->Reset();
}

void ZQEvents::OnGui() {
  if (DebugMenu && !customCodeEnable) DrawDebugMenu();
}

}  // namespace ZQEvents
