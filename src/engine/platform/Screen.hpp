#pragma once
// The screen as the application sees it: size in pixels, density, orientation, sleep time-out.
// The backend sets the size; the system reads it for its layouts.

namespace engine {

/// Device orientation; the values are the platform's and must not be renumbered.
enum class ScreenOrientation {
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5
};

/// Special values of `Screen::sleepTimeout()`; any other value is seconds.
struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

class Screen {
 public:
  /// Size in pixels; 1280 x 720 until the backend sets it.
  static int width();
  static int height();
  /// Backend use: the window or virtual screen now has this size (each side at least 1).
  static void SetSize(int width, int height);
  /// Dots per inch; 96 by default.
  static float dpi();
  static void SetDpi(float dotsPerInch);
  /// LandscapeLeft by default.
  static ScreenOrientation orientation();
  static void SetOrientation(ScreenOrientation orientation);
  /// Seconds without input before the screen dims, or a `SleepTimeout` value; SystemSetting by
  /// default.
  static int sleepTimeout();
  static void SetSleepTimeout(int timeout);

  /// Back to 1280 x 720, 96 dpi, LandscapeLeft, SystemSetting.
  static void Reset();
};

}  // namespace engine
