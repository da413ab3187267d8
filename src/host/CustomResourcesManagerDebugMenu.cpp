// The host's debug menu shell: the root box with one button per debug-capable plug-in, which
// hands the screen over to that plug-in's menu, and the Exit button that returns to the root.

#include <algorithm>

#include "ads/ZQEvents.hpp"
#include "analytics/EventManager.hpp"
#include "engine/gui/GUI.hpp"
#include "engine/platform/Screen.hpp"
#include "host/CustomResourcesManager.hpp"

namespace CustomCode {

namespace {

constexpr int kMenuDepth = -1000;

constexpr const char* kRootText =
    "Custom Code Debug Menu\nPlugin: Custom Code\nCurrent Position: Plugins";

}  // namespace

void CustomResourcesManager::OnGui() {
  if (!debugMenu) return;
  // Above the game's own screens, whichever draws later in the pass.
  const int depth = engine::GUI::depth;
  // The depth is shared by whatever else draws in the pass, so the previous value is put back once
  // the menu is drawn.
  engine::GUI::depth = kMenuDepth;
  DrawDebugMenu();
  engine::GUI::depth = depth;
}

// Draws one screen per call, chosen by debugMenuState. The layout members dx, dy and MenuRect are
// recomputed only for the root; the Exit button over a plug-in's menu uses the values the root
// left behind.
void CustomResourcesManager::DrawDebugMenu() {
  // Built once, on first use: a copy of the skin's button whose resting background is the hover
  // one, so the selected entry looks hovered.
  if (!selectedButtonStyle) {
    selectedButtonStyle = engine::GUI::Skin().button;
    selectedButtonStyle->normal.background = selectedButtonStyle->hover.background;
  }
  auto buttonStyle = [this](int index) {
    return btnIdx == index ? *selectedButtonStyle : engine::GUI::Skin().button;
  };
  switch (debugMenuState) {
    case DebugMenuState::Tallyo:
      Tallyo::EventManager::DrawDebugMenu();
      DrawExitButton();
      return;
    case DebugMenuState::ZqEvents:
      // Without an instance the screen holds just the Exit button, which still leads back to the
      // root.
      if (ZQEvents::ZQEvents::Instance) ZQEvents::ZQEvents::Instance->DrawDebugMenu();
      DrawExitButton();
      return;
    case DebugMenuState::Main:
      break;
  }
  // Opening the root switches both plug-ins' debug lines on for the rest of the run.
  tallyoDebugMode = true;
  zqEventsDebugMode = true;
  const int width = engine::Screen::width();
  const int height = engine::Screen::height();
  // The zero checks guard the divisions. At 1920 by 1080 with gridX 4 and gridY 10, dx is 240 and
  // dy 90, so MenuRect starts at x 960, measures 960 by 450, and gets a font size of 450 / 18 =
  // 25.
  dx = gridX == 0 ? 0 : width / (2 * gridX);
  dy = gridY + 2 == 0 ? 0 : height / (gridY + 2);
  const int halfWidth = width / 2;  // whole pixels
  MenuRect = {static_cast<float>(halfWidth), 0, static_cast<float>(gridX * dx),
              static_cast<float>(5 * dy)};
  engine::GUIStyle boxStyle = engine::GUI::Skin().box;
  boxStyle.fontSize = static_cast<int>(std::min(MenuRect.height, MenuRect.width) / 18);
  boxStyle.alignment = engine::TextAnchor::UpperLeft;
  engine::GUI::Box(MenuRect, kRootText, boxStyle);
  const auto fdx = static_cast<float>(dx);
  const auto fdy = static_cast<float>(dy);
  if (enableTallyo &&
      engine::GUI::Button({MenuRect.x, MenuRect.y + fdy, fdx, fdy}, "Tallyo", buttonStyle(0))) {
    // The new state takes effect on the next call; the rest of this one still finishes the root.
    debugMenuState = DebugMenuState::Tallyo;
    Tallyo::EventManager::ccDebugMenu = true;
  }
  if (enableZQEvents && engine::GUI::Button({MenuRect.x + fdx, MenuRect.y + fdy, fdx, fdy},
                                            "ZQEvents", buttonStyle(1))) {
    debugMenuState = DebugMenuState::ZqEvents;
    ZQEvents::ZQEvents::ccDebugMenu = true;
  }
  if (!enableTallyo && !enableZQEvents) {
    engine::GUIStyle labelStyle = engine::GUI::Skin().label;
    labelStyle.fontSize = boxStyle.fontSize;
    labelStyle.alignment = engine::TextAnchor::UpperCenter;
    engine::GUI::Label({MenuRect.x, 2 * fdy, MenuRect.width, 4 * fdy},
                       "No compatible plugins enabled", labelStyle);
  }
}

void CustomResourcesManager::DrawExitButton() {
  const auto fdx = static_cast<float>(dx);
  const auto fdy = static_cast<float>(dy);
  const engine::GUIStyle& style =
      btnIdx == 100 && selectedButtonStyle ? *selectedButtonStyle : engine::GUI::Skin().button;
  // Fills the bottom right cell of MenuRect, whose y is 0: in a 960 by 450 menu at x 960 with
  // cells of 240 by 90, that is x 1680, y 360.
  if (engine::GUI::Button({MenuRect.x + MenuRect.width - fdx, MenuRect.height - fdy, fdx, fdy},
                          "Exit", style)) {
    ExitToMainMenu();
  }
}

void CustomResourcesManager::ExitToMainMenu() {
  // The plug-in is closed while the state still tells which one is open; resetting the state first
  // would close neither.
  if (debugMenuState == DebugMenuState::ZqEvents && ZQEvents::ZQEvents::Instance) {
    ZQEvents::ZQEvents::Instance->CloseDebugMenu();
  }
  if (debugMenuState == DebugMenuState::Tallyo) Tallyo::EventManager::CloseDebugMenu();
  debugMenuState = DebugMenuState::Main;
}

}  // namespace CustomCode
