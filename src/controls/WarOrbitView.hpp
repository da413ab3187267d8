#pragma once
// The artillery level's camera view: an orbit view round `target` that moves only while the
// HUD is in mode Game, and whose vertical drag raises the pitch (dragging up looks from higher
// up). Angles are degrees; the pitch stays within yMinLimit..yMaxLimit.

#include "controls/OrbitControl.hpp"

// Not derived from OrbitView: a scene's search for an OrbitView must not find this one.
class WarOrbitView : public OrbitControl {
 protected:
  /// Moves the camera after every per-frame step has run, only in mode Game.
  void OnLateUpdate() override;
};
