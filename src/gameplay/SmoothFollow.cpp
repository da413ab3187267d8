/*
 * Eases yaw and height from the object's own current pose, then places it and turns it to the
 * target. That pose is the only memory between frames, so moving the object from elsewhere
 * restarts the easing from there.
 */
#include "gameplay/SmoothFollow.hpp"

#include "engine/core/FieldBinder.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quaternion.hpp"

void SmoothFollow::BindFields(engine::FieldBinder& binder) {
  binder.Field("Target", Target);
  binder.Field("Distance", Distance);
  binder.Field("Height", Height);
  binder.Field("HeightDamping", HeightDamping);
  binder.Field("RotationDamping", RotationDamping);
}

void SmoothFollow::OnLateUpdate() {
  if (!Target) return;
  const float dt = engine::Time::deltaTime();
  const engine::Transform& target = Target->transform();
  engine::Transform& own = transform();
  const engine::Vector3 targetPosition = target.position();
  const float wantedAngle = target.eulerAngles().y;
  const float wantedHeight = targetPosition.y + Height;
  // Takes the shorter way round: from 350 to 10 degrees with damping 3 and a 0.02 s frame, it
  // turns 6% of 20, to 351.2.
  const float angle =
      engine::Mathf::LerpAngle(own.eulerAngles().y, wantedAngle, RotationDamping * dt);
  const float height = engine::Mathf::Lerp(own.position().y, wantedHeight, HeightDamping * dt);
  const engine::Quaternion yaw = engine::Quaternion::Euler(0.0f, angle, 0.0f);
  engine::Vector3 position = targetPosition - (yaw * engine::Vector3::forward()) * Distance;
  // Replaces the height taken from the target, so only the horizontal offset follows Distance.
  position.y = height;
  own.SetPosition(position);
  // Last, because the view direction depends on the new position.
  own.LookAt(targetPosition);
}
