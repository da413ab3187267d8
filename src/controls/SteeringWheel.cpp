/*
 * Lays out the wheel at start, then changes one static angle per frame from the platform's touches
 * and draws the image turned by it. All changes go through SetAngle, which enforces the range. The
 * angle is shared by the whole process and outlives the component.
 */
#include "controls/SteeringWheel.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/assets/ResourceField.hpp"
#include "engine/core/FieldBinder.hpp"
#include "engine/core/Time.hpp"
#include "engine/gui/GUI.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Screen.hpp"
#include "screens/Interface.hpp"

void SteeringWheel::BindFields(engine::FieldBinder& binder) {
  engine::ResourceField<engine::Texture2D>(binder, "texture", texture);
}

// Refuses instead of clamping: at 715 a step of +10 would give 725, so the angle stays 715. NaN
// fails both comparisons and is refused too.
void SteeringWheel::SetAngle(float value) {
  if (value > -720.0f && value < 720.0f) _angle = value;
}

void SteeringWheel::OnStart() {
  const float dx = Interface::defaultButtonSizeX();
  const float dy = Interface::defaultButtonSizeY();
  const int halfWidthPixels = engine::Screen::width() / 2;
  const auto halfWidth = static_cast<float>(halfWidthPixels);  // whole pixels, as on the screens
  const auto h = static_cast<float>(engine::Screen::height());
  // Three buttons wide and centred, with a gap of a quarter button height above the banner strip.
  position = {halfWidth - 1.5f * dx, h - Interface::bannerSizeY() - 3 * dy - 0.25f * dy, 3 * dx,
              3 * dy};
  engine::Input::SetMultiTouchEnabled(true);
}

void SteeringWheel::OnUpdate() {
  const int count = engine::Input::touchCount();
  // Counts touches anywhere on the screen, so a finger away from the wheel also holds back the
  // drift to 0.
  if (count == 0) {
    // The fraction of the angle removed this frame: 0.02 takes 100 degrees to 98. The cap at 1
    // keeps a long frame from swinging past 0.
    const float s = std::clamp(engine::Time::smoothDeltaTime(), 0.0f, 1.0f);
    SetAngle(Angle() + (0.0f - Angle()) * s);
    return;
  }
  const float banner = Interface::bannerSizeY();
  for (int i = 0; i < count; ++i) {
    const engine::Touch touch = engine::Input::GetTouch(i);
    const engine::Vector2 t = touch.position, d = touch.deltaPosition;
    // The vertical band compares a bottom-up position with a top-down rectangle: it runs from
    // the top of the banner strip up to 3.25 units below the top of the screen.
    const bool inside = position.x < t.x && t.x < position.x + position.width && banner < t.y &&
                        t.y < banner + position.y && (d.x != 0.0f || d.y != 0.0f);
    if (!inside) continue;
    // The horizontal and vertical parts of a drag are applied as separate steps, so near the limit
    // one may be refused while the other is stored. Several fingers add up.
    if (t.y > position.y + 0.5f * position.height - banner)
      SetAngle(Angle() + d.x);
    else
      SetAngle(Angle() - d.x);
    if (t.x < position.x + 0.5f * position.width)
      SetAngle(Angle() + d.y);
    else
      SetAngle(Angle() - d.y);
  }
}

void SteeringWheel::OnGui() {
  // The GUI matrix is shared, so it is put back after drawing; otherwise later GUI drawing would
  // be rotated too.
  const engine::Matrix4x4 saved = engine::GUI::matrix;
  engine::GUI::RotateAroundPivot(Angle(), position.center());
  engine::GUI::DrawTexture(position, texture);
  engine::GUI::matrix = saved;
}
