/*
 * Rotate arms a small state machine and OnUpdate advances it by at most one mode a frame, turning
 * about z while judging progress by the x Euler angle.
 */
#include "gameplay/CameraRotator.hpp"

#include "engine/core/FieldBinder.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Device.hpp"

void CameraRotator::BindFields(engine::FieldBinder& binder) {
  binder.Field("Speed", Speed);
  binder.Field("Angle", Angle);
  binder.Field("Treshold", Treshold);
}

// A call during a nod starts again at mode 1 from the current angle.
void CameraRotator::Rotate() {
  enable = true;
  mode = 1;
  engine::Device::Vibrate();
}

void CameraRotator::OnUpdate() {
  if (!enable) return;
  const float step = Speed * engine::Time::deltaTime();
  auto turn = [this](float degrees) {
    transform().Rotate(engine::Vector3{0, 0, 1}, degrees, engine::Space::Self);
  };
  auto pitch = [this] { return transform().eulerAngles().x; };
  switch (mode) {
    case 1:
      turn(-step);
      // With Angle 2 the turn reverses once the pitch reads below 358.
      if (pitch() < 360.0f - Angle) mode = 2;
      break;
    case 2:
      turn(step);
      if (pitch() < 180.0f && pitch() > Angle) mode = 3;
      break;
    case 3: {
      const float e = pitch();
      if (e > 0.0f && e < 180.0f) {
        turn(-step);
      } else {
        mode = 4;
      }
      break;
    }
    case 4:
      enable = false;
      break;
    default:
      break;
  }
}
