#pragma once
// Touches, mouse, keys, named axes and the accelerometer as one frame sees them.
//
// Conventions: positions are in screen pixels with the origin at the BOTTOM-LEFT corner, y up
// (as the device reports them); the GUI converts to its own top-left origin. Backends and the
// test harness queue raw events at any time; `BeginFrame` (run by the engine's input hook,
// see `InstallInput`) turns everything queued into this frame's state. "Down"/"Up" queries are
// true only in the frame in which the event was taken in.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

class Engine;

/// Phase of a touch; the values are the platform's and must not be renumbered.
enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

/// One finger on the screen in the current frame. Transient: read it again every frame.
struct Touch {
  int fingerId = 0;
  /// Bottom-left origin, pixels.
  Vector2 position;
  /// Movement since the previous frame, pixels.
  Vector2 deltaPosition;
  /// Seconds since this touch last changed.
  float deltaTime = 0.0f;
  /// 1 for a single tap, 2 for a quick second tap at about the same place, ...
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

/// Key codes; letters are lower-case ASCII, as the platform numbers them. The Android back
/// key arrives as Escape.
enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = 48,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  BackQuote = 96,
  A = 97,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Delete = 127,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  F1 = 282,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  LeftShift = 304,
  Menu = 319,
};

class Input {
 public:
  // --- Touches ---------------------------------------------------------------------------
  /// Touches of this frame, in the order their fingers went down (one at most when
  /// multi-touch is off).
  static int touchCount();
  /// Touch i of this frame; i must be below touchCount().
  static Touch GetTouch(int index);
  static std::vector<Touch> touches();
  /// When false only the first finger is reported. True by default.
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);
  /// When on, the left mouse button also produces finger 0 touches. Off by default.
  static void SetMouseEmulatesTouch(bool emulate);
  static bool mouseEmulatesTouch();

  // --- Mouse -----------------------------------------------------------------------------
  /// Bottom-left origin, pixels.
  static Vector2 mousePosition();
  /// Movement of the pointer since the previous frame, pixels (y up).
  static Vector2 mouseDelta();
  /// Wheel movement this frame; positive y = away from the user (scroll up).
  static Vector2 mouseScrollDelta();
  /// Button 0 = left, 1 = right, 2 = middle.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  // --- Keys ------------------------------------------------------------------------------
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  static bool anyKeyDown();

  /// "Horizontal" and "Vertical" (arrows or WASD, -1..1), "Mouse X" and "Mouse Y" (pointer
  /// movement this frame x 0.1). Unknown names log an error and read 0.
  static float GetAxis(std::string_view axisName);
  /// Same as GetAxis: the keyboard axes are not smoothed.
  static float GetAxisRaw(std::string_view axisName);

  /// Device acceleration in g; (0, 0, -1) for a phone lying flat, screen up.
  static Vector3 acceleration();
  static void SetAcceleration(const Vector3& acceleration);

  // --- Feeding side (backends, harness) ---------------------------------------------------
  static void QueueTouchBegin(int fingerId, Vector2 position);
  static void QueueTouchMove(int fingerId, Vector2 position);
  static void QueueTouchEnd(int fingerId, Vector2 position);
  static void QueueTouchCancel(int fingerId, Vector2 position);
  static void QueueMouseMove(Vector2 position);
  static void QueueMouseButton(int button, bool down);
  static void QueueMouseWheel(Vector2 delta);
  static void QueueKey(KeyCode key, bool down);
  /// A key that goes down in the next frame and up in the frame after.
  static void QueueKeyTap(KeyCode key);

  /// Takes the queued events into this frame's state. Called once per frame, before time.
  static void BeginFrame();
  /// Forgets every touch, button, key and queued event; back to the defaults.
  static void Reset();
};

/// Makes `engine` call Input::BeginFrame at the start of every frame. Call once per engine.
void InstallInput(Engine& engine);

}  // namespace engine
