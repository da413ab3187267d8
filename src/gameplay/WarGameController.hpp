#pragma once
// The artillery turn loop. In the player's turn it takes the shot power from the slider and,
// when the fire button goes Down, launches a copy of the grenade template from the shooting
// point towards the aim marker with an impulse of maxPower x power, and hands the follow
// camera to it. While the shot is under way it waits for the grenade to be gone; then it
// declares the win (HUD mode Win, sound "win", its own object deactivated) when no enemy is
// left, or gives the turn back once every listed body has come to rest. It acts only while the
// HUD is in mode Game.
//
// Units: metres, seconds, newton-seconds (impulse), metres per second (stayVelocity).

#include <cstdint>
#include <vector>

#include "controls/Slider.hpp"
#include "controls/SmartButton.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/ObjectTemplate.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "gameplay/SmoothFollow.hpp"

class WarGameController : public engine::Component {
 public:
  /// Whose move it is.
  enum class State : std::int32_t { Player = 0, Wait = 1 };

  // --- Fields, in declaration order (scene values where noted) --------------------------------
  /// The controller of the current level; empty once it is gone.
  static inline engine::Ref<WarGameController> Instance;
  /// (scene) Follow camera.
  engine::Ref<SmoothFollow> sf;
  State state = State::Player;
  /// (scene) Power slider; placed along the left edge at creation.
  engine::Ref<Slider> slider;
  /// (scene) Fire button; placed in the bottom-right corner at creation.
  engine::Ref<SmartButton> button;
  /// (scene) Aim marker: the grenade is launched facing it.
  engine::Ref<engine::SceneObject> arrow;
  /// (scene) Not used by the turn loop.
  engine::TemplateRef bazookaTemplate;
  /// (scene) The grenade that is fired.
  engine::TemplateRef grenadeTemplate;
  /// (scene) Where grenades start; the camera's target between shots.
  engine::Ref<engine::SceneObject> shootPoint;
  /// (scene) Not used by the turn loop.
  engine::Ref<engine::SceneObject> selectedWeapon;
  /// The slider value taken in the last player frame.
  float power = 0.0f;
  /// (scene) Impulse at power 1, newton-seconds.
  float maxPower = 0.0f;
  /// (scene) Speed at or below which a body counts as at rest, metres per second.
  float stayVelocity = 0.0f;
  /// The grenade in flight, or empty.
  engine::Ref<engine::SceneObject> bullet;
  /// (scene) Every enemy of the level.
  std::vector<engine::Ref<engine::SceneObject>> enemies;
  /// (scene: the objects that carry them) The bodies whose rest ends a turn; expected to be
  /// bodies that are never destroyed (a destroyed one counts as at rest).
  std::vector<engine::Ref<engine::Rigidbody>> rbodies;

  /// Scene fields: "sf", "state", "slider", "button", "arrow", "bazookaTemplate",
  /// "grenadeTemplate", "shootPoint", "selectedWeapon", "power", "maxPower", "stayVelocity",
  /// "enemies", "rbodies" (objects; each one's Rigidbody is listed).
  void BindFields(engine::FieldBinder& binder) override;

  /// Takes the power from the slider; fires when the button is Down.
  void PlayerTurn();
  /// The wait for the shot to end: win, back to the player, or go on waiting.
  void Check();
  /// Launches a grenade from the shooting point towards the marker.
  void Fire();
  /// State Wait; the camera follows the grenade.
  void ToWait();
  /// State Player; the camera goes back to the shooting point.
  void ToPlayer();

  /// Forgets the controller. For test fixtures.
  static void ResetStatics();

 protected:
  /// Becomes Instance and places the slider and the fire button.
  void OnCreate() override;
  void OnStart() override {}
  void OnUpdate() override;

 private:
  // The scene file names objects; their bodies are looked up once they exist.
  std::vector<engine::Ref<engine::SceneObject>> rbodyObjects_;
};
