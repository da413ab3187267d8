#pragma once
// Releases a stacked body to the physics a little later the higher it sits: after
// (height x 0.1) seconds of scaled time its Rigidbody stops being kinematic.

#include "engine/core/Component.hpp"

class MakeUnkinematic : public engine::Component {
 public:
  /// The own Rigidbody stops being kinematic (called by name, "MakeStart").
  void MakeStart();

 protected:
  void OnCreate() override;
  void OnStart() override;
};
