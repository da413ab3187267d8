#pragma once
// The screen's size in GUI pixels as the layouts compute with it.

#include "engine/platform/Screen.hpp"

/// The screen's width in GUI pixels.
inline float ScreenWidth() { return static_cast<float>(engine::Screen::width()); }
/// The screen's height in GUI pixels.
inline float ScreenHeight() { return static_cast<float>(engine::Screen::height()); }
