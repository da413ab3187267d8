#pragma once
// Registers every component type the game's scene files may name.

namespace app {
void RegisterComponents();
}
