/*
 * Copies touch ownership into isPressed once the base update has run, and draws the image in the
 * GUI pass.
 */
#include "controls/RepeatButtonControl.hpp"

#include <nlohmann/json.hpp>

#include "engine/assets/ResourceField.hpp"
#include "engine/core/FieldBinder.hpp"
#include "engine/gui/GUI.hpp"

void RepeatButtonControl::BindFields(engine::FieldBinder& binder) {
  Control::BindFields(binder);
  engine::ResourceField<engine::Texture2D>(binder, "buttonTexture", buttonTexture);
}

void RepeatButtonControl::OnUpdate() {
  Control::OnUpdate();
  // Recomputed per frame, so it falls back to false without a release event.
  isPressed = hasTouches();
}

void RepeatButtonControl::OnGui() {
  engine::GUI::DrawTexture(ControlRect(), buttonTexture, engine::ScaleMode::ScaleToFit);
}
