#pragma once
// Registers the game screens' component types for scene files.

/// Registers the screens' components (one line per component type in the .cpp).
void RegisterScreensComponents();
