/*
 * Orbits in the late update; sign -1 makes upward drags lower the pitch.
 */
#include "controls/OrbitView.hpp"

void OrbitView::OnLateUpdate() { Orbit(-1.0f); }
