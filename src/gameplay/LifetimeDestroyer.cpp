/*
 * Adds up frame time in timer and destroys the owning object once an update finds the sum above
 * LifeTime.
 */
#include "gameplay/LifetimeDestroyer.hpp"

#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"

void LifetimeDestroyer::BindFields(engine::FieldBinder& binder) {
  binder.Field("LifeTime", LifeTime);
  binder.Field("timer", timer);
}

void LifetimeDestroyer::OnUpdate() {
  // With LifeTime 1 and frames of 0.5 s, three updates bring timer to 1.5 and the fourth destroys
  // the object.
  if (LifeTime < timer) {
    engine::Destroy(&sceneObject());
  } else {
    timer += engine::Time::deltaTime();
  }
}
