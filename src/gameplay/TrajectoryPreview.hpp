#pragma once
// Shows where the next shot goes: a row of marker copies along the flight a grenade would take
// from the shooting point towards the aim marker at the slider's current power (the turn
// loop's impulse maxPower x power on a body of grenadeMass, under the physics world's gravity,
// without drag). Visible only in the player's turn while the level is played; otherwise, and
// below floorHeight, the markers are parked out of sight at (-9999, -9999, -9999). A level
// turns it on by carrying it.
//
// Units: metres, seconds, kilograms.

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/ObjectTemplate.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Vector3.hpp"

class TrajectoryPreview : public engine::Component {
 public:
  /// (scene) One marker; without it nothing is shown.
  engine::TemplateRef dotTemplate;
  /// (scene) Markers along the flight (default 16).
  int dotCount = 16;
  /// (scene) Seconds of flight between two markers (default 0.08).
  float timeStep = 0.08f;
  /// (scene) Mass of the fired grenade's body, kilograms (default 1).
  float grenadeMass = 1.0f;
  /// (scene) Markers whose point lies below this height are hidden (default 0, the ground).
  float floorHeight = 0.0f;

  /// Runs after the camera views, so it follows this frame's aim.
  TrajectoryPreview();

  /// Scene fields: "dotTemplate", "dotCount", "timeStep", "grenadeMass", "floorHeight".
  void BindFields(engine::FieldBinder& binder) override;

  /// Where the flight is `seconds` after the launch, for the controller's current aim and the
  /// slider's value; false when the level has no controller, slider, marker or shooting point.
  bool PointAt(float seconds, engine::Vector3& point) const;
  /// Markers shown now.
  int visibleDots() const { return visible_; }
  /// The markers, in flight order (transient: they end with the scene).
  const std::vector<engine::Ref<engine::SceneObject>>& dots() const { return dots_; }

 protected:
  void OnStart() override;
  void OnLateUpdate() override;

 private:
  void Park(std::size_t from);

  std::vector<engine::Ref<engine::SceneObject>> dots_;
  int visible_ = 0;
};
