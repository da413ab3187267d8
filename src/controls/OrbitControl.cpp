/*
 * Keeps a yaw and a pitch, read from the transform at start and changed by drags, and rebuilds the
 * camera's rotation and position from them on each Orbit call. Derived views call Orbit and choose
 * the pitch sign.
 */
#include "controls/OrbitControl.hpp"

#include <algorithm>

#include "engine/core/FieldBinder.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/platform/Screen.hpp"

void OrbitControl::BindFields(engine::FieldBinder& binder) {
  Control::BindFields(binder);
  binder.Field("target", target);
  binder.Field("distance", distance);
  binder.Field("xSpeed", xSpeed);
  binder.Field("ySpeed", ySpeed);
  binder.Field("yMinLimit", yMinLimit);
  binder.Field("yMaxLimit", yMaxLimit);
}

// An angle of 350 becomes -10 before clamping. With min above max the result is min.
float OrbitControl::ClampAngle(float angle, float min, float max) {
  if (angle > 180.0f) angle -= 360.0f;
  if (angle < -180.0f) angle += 360.0f;
  // Not std::clamp: limits set the wrong way round in a scene must not be undefined behaviour.
  return std::max(min, std::min(angle, max));
}

void OrbitControl::OnStart() {
  Control::OnStart();
  SetControlRect({0, 0, static_cast<float>(engine::Screen::width()),
                  static_cast<float>(engine::Screen::height())});
  tform = &transform();
  const engine::Vector3 angles = tform->eulerAngles();
  x = angles.y;
  y = angles.x;
}

void OrbitControl::Orbit(float pitchSign) {
  if (!target || tform == nullptr) return;
  if (hasTouches()) {
    const engine::Vector2 d = GetTouch(0).deltaPosition;
    // With xSpeed 50, a drag of 100 pixels adds 50 degrees.
    x += d.x * xSpeed * 0.01f;
    y += pitchSign * d.y * ySpeed * 0.01f;
  }
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  const engine::Quaternion rotation = engine::Quaternion::Euler(y, x, 0.0f);
  // Recomputed without a touch too, so the camera follows a moving target. At zero angles and
  // distance 10 it sits at the target plus (0, 0, -10).
  const engine::Vector3 position =
      rotation * engine::Vector3{0.0f, 0.0f, -distance} + target->transform().position();
  tform->SetRotation(rotation);
  tform->SetPosition(position);
}
