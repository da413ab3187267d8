/*
 * Turns queued raw input into the state of one frame. The Queue methods append events; BeginFrame
 * clears what lasted one frame, ages the touches and replays the queue in order, and the getters
 * read the result from the one InputState behind S(). Touch events that would hide a Began from
 * its frame go back to the head of the queue for the next one. No lock guards this state, so
 * queueing and BeginFrame must not run at the same time.
 */
#include "engine/input/Input.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <variant>

#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Check.hpp"
#include "engine/platform/Log.hpp"

namespace engine {
namespace {

enum class TouchEventKind { Begin, Move, End, Cancel };

struct TouchEvent {
  TouchEventKind kind;
  int finger;
  Vector2 position;
};
struct MouseMoveEvent {
  Vector2 position;
};
struct MouseButtonEvent {
  int button;
  bool down;
};
struct WheelEvent {
  Vector2 delta;
};
struct KeyEvent {
  KeyCode key;
  bool down;
};

using InputEvent = std::variant<TouchEvent, MouseMoveEvent, MouseButtonEvent, WheelEvent, KeyEvent>;

// A second tap counts as a repeat when it comes this soon and this close to the last one.
constexpr double kTapRepeatSeconds = 0.5;
constexpr float kTapRepeatPixels = 40.0f;
constexpr int kMouseButtons = 3;
// The finger id the mouse uses when it emulates touch.
constexpr int kMouseFinger = 0;

struct TouchRecord {
  Touch touch;
  // Time of the frame that last changed this touch; deltaTime is measured from it.
  double lastChange = 0.0;
  bool changedThisFrame = false;
};

struct LastTap {
  int finger = -1;
  Vector2 position;
  double time = -1e9;
  int count = 0;
};

struct InputState {
  std::vector<InputEvent> queue;
  // Keys whose press is queued but whose release is not yet; BeginFrame queues the releases once
  // it has taken in the presses.
  std::vector<KeyCode> tapsToRelease;
  std::vector<TouchRecord> touches;
  std::vector<LastTap> lastTaps;
  bool multiTouch = true;
  bool mouseEmulatesTouch = false;
  Vector2 mousePosition;
  Vector2 previousMouse;
  Vector2 wheel;
  std::array<bool, kMouseButtons> held{};
  std::array<bool, kMouseButtons> down{};
  std::array<bool, kMouseButtons> up{};
  std::set<int> keysHeld;
  std::set<int> keysDown;
  std::set<int> keysUp;
  Vector3 acceleration{0.0f, 0.0f, -1.0f};
  // Names already reported, so a bad axis read every frame logs one error.
  std::set<std::string> unknownAxes;
};

InputState& S() {
  static InputState state;
  return state;
}

double Now() { return Time::realtimeSinceStartup(); }

TouchRecord* FindTouch(int finger) {
  for (auto& record : S().touches) {
    // Finished touches stay listed until the next BeginFrame, so they are skipped here; the same
    // finger can then go down again beside its old record. The returned pointer is into the vector
    // and dies with the next push_back.
    if (record.touch.fingerId == finger && record.touch.phase != TouchPhase::Ended &&
        record.touch.phase != TouchPhase::Canceled) {
      return &record;
    }
  }
  return nullptr;
}

// The count is settled when the finger goes down, against where and when its last tap ended. After
// a first tap ending at 10.0 s, a touch 20 pixels away at 10.3 s counts 2, while one at 10.6 s
// starts again at 1.
int TapCountFor(int finger, Vector2 position, double now) {
  for (auto& tap : S().lastTaps) {
    if (tap.finger != finger) continue;
    const bool repeat = now - tap.time <= kTapRepeatSeconds &&
                        Vector2::Distance(tap.position, position) <= kTapRepeatPixels;
    return repeat ? tap.count + 1 : 1;
  }
  return 1;
}

// Overwrites the finger's entry, so the list holds at most one per finger id and TapCountFor can
// stop at the first match.
void RememberTap(const Touch& touch, double now) {
  for (auto& tap : S().lastTaps) {
    if (tap.finger == touch.fingerId) {
      tap = {touch.fingerId, touch.position, now, touch.tapCount};
      return;
    }
  }
  S().lastTaps.push_back({touch.fingerId, touch.position, now, touch.tapCount});
}

// Returns false when the event must wait for the next frame: a touch that began in this frame
// keeps its Began record until the frame is over, so nobody misses the start of a short tap.
bool ApplyTouch(const TouchEvent& e, double now) {
  auto& s = S();
  TouchRecord* record = FindTouch(e.finger);
  if (e.kind == TouchEventKind::Begin) {
    if (record != nullptr) {
      // Both touches would share one frame, so the second begin waits until the first has been
      // seen as Began.
      if (record->touch.phase == TouchPhase::Began && record->changedThisFrame) return false;
      // A begin without an end: the platform lost the end; treat the old touch as over.
      record->touch.phase = TouchPhase::Ended;
    }
    // After a lost end the frame reports two records for this finger, the old one Ended and this
    // one Began. The old record must be changed before the push_back below, which may move the
    // vector's storage.
    TouchRecord fresh;
    fresh.touch.fingerId = e.finger;
    fresh.touch.position = e.position;
    fresh.touch.phase = TouchPhase::Began;
    fresh.touch.tapCount = TapCountFor(e.finger, e.position, now);
    fresh.lastChange = now;
    fresh.changedThisFrame = true;
    s.touches.push_back(fresh);
    return true;
  }
  if (record == nullptr) return true;  // a move or end for a finger that is not down: ignore
  const bool beganNow = record->touch.phase == TouchPhase::Began && record->changedThisFrame;
  if (e.kind == TouchEventKind::Move) {
    // Summed because several moves can land in one frame: from x 10 to 14 to 20 adds 4 and 6,
    // giving 10. BeginFrame sets it back to zero.
    record->touch.deltaPosition += e.position - record->touch.position;
    record->touch.position = e.position;
    // A touch that began in this frame follows the move but still reads as Began.
    if (!beganNow) record->touch.phase = TouchPhase::Moved;
  } else {
    if (beganNow) return false;
    record->touch.deltaPosition += e.position - record->touch.position;
    record->touch.position = e.position;
    record->touch.phase = e.kind == TouchEventKind::End ? TouchPhase::Ended : TouchPhase::Canceled;
    // A cancelled touch is not remembered, so it never counts towards a double tap.
    if (e.kind == TouchEventKind::End) RememberTap(record->touch, now);
  }
  // Only the first change in a frame sets deltaTime. Later events of the same batch carry the same
  // `now` and would overwrite it with 0.
  if (!record->changedThisFrame) {
    record->touch.deltaTime = static_cast<float>(now - record->lastChange);
    record->lastChange = now;
  }
  record->changedThisFrame = true;
  return true;
}

}  // namespace

int Input::touchCount() {
  const int all = static_cast<int>(S().touches.size());
  // All fingers are still tracked when multi-touch is off; only the first record shows, and when
  // it goes the next one takes index 0.
  return S().multiTouch ? all : std::min(all, 1);
}

Touch Input::GetTouch(int index) {
  if (!ENGINE_CHECK(index >= 0 && index < touchCount(), "touch index out of range")) return {};
  return S().touches[static_cast<std::size_t>(index)].touch;
}

std::vector<Touch> Input::touches() {
  std::vector<Touch> out;
  out.reserve(static_cast<std::size_t>(touchCount()));
  for (int i = 0; i < touchCount(); ++i)
    out.push_back(S().touches[static_cast<std::size_t>(i)].touch);
  return out;
}

bool Input::multiTouchEnabled() { return S().multiTouch; }
void Input::SetMultiTouchEnabled(bool enabled) { S().multiTouch = enabled; }
void Input::SetMouseEmulatesTouch(bool emulate) { S().mouseEmulatesTouch = emulate; }
bool Input::mouseEmulatesTouch() { return S().mouseEmulatesTouch; }

Vector2 Input::mousePosition() { return S().mousePosition; }
// previousMouse is taken at the start of BeginFrame, so this covers all moves replayed in the
// frame.
Vector2 Input::mouseDelta() { return S().mousePosition - S().previousMouse; }
Vector2 Input::mouseScrollDelta() { return S().wheel; }

bool Input::GetMouseButton(int button) {
  // The range test comes before the array access, so an unknown button reads as not held.
  return button >= 0 && button < kMouseButtons && S().held[static_cast<std::size_t>(button)];
}
bool Input::GetMouseButtonDown(int button) {
  return button >= 0 && button < kMouseButtons && S().down[static_cast<std::size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) {
  return button >= 0 && button < kMouseButtons && S().up[static_cast<std::size_t>(button)];
}

bool Input::GetKey(KeyCode key) { return S().keysHeld.count(static_cast<int>(key)) > 0; }
bool Input::GetKeyDown(KeyCode key) { return S().keysDown.count(static_cast<int>(key)) > 0; }
bool Input::GetKeyUp(KeyCode key) { return S().keysUp.count(static_cast<int>(key)) > 0; }
bool Input::anyKey() { return !S().keysHeld.empty() || S().held[0] || S().held[1] || S().held[2]; }
bool Input::anyKeyDown() {
  return !S().keysDown.empty() || S().down[0] || S().down[1] || S().down[2];
}

float Input::GetAxis(std::string_view axisName) {
  // Either key gives 1, both together still 1, and opposite directions held at once cancel to 0.
  auto key = [](KeyCode a, KeyCode b) { return GetKey(a) || GetKey(b) ? 1.0f : 0.0f; };
  if (axisName == "Horizontal") {
    return key(KeyCode::RightArrow, KeyCode::D) - key(KeyCode::LeftArrow, KeyCode::A);
  }
  if (axisName == "Vertical") {
    return key(KeyCode::UpArrow, KeyCode::W) - key(KeyCode::DownArrow, KeyCode::S);
  }
  // A pointer movement of 30 pixels reads as 3.
  if (axisName == "Mouse X") return mouseDelta().x * 0.1f;
  if (axisName == "Mouse Y") return mouseDelta().y * 0.1f;
  // insert reports true only for a name not yet in the set.
  if (S().unknownAxes.insert(std::string(axisName)).second) {
    Log::Error("Input: no axis named \"" + std::string(axisName) + "\"; it reads 0");
  }
  return 0.0f;
}

float Input::GetAxisRaw(std::string_view axisName) { return GetAxis(axisName); }

Vector3 Input::acceleration() { return S().acceleration; }
void Input::SetAcceleration(const Vector3& acceleration) { S().acceleration = acceleration; }

void Input::QueueTouchBegin(int fingerId, Vector2 position) {
  S().queue.emplace_back(TouchEvent{TouchEventKind::Begin, fingerId, position});
}
void Input::QueueTouchMove(int fingerId, Vector2 position) {
  S().queue.emplace_back(TouchEvent{TouchEventKind::Move, fingerId, position});
}
void Input::QueueTouchEnd(int fingerId, Vector2 position) {
  S().queue.emplace_back(TouchEvent{TouchEventKind::End, fingerId, position});
}
void Input::QueueTouchCancel(int fingerId, Vector2 position) {
  S().queue.emplace_back(TouchEvent{TouchEventKind::Cancel, fingerId, position});
}
void Input::QueueMouseMove(Vector2 position) { S().queue.emplace_back(MouseMoveEvent{position}); }
void Input::QueueMouseButton(int button, bool down) {
  // Must be rejected here, because BeginFrame indexes the button arrays without a check.
  if (button < 0 || button >= kMouseButtons) return;
  S().queue.emplace_back(MouseButtonEvent{button, down});
}
void Input::QueueMouseWheel(Vector2 delta) { S().queue.emplace_back(WheelEvent{delta}); }
void Input::QueueKey(KeyCode key, bool down) { S().queue.emplace_back(KeyEvent{key, down}); }
void Input::QueueKeyTap(KeyCode key) {
  QueueKey(key, true);
  // The release is only noted; queued now, it would be taken in together with the press and the
  // key would never read as held.
  S().tapsToRelease.push_back(key);
}

void Input::BeginFrame() {
  auto& s = S();
  // One time serves the whole batch, so events replayed together count as simultaneous.
  const double now = Now();
  s.down = {};
  s.up = {};
  s.keysDown.clear();
  s.keysUp.clear();
  s.wheel = {};
  // Has to happen before the replay moves mousePosition, or mouseDelta would lose the movement.
  s.previousMouse = s.mousePosition;
  // Finished touches have had their one frame. They go before the loop below, which would
  // otherwise turn them Stationary and keep them down.
  std::erase_if(s.touches, [](const TouchRecord& r) {
    return r.touch.phase == TouchPhase::Ended || r.touch.phase == TouchPhase::Canceled;
  });
  for (auto& record : s.touches) {
    // Holds unless an event below changes it. Leaving Began also lets an end that had to wait go
    // through in this frame.
    record.touch.phase = TouchPhase::Stationary;
    record.touch.deltaPosition = {};
    record.changedThisFrame = false;
  }

  std::vector<InputEvent> events;
  events.swap(s.queue);
  // Taps queued before this frame release in the next one.
  std::vector<KeyCode> releases;
  releases.swap(s.tapsToRelease);
  std::vector<InputEvent> later;
  std::set<int> waitingFingers;  // keep each finger's events in order once one must wait
  for (const auto& event : events) {
    if (const auto* touch = std::get_if<TouchEvent>(&event)) {
      // Once a finger waits, its later events wait untried. Begin, End, Begin queued together
      // apply the first Begin now; the next frame takes the End and then the second Begin.
      if (waitingFingers.count(touch->finger) > 0 || !ApplyTouch(*touch, now)) {
        waitingFingers.insert(touch->finger);
        later.push_back(event);
      }
    } else if (const auto* move = std::get_if<MouseMoveEvent>(&event)) {
      s.mousePosition = move->position;
      if (s.mouseEmulatesTouch && s.held[0]) {
        const TouchEvent e{TouchEventKind::Move, kMouseFinger, move->position};
        if (waitingFingers.count(kMouseFinger) > 0 || !ApplyTouch(e, now)) {
          waitingFingers.insert(kMouseFinger);
          // Kept as a touch event, since the mouse part is already applied and must not be
          // replayed.
          later.emplace_back(e);
        }
      }
    } else if (const auto* button = std::get_if<MouseButtonEvent>(&event)) {
      const auto b = static_cast<std::size_t>(button->button);
      if (button->down == s.held[b]) continue;  // repeated press or release: nothing changes
      // A press and release in one batch set both the down and up flags, while held ends false.
      s.held[b] = button->down;
      (button->down ? s.down : s.up)[b] = true;
      if (s.mouseEmulatesTouch && b == 0) {
        // Uses the last position replayed so far, so a backend must queue the move before the
        // button.
        const TouchEvent e{button->down ? TouchEventKind::Begin : TouchEventKind::End, kMouseFinger,
                           s.mousePosition};
        if (waitingFingers.count(kMouseFinger) > 0 || !ApplyTouch(e, now)) {
          waitingFingers.insert(kMouseFinger);
          later.emplace_back(e);
        }
      }
    } else if (const auto* wheel = std::get_if<WheelEvent>(&event)) {
      s.wheel += wheel->delta;
    } else if (const auto* key = std::get_if<KeyEvent>(&event)) {
      const int code = static_cast<int>(key->key);
      if (key->down) {
        // A repeated press of a held key inserts nothing and so does not count as down again.
        if (s.keysHeld.insert(code).second) s.keysDown.insert(code);
      } else if (s.keysHeld.erase(code) > 0) {
        s.keysUp.insert(code);
      }
    }
  }
  // Events queued while this frame ran come after the ones that had to wait.
  later.insert(later.end(), s.queue.begin(), s.queue.end());
  s.queue = std::move(later);
  // Must follow the assignment to the queue, which would discard these releases.
  for (KeyCode key : releases) QueueKey(key, false);
}

// Also drops the multi-touch and mouse emulation settings and the list of reported axis names.
void Input::Reset() { S() = InputState{}; }

void InstallInput(Engine& engine) {
  // Each call adds another callback; a second BeginFrame in the same frame would clear the Down
  // and Up state before the game reads it.
  engine.hooks().input.emplace_back([] { Input::BeginFrame(); });
}

}  // namespace engine
