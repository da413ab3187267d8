#pragma once
// Destroys its object once it has lived longer than LifeTime seconds of frame time (the test is
// strict: the first frame after the accumulated time passes LifeTime).

#include "engine/core/Component.hpp"

class LifetimeDestroyer : public engine::Component {
 public:
  /// (scene) Seconds of scaled time.
  float LifeTime = 0.0f;
  /// Seconds lived so far.
  float timer = 0.0f;

  /// Scene fields: "LifeTime", "timer".
  void BindFields(engine::FieldBinder& binder) override;

 protected:
  void OnUpdate() override;
};
