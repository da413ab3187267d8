/*
 * Takes the style, text size and rectangle afresh from the bound fields and the transform in each
 * GUI pass, so nothing cached can go stale; ScreenRect measures with the same Style that OnGui
 * draws with, which keeps box and text in step.
 */
#include "screens/TextDisplay.hpp"

#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/gui/GUI.hpp"
#include "engine/platform/Screen.hpp"

void TextDisplay::BindFields(engine::FieldBinder& binder) {
  binder.Field("text", text);
  binder.Field("fontSize", fontSize);
  binder.Field("color", color);
  binder.Field("anchor", anchor,
               {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"});
}

engine::GUIStyle TextDisplay::Style() const {
  engine::GUIStyle style;
  style.fontSize = fontSize;
  style.normal.textColor = color;
  // ScreenRect has already applied `anchor`, so the label itself starts at the corner of its box.
  style.alignment = engine::TextAnchor::UpperLeft;
  return style;
}

engine::Rect TextDisplay::ScreenRect() const {
  const engine::Vector3 p = transform().position();
  const auto w = static_cast<float>(engine::Screen::width());
  const auto h = static_cast<float>(engine::Screen::height());
  const engine::Vector2 size = Style().CalcSize(engine::GUIContent(text));
  const int a = static_cast<int>(anchor);
  // Columns 0..2 of the anchor are left, centre, right; rows 0..2 are upper, middle, lower.
  const int column = a % 3;
  const int row = a / 3;
  // MiddleRight is 5: column 2 and row 1 give fx 1 and fy 0.5, so the text ends at the point and
  // is centred on it vertically.
  const float fx = 0.5f * static_cast<float>(column);
  const float fy = 0.5f * static_cast<float>(row);
  return {p.x * w - fx * size.x, (1.0f - p.y) * h - fy * size.y, size.x, size.y};
}

void TextDisplay::OnGui() {
  if (text.empty()) return;
  engine::GUI::Label(ScreenRect(), text, Style());
}
