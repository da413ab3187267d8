/*
 * Draws a texture in the control's rectangle and derives `isPressed` each frame from the first
 * touch record that `Control` builds.
 */
#include "controls/ButtonControl.hpp"

#include <nlohmann/json.hpp>

#include "engine/assets/ResourceField.hpp"
#include "engine/core/FieldBinder.hpp"
#include "engine/gui/GUI.hpp"

void ButtonControl::BindFields(engine::FieldBinder& binder) {
  Control::BindFields(binder);
  engine::ResourceField<engine::Texture2D>(binder, "buttonTexture", buttonTexture);
}

void ButtonControl::OnUpdate() {
  // This override replaces the base's `OnUpdate`, so it must refresh the records itself.
  UpdateTouches();
  if (touchCount() >= 1) isPressed = GetTouch(0).phase == engine::TouchPhase::Began;
}

void ButtonControl::OnGui() {
  engine::GUI::DrawTexture(ControlRect(), buttonTexture, engine::ScaleMode::ScaleToFit);
}
