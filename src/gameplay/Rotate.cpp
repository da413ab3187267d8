/*
 * Each GUI pass works out the pivot again, draws the background and then lays the turned needle
 * over it.
 */
#include "gameplay/Rotate.hpp"

#include <nlohmann/json.hpp>

#include "engine/assets/ResourceField.hpp"
#include "engine/core/FieldBinder.hpp"
#include "engine/gui/GUI.hpp"

void Rotate::BindFields(engine::FieldBinder& binder) {
  binder.Field("currentValue", currentValue);
  binder.Field("minAngle", minAngle);
  binder.Field("maxAngle", maxAngle);
  binder.Field("mainRect", mainRect);
  binder.Field("backgroundRect", backgroundRect);
  engine::ResourceField<engine::Texture2D>(binder, "rotatingObjectTexture", rotatingObjectTexture);
  engine::ResourceField<engine::Texture2D>(binder, "backgroundTexture", backgroundTexture);
  binder.Field("rotateOffset", rotateOffset);
}

void Rotate::OnGui() {
  const engine::Vector2 centre = mainRect.center() + rotateOffset;
  centerRotateOfGUI = {centre.x, centre.y, 0.0f};
  engine::GUI::DrawTexture(backgroundRect, backgroundTexture, engine::ScaleMode::StretchToFill);
  // Tested after the background is drawn and before the matrix is touched, so this return has
  // nothing to restore.
  if (currentValue < 0.0f || currentValue > 1.0f) return;
  // The rotation goes into the GUI's shared matrix; without putting the saved one back, whatever
  // is drawn later would be turned too.
  const engine::Matrix4x4 saved = engine::GUI::matrix;
  // From -90 to 90 degrees, a value of 0.25 gives -45.
  engine::GUI::RotateAroundPivot(minAngle + (maxAngle - minAngle) * currentValue, centre);
  engine::GUI::DrawTexture(mainRect, rotatingObjectTexture, engine::ScaleMode::StretchToFill);
  engine::GUI::matrix = saved;
}
