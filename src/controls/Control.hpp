#pragma once
// Base component of every on-screen touch control. The scene's TouchController hands it the
// fingers whose touches begin inside its rectangle; each frame the control turns those finger
// ids into this frame's touch records.
//
// Conventions: ControlRect is in GUI pixels (origin top-left, y down); touch positions arrive
// bottom-up and are converted with the control's own screenHeight, taken once at construction.

#include <cstdint>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/input/Input.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Vector2.hpp"

class Control : public engine::Component {
 public:
  /// Order within a dispatch group; higher priorities get touches first.
  enum class Priority : std::int32_t { Low = 0, Middle = 1, High = 2 };
  /// Dispatch group: every Control-state control comes before every World-state control.
  enum class ControlState : std::int32_t { Control = 0, World = 1 };
  /// Result of UpdateMouse.
  enum class MouseState : std::int32_t { Out = 0, Hover = 1, Down = 2, Stay = 3, Up = 4 };

  /// The dispatch order of controls.
  class ControlComparer {
   public:
    /// Negative when x comes first, positive when y comes first, 0 when they rank the same.
    int Compare(const Control& x, const Control& y) const;
    /// 1 when pr1 ranks below pr2, 0 when equal, -1 when above (so higher sorts first).
    static int CheckPriority(Priority pr1, Priority pr2);
  };

  // --- Fields, in declaration order -----------------------------------------------------------
  /// (scene) Dispatch group.
  ControlState state = ControlState::Control;
  /// (scene) Order within the group.
  Priority priority = Priority::Low;
  /// Screen height in pixels when the control was constructed; never updated.
  int screenHeight = 0;
  /// Set by UpdateMouse only; Out until then.
  MouseState mouseState = MouseState::Out;
  /// Finger ids given to this control, in the order given.
  std::vector<int> fingers;

  Control();

  /// Scene fields: "state", "priority", "ControlRect".
  void BindFields(engine::FieldBinder& binder) override;

  /// Hit area, GUI pixels.
  const engine::Rect& ControlRect() const { return controlRect_; }
  void SetControlRect(const engine::Rect& rect) { controlRect_ = rect; }
  /// This frame's records of the owned fingers (rebuilt by UpdateTouches).
  const std::vector<engine::Touch>& touches() const { return touches_; }
  void SetTouches(std::vector<engine::Touch> touches) { touches_ = std::move(touches); }

  /// Rebuilds `touches` from `fingers` and the platform's current touches.
  void UpdateTouches();
  /// The platform's current touch of that finger; false (touch untouched) when it has none.
  static bool FindTouch(int fingerId, engine::Touch& touch);
  int touchCount() const { return static_cast<int>(touches_.size()); }
  bool hasTouches() const { return touchCount() > 0; }
  /// i must be below touchCount().
  const engine::Touch& GetTouch(int i) const { return touches_.at(static_cast<std::size_t>(i)); }
  /// Position of touch i in GUI coordinates (origin top-left).
  engine::Vector2 GetTouchPosition(int i) const;
  /// Position of touch i relative to ControlRect: (0, 0) top-left, (1, 1) bottom-right.
  engine::Vector2 GetRelativeTouchPosition(int i) const;
  void AddFinger(int fingerId);
  /// Removes the first occurrence, if any.
  void RemoveFinger(int fingerId);
  /// Classifies the primary mouse button against ControlRect into mouseState.
  void UpdateMouse();

 protected:
  /// Creates the empty finger and touch lists.
  void OnCreate() override;
  /// Registers with the scene's TouchController.
  void OnStart() override;
  /// UpdateTouches; widgets replace it.
  void OnUpdate() override;

  /// True while the scene's HUD exists and is in mode Game.
  static bool IsGameMode();

 private:
  engine::Rect controlRect_;
  std::vector<engine::Touch> touches_;
};
