/*
 * The start step creates a fixed pool of dots; each late step walks it in flight order, places
 * dots at the times PointAt evaluates, and parks the rest. PointAt keeps no state and reads the
 * controller's aim and slider on each call, so a change of aim shows in the next late step.
 * visible_ is both the number shown and the index where parking begins.
 */
#include "gameplay/TrajectoryPreview.hpp"

#include <algorithm>

#include "engine/core/FieldBinder.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/physics/Physics.hpp"
#include "gameplay/WarGameController.hpp"
#include "screens/InterfaceMode.hpp"
#include "screens/UserInterface.hpp"

namespace {
const engine::Vector3 kParkedDot{-9999, -9999, -9999};
// Late steps of the camera views (order 0) move the aim first.
constexpr int kAfterViews = 100;
}  // namespace

TrajectoryPreview::TrajectoryPreview() { SetExecutionOrder(kAfterViews); }

void TrajectoryPreview::BindFields(engine::FieldBinder& binder) {
  binder.Field("dotTemplate", dotTemplate);
  binder.Field("dotCount", dotCount);
  binder.Field("timeStep", timeStep);
  binder.Field("grenadeMass", grenadeMass);
  binder.Field("floorHeight", floorHeight);
}

void TrajectoryPreview::OnStart() {
  if (!dotTemplate) return;
  // A negative count makes no dots, and a count above 200 is cut to 200.
  for (int i = 0; i < std::clamp(dotCount, 0, 200); ++i) {
    dots_.emplace_back(
        engine::Instantiate(dotTemplate, kParkedDot, engine::Quaternion::Identity()));
  }
}

bool TrajectoryPreview::PointAt(float seconds, engine::Vector3& point) const {
  const WarGameController* controller = WarGameController::Instance.get();
  // The mass is a divisor below, so zero or less is refused along with missing references; point
  // is then left untouched.
  if (controller == nullptr || !controller->slider || !controller->arrow ||
      !controller->shootPoint || grenadeMass <= 0.0f) {
    return false;
  }
  const engine::Vector3 start = controller->shootPoint->transform().position();
  const engine::Vector3 facing = (controller->arrow->transform().position() - start).normalized();
  // An impulse divided by mass is a velocity: maxPower 20, slider 0.5 and mass 2 give 5 m/s. The
  // product must match the impulse in WarGameController::Fire, or the dots leave the real path.
  const engine::Vector3 velocity =
      facing * (controller->maxPower * controller->slider->value / grenadeMass);
  point = start + velocity * seconds + engine::Physics::gravity() * (0.5f * seconds * seconds);
  return true;
}

void TrajectoryPreview::OnLateUpdate() {
  const UserInterface* hud = UserInterface::Instance.get();
  const WarGameController* controller = WarGameController::Instance.get();
  const bool aiming = hud != nullptr && hud->Mode == InterfaceMode::Game && controller != nullptr &&
                      controller->sceneObject().activeInHierarchy() &&
                      controller->state == WarGameController::State::Player;
  // Starting from 0 each time means that a frame without aiming parks the whole row.
  visible_ = 0;
  if (aiming) {
    for (std::size_t i = 0; i < dots_.size(); ++i) {
      engine::Vector3 point;
      // i + 1 puts the first dot one timeStep ahead of the shooting point. The loop ends at the
      // first point below the floor, so the dots shown form an unbroken run.
      if (!PointAt(timeStep * static_cast<float>(i + 1), point) || point.y < floorHeight) break;
      if (dots_[i]) dots_[i]->transform().SetPosition(point);
      // Counts an empty entry too, so that visible_ stays a valid index into dots_ for Park.
      ++visible_;
    }
  }
  Park(static_cast<std::size_t>(visible_));
}

void TrajectoryPreview::Park(std::size_t from) {
  for (std::size_t i = from; i < dots_.size(); ++i) {
    if (dots_[i]) dots_[i]->transform().SetPosition(kParkedDot);
  }
}
