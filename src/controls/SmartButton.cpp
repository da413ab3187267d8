/*
 * Derives buttonState once per update in mode Game. The base update runs first, then mouseState
 * decides if it is Down, Stay or Up; in any other state CheckTouches decides from the owned
 * touches.
 */
#include "controls/SmartButton.hpp"

#include <nlohmann/json.hpp>

#include "engine/assets/ResourceField.hpp"
#include "engine/core/FieldBinder.hpp"
#include "engine/gui/GUI.hpp"

void SmartButton::BindFields(engine::FieldBinder& binder) {
  Control::BindFields(binder);
  engine::ResourceField<engine::Texture2D>(binder, "buttonTexture", buttonTexture);
  binder.Field("enableMultiTouch", enableMultiTouch);
}

void SmartButton::OnUpdate() {
  // Returns before the base update, so the control's own touch handling pauses as well.
  if (!IsGameMode()) return;
  Control::OnUpdate();
  switch (mouseState) {
    case MouseState::Down:
      buttonState = ButtonState::Down;
      break;
    case MouseState::Stay:
      buttonState = ButtonState::Stay;
      break;
    case MouseState::Up:
      buttonState = ButtonState::Up;
      break;
    default:
      CheckTouches();
      break;
  }
}

void SmartButton::CheckTouches() {
  if (!hasTouches()) {
    buttonState = ButtonState::Up;
    return;
  }
  auto stateOf = [](const engine::Touch& t) {
    return t.phase == engine::TouchPhase::Began ? ButtonState::Down : ButtonState::Stay;
  };
  if (enableMultiTouch) {
    // Each touch overwrites the result of the one before: Began followed by a held finger gives
    // Stay, the reverse order gives Down.
    for (const engine::Touch& t : touches()) buttonState = stateOf(t);
  } else {
    buttonState = stateOf(GetTouch(0));
  }
}

void SmartButton::OnGui() {
  if (!IsGameMode()) return;
  engine::GUI::DrawTexture(ControlRect(), buttonTexture, engine::ScaleMode::ScaleToFit);
}
