/*
 * Keeps a sorted list of controls and routes fingers to them by touch phase. AddControl sorts on
 * registration, so AddTouch can stop at the first hit.
 */
#include "controls/TouchController.hpp"

#include <algorithm>

#include "engine/platform/Screen.hpp"

TouchController::TouchController() { SetExecutionOrder(TOUCH_DISPATCH_ORDER); }

void TouchController::OnCreate() {
  // The newest dispatcher replaces any earlier one and starts with an empty list, so controls must
  // register after this.
  Instance = this;
  screenHeight = engine::Screen::height();
  controls.clear();
}

void TouchController::AddControl(Control& control) {
  controls.emplace_back(&control);
  // Destroyed controls compare as last; a stable sort keeps equal controls in registration order.
  const Control::ControlComparer comparer;
  std::stable_sort(controls.begin(), controls.end(),
                   [&comparer](const engine::Ref<Control>& a, const engine::Ref<Control>& b) {
                     // A live control sorts before an empty reference, and two empty ones count as
                     // equal, which keeps the ordering valid for the sort.
                     if (!a || !b) return static_cast<bool>(a) && !b;
                     return comparer.Compare(*a, *b) < 0;
                   });
}

void TouchController::AddTouch(const engine::Touch& touch) {
  // Touches count y from the bottom, rectangles from the top: at height 1080, y 1000 becomes 80.
  const engine::Vector2 p{touch.position.x, static_cast<float>(screenHeight) - touch.position.y};
  for (const auto& control : controls) {
    if (control && control->ControlRect().Contains(p)) {
      control->AddFinger(touch.fingerId);
      return;
    }
  }
}

void TouchController::RemoveTouch(const engine::Touch& touch) {
  for (const auto& control : controls) {
    if (control) control->RemoveFinger(touch.fingerId);
  }
}

void TouchController::OnUpdate() {
  for (const engine::Touch& touch : engine::Input::touches()) {
    switch (touch.phase) {
      case engine::TouchPhase::Began:
        AddTouch(touch);
        break;
      case engine::TouchPhase::Ended:
      case engine::TouchPhase::Canceled:
        RemoveTouch(touch);
        break;
      // Other phases change no ownership here, so moving a finger does not hand it to another
      // control.
      default:
        break;
    }
  }
}

void TouchController::ResetStatics() { Instance.Reset(); }
