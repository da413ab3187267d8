#pragma once
// A full-screen camera view that orbits its object round `target` at `distance`: a horizontal
// drag turns the yaw, a vertical drag lowers the pitch (dragging up looks from lower down).
// Angles are degrees; the pitch stays within yMinLimit..yMaxLimit.

#include "controls/OrbitControl.hpp"

class OrbitView : public OrbitControl {
 protected:
  /// Moves the camera after every per-frame step has run.
  void OnLateUpdate() override;
};
