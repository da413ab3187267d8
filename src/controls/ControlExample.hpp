#pragma once
// The smallest control, a template for new ones: it never registers with the dispatcher (its
// rectangle is empty), so it never owns a touch.

#include "controls/Control.hpp"

class ControlExample : public Control {
 protected:
  /// Empties ControlRect; does not register.
  void OnStart() override;
  /// UpdateTouches, then reads touchCount.
  void OnUpdate() override;
};
