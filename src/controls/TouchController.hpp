#pragma once
// The scene's one touch dispatcher: every frame it gives each newly begun touch to the first
// registered control, in ControlComparer order, whose ControlRect holds it, and takes ended and
// cancelled touches away from every control. Its per-frame step runs before the controls'
// (TOUCH_DISPATCH_ORDER), so a control sees a touch in the frame it begins, phase Began.

#include <vector>

#include "controls/Control.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/input/Input.hpp"

class TouchController : public engine::Component {
 public:
  /// Execution-order key of the dispatcher: before every control (which keep the default 0).
  static constexpr int TOUCH_DISPATCH_ORDER = -1000;

  /// The scene's dispatcher (set on creation); empty once it is destroyed.
  static inline engine::Ref<TouchController> Instance;
  /// Registered controls in dispatch order; destroyed ones read as empty and are skipped.
  std::vector<engine::Ref<Control>> controls;
  /// Screen height in pixels when the dispatcher was created; never updated.
  int screenHeight = 0;

  TouchController();

  /// Appends the control and sorts the whole list with ControlComparer.
  void AddControl(Control& control);
  /// Gives the touch's finger to the first control whose rectangle holds it, if any.
  void AddTouch(const engine::Touch& touch);
  /// Takes the touch's finger away from every control.
  void RemoveTouch(const engine::Touch& touch);

  /// Forgets the dispatcher. For test fixtures.
  static void ResetStatics();

 protected:
  void OnCreate() override;
  /// Dispatches this frame's touches, in the platform's order.
  void OnUpdate() override;
};
