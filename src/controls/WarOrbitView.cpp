#include "controls/WarOrbitView.hpp"

#include "controls/OrbitView.hpp"
#include "engine/core/FieldBinder.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/platform/Screen.hpp"

void WarOrbitView::BindFields(engine::FieldBinder& binder) {
  Control::BindFields(binder);
  binder.Field("target", target);
  binder.Field("distance", distance);
  binder.Field("xSpeed", xSpeed);
  binder.Field("ySpeed", ySpeed);
  binder.Field("yMinLimit", yMinLimit);
  binder.Field("yMaxLimit", yMaxLimit);
}

float WarOrbitView::ClampAngle(float angle, float min, float max) { return OrbitView::ClampAngle(angle, min, max); }

void WarOrbitView::OnStart() {
  Control::OnStart();
  SetControlRect({0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())});
  tform = &transform();
  const engine::Vector3 angles = tform->eulerAngles();
  x = angles.y;
  y = angles.x;
}

void WarOrbitView::OnLateUpdate() {
  if (!IsGameMode() || !target || tform == nullptr) return;
  if (hasTouches()) {
    const engine::Vector2 d = GetTouch(0).deltaPosition;
    x += d.x * xSpeed * 0.01f;
    y += d.y * ySpeed * 0.01f;
  }
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  const engine::Quaternion rotation = engine::Quaternion::Euler(y, x, 0.0f);
  const engine::Vector3 position = rotation * engine::Vector3{0.0f, 0.0f, -distance} + target->transform().position();
  tform->SetRotation(rotation);
  tform->SetPosition(position);
}
