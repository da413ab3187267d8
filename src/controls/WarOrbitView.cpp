/*
 * Orbits only in mode Game; upward drags raise the pitch.
 */
#include "controls/WarOrbitView.hpp"

void WarOrbitView::OnLateUpdate() {
  if (IsGameMode()) Orbit(1.0f);
}
