/*
 * Holds the screen's properties in one static state that setters overwrite and getters read back;
 * nothing here calls the platform, and of the stored values just the size is limited.
 */
#include "engine/platform/Screen.hpp"

#include <algorithm>

namespace engine {
namespace {

struct ScreenState {
  int width = 1280;
  int height = 720;
  float dpi = 96.0f;
  ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
  int sleepTimeout = SleepTimeout::SystemSetting;
};

ScreenState& ScreenStatics() {
  static ScreenState state;
  return state;
}

}  // namespace

int Screen::width() { return ScreenStatics().width; }
int Screen::height() { return ScreenStatics().height; }

void Screen::SetSize(int width, int height) {
  // Layouts divide by the screen size; a minimised window must not make it zero.
  ScreenStatics().width = std::max(1, width);
  // A window reported as 0 x 0 is thus stored as 1 x 1.
  ScreenStatics().height = std::max(1, height);
}

float Screen::dpi() { return ScreenStatics().dpi; }
void Screen::SetDpi(float dotsPerInch) { ScreenStatics().dpi = dotsPerInch; }

ScreenOrientation Screen::orientation() { return ScreenStatics().orientation; }
void Screen::SetOrientation(ScreenOrientation orientation) {
  ScreenStatics().orientation = orientation;
}

int Screen::sleepTimeout() { return ScreenStatics().sleepTimeout; }
void Screen::SetSleepTimeout(int timeout) { ScreenStatics().sleepTimeout = timeout; }

// Assigns a fresh state, so a field added to ScreenState is reset to its initialiser too.
void Screen::Reset() { ScreenStatics() = ScreenState{}; }

}  // namespace engine
