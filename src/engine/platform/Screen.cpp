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

ScreenState& State() {
  static ScreenState state;
  return state;
}

}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }

void Screen::SetSize(int width, int height) {
  // Layouts divide by the screen size; a minimised window must not make it zero.
  State().width = std::max(1, width);
  State().height = std::max(1, height);
}

float Screen::dpi() { return State().dpi; }
void Screen::SetDpi(float dotsPerInch) { State().dpi = dotsPerInch; }

ScreenOrientation Screen::orientation() { return State().orientation; }
void Screen::SetOrientation(ScreenOrientation orientation) { State().orientation = orientation; }

int Screen::sleepTimeout() { return State().sleepTimeout; }
void Screen::SetSleepTimeout(int timeout) { State().sleepTimeout = timeout; }

void Screen::Reset() { State() = ScreenState{}; }

}  // namespace engine
