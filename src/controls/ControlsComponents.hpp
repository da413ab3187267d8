#pragma once
// Registers the touch controls' component types for scene files.

/// Registers the controls' components (one line per component type in the .cpp).
void RegisterControlsComponents();

/// Back to a fresh process for every per-process static of the controls. For test fixtures.
void ResetControlsStatics();
