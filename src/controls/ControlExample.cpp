/*
 * Starts with an empty rectangle, skipping Control::OnStart, and refreshes its touches per frame.
 */
#include "controls/ControlExample.hpp"

void ControlExample::OnStart() { SetControlRect({0, 0, 0, 0}); }

void ControlExample::OnUpdate() {
  UpdateTouches();
  [[maybe_unused]] const int count = touchCount();
}
