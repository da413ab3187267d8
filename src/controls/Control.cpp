/*
 * Holds the finger ids a control owns and looks up their touches anew each frame. `OnStart`
 * registers the control with `TouchController`; ids then enter and leave through `AddFinger` and
 * `RemoveFinger`. `UpdateTouches` turns them into records, which the position getters read by
 * index. Mouse state is separate and changes only when `UpdateMouse` is called.
 */
#include "controls/Control.hpp"

#include "controls/TouchController.hpp"
#include "engine/core/FieldBinder.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Screen.hpp"
#include "screens/InterfaceMode.hpp"
#include "screens/UserInterface.hpp"

namespace {

// Unknown values rank with Low.
int Rank(Control::Priority p) {
  switch (p) {
    case Control::Priority::High:
      return 2;
    case Control::Priority::Middle:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

int Control::ControlComparer::CheckPriority(Priority pr1, Priority pr2) {
  const int r1 = Rank(pr1), r2 = Rank(pr2);
  if (r1 < r2) return 1;
  if (r1 == r2) return 0;
  return -1;
}

int Control::ControlComparer::Compare(const Control& x, const Control& y) const {
  using S = ControlState;
  if ((x.state == S::Control && y.state == S::Control) ||
      (x.state == S::World && y.state == S::World)) {
    return CheckPriority(x.priority, y.priority);
  }
  // The group outweighs the priority: a Low control in group Control still precedes a High one in
  // World.
  if (x.state == S::Control && y.state == S::World) return -1;
  return 1;
}

Control::Control() : screenHeight(engine::Screen::height()) {}

void Control::BindFields(engine::FieldBinder& binder) {
  binder.Field("state", state, {"Control", "World"});
  binder.Field("priority", priority, {"Low", "Middle", "High"});
  binder.Field("ControlRect", controlRect_);
}

void Control::OnCreate() {
  fingers.clear();
  touches_.clear();
}

void Control::OnStart() {
  if (!TouchController::Instance) {
    // The dispatcher is part of every level scene; without it this control never gets touches.
    engine::Log::Error("Control \"" + name() + "\": no TouchController in the scene");
    return;
  }
  TouchController::Instance->AddControl(*this);
}

void Control::OnUpdate() { UpdateTouches(); }

void Control::UpdateTouches() {
  touches_.clear();
  for (int finger : fingers) {
    engine::Touch touch;
    // An id without a current touch is skipped but stays in `fingers`, so record i need not belong
    // to `fingers[i]`.
    if (FindTouch(finger, touch)) touches_.push_back(touch);
  }
}

bool Control::FindTouch(int fingerId, engine::Touch& touch) {
  const int count = engine::Input::touchCount();
  for (int i = 0; i < count; ++i) {
    const engine::Touch t = engine::Input::GetTouch(i);
    if (t.fingerId == fingerId) {
      touch = t;
      return true;
    }
  }
  return false;
}

engine::Vector2 Control::GetTouchPosition(int i) const {
  const engine::Vector2 p = GetTouch(i).position;
  // Flips the y axis: with a `screenHeight` of 1080, y 100 becomes 980.
  return {p.x, static_cast<float>(screenHeight) - p.y};
}

engine::Vector2 Control::GetRelativeTouchPosition(int i) const {
  const engine::Vector2 p = GetTouchPosition(i);
  const engine::Rect& r = controlRect_;
  // The rectangle's width and height must not be zero. Values fall outside 0 to 1 once the finger
  // leaves it; with x 100 and width 200, a touch at 150 gives 0.25.
  return {(p.x - r.x) / r.width, (p.y - r.y) / r.height};
}

void Control::AddFinger(int fingerId) { fingers.push_back(fingerId); }

void Control::RemoveFinger(int fingerId) {
  for (auto it = fingers.begin(); it != fingers.end(); ++it) {
    if (*it == fingerId) {
      fingers.erase(it);
      // `erase` invalidates the iterator, so the loop must not go on.
      return;
    }
  }
}

void Control::UpdateMouse() {
  const engine::Vector2 m = engine::Input::mousePosition();
  const engine::Vector2 p{m.x, static_cast<float>(screenHeight) - m.y};
  // Tested first, so a press or release outside the rectangle reads as Out. Down and Up come
  // before Stay and win when several queries are true.
  if (!controlRect_.Contains(p)) {
    mouseState = MouseState::Out;
  } else if (engine::Input::GetMouseButtonDown(0)) {
    mouseState = MouseState::Down;
  } else if (engine::Input::GetMouseButtonUp(0)) {
    mouseState = MouseState::Up;
  } else if (engine::Input::GetMouseButton(0)) {
    mouseState = MouseState::Stay;
  } else {
    mouseState = MouseState::Hover;
  }
}

bool Control::IsGameMode() {
  // The instance is checked first, so a scene without a HUD gives false.
  return UserInterface::Instance && UserInterface::Instance->Mode == InterfaceMode::Game;
}
