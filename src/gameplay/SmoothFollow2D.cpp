/*
 * Moves the object towards the target on two independent axes, each with its own velocity carried
 * from one physics step to the next by Smooth.
 */
#include "gameplay/SmoothFollow2D.hpp"

#include <algorithm>

#include "engine/core/FieldBinder.hpp"
#include "engine/core/Time.hpp"

void SmoothFollow2D::BindFields(engine::FieldBinder& binder) {
  binder.Field("target", target);
  binder.Field("damperX", damperX);
  binder.Field("damperY", damperY);
}

float SmoothFollow2D::Smooth(float current, float goal, float& velocity, float smoothTime,
                             float dt) {
  // Keeps the division below finite for a smooth time of 0, the dampers' default; the goal is then
  // practically reached in one step.
  const float t = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / t;
  const float k = omega * dt;
  const float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
  const float change = current - goal;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float result = goal + (change + temp) * e;
  // True when the result has crossed the goal: from 0 towards 10, a result of 10.2 becomes 10, and
  // the velocity is dropped so the next step does not carry on past it.
  if ((goal - current > 0.0f) == (result > goal)) {
    result = goal;
    velocity = 0.0f;
  }
  return result;
}

void SmoothFollow2D::OnPhysicsStep() {
  if (!target) return;
  const float dt = engine::Time::deltaTime();
  const engine::Vector3 own = transform().position();
  const engine::Vector3 goal = target->transform().position();
  const float x = Smooth(own.x, goal.x, curVelX, damperX, dt);
  const float y = Smooth(own.y, goal.y, curVelY, damperY, dt);
  transform().SetPosition({x, y, own.z});
}
