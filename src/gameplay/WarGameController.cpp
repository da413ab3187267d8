/*
 * Runs the level as a loop of two states. In Player it copies the slider's power and fires when
 * the button goes down; in Wait it holds until the grenade is gone, then either declares the win
 * or, once the bodies have settled, gives the turn back. Each change of state also hands sf a new
 * target. ShotCounter, ShotLimit and TrajectoryPreview follow the game through state, so a new
 * path between the states affects them too.
 */
#include "gameplay/WarGameController.hpp"

#include "engine/core/FieldBinder.hpp"
#include "engine/math/Quaternion.hpp"
#include "screens/Interface.hpp"
#include "screens/InterfaceMode.hpp"
#include "screens/SoundPlayer.hpp"
#include "screens/UserInterface.hpp"

void WarGameController::BindFields(engine::FieldBinder& binder) {
  binder.Field("sf", sf);
  binder.Field("state", state, {"Player", "Wait"});
  binder.Field("slider", slider);
  binder.Field("button", button);
  binder.Field("arrow", arrow);
  binder.Field("bazookaTemplate", bazookaTemplate);
  binder.Field("grenadeTemplate", grenadeTemplate);
  binder.Field("shootPoint", shootPoint);
  binder.Field("selectedWeapon", selectedWeapon);
  binder.Field("power", power);
  binder.Field("maxPower", maxPower);
  binder.Field("stayVelocity", stayVelocity);
  binder.Field("enemies", enemies);
  binder.Field("rbodies", rbodyObjects_);
}

void WarGameController::OnCreate() {
  Instance = this;
  // The scene lists objects, but Check needs their bodies, so they are looked up once here; the
  // object list is only a loading buffer and is emptied afterwards.
  for (const auto& object : rbodyObjects_) {
    if (object) rbodies.emplace_back(object->GetComponent<engine::Rigidbody>());
  }
  rbodyObjects_.clear();
  // Placed before the controls' start steps register them, so no touch meets an old rectangle.
  const engine::Rect f = Interface::FullScreen();
  const float dx = Interface::defaultButtonSizeX();
  const float dy = Interface::defaultButtonSizeY();
  // With units of 100 and a screen height of 800, the slider spans y = 280 to 780, a margin of 20
  // above the bottom edge.
  if (slider) slider->SetControlRect({dx / 5, f.height - dy / 5 - 5 * dy, 0.5f * dx, 5 * dy});
  if (button) button->SetControlRect({f.width - 2 * dx, f.height - 2 * dy, 1.5f * dx, 1.5f * dy});
}

void WarGameController::OnUpdate() {
  if (!UserInterface::Instance || UserInterface::Instance->Mode != InterfaceMode::Game) return;
  if (state == State::Wait) {
    Check();
  } else if (state == State::Player) {
    PlayerTurn();
  }
}

void WarGameController::PlayerTurn() {
  // Read before the button, so a shot uses this frame's slider value.
  if (slider) power = slider->value;
  if (button && button->buttonState == SmartButton::ButtonState::Down) {
    Fire();
    // Must follow Fire, which sets the bullet that ToWait passes on. The state changes even when
    // Fire made no grenade; Check then finds no bullet and can go on at once.
    ToWait();
  }
}

void WarGameController::Fire() {
  if (!grenadeTemplate || !shootPoint) return;
  engine::SceneObject* grenade = engine::Instantiate(
      grenadeTemplate, shootPoint->transform().position(), engine::Quaternion::Identity());
  if (grenade == nullptr) return;
  bullet = grenade;
  // Turned before the push, because the impulse goes along the grenade's own forward direction.
  if (arrow) grenade->transform().LookAt(arrow->transform().position());
  if (auto* body = grenade->GetComponent<engine::Rigidbody>()) {
    body->AddForce(grenade->transform().forward() * maxPower * power, engine::ForceMode::Impulse);
  }
}

void WarGameController::Check() {
  // While the grenade exists nothing is judged, so its late effects still count for this shot.
  if (bullet) return;
  bool allGone = true;
  for (const auto& enemy : enemies) {
    if (enemy) allGone = false;
  }
  bool atRest = true;
  for (const auto& body : rbodies) {
    // Compares squares to avoid a root: a stayVelocity of 0.1 allows a squared speed of up to
    // 0.01.
    if (body && body->velocity().sqrMagnitude() > stayVelocity * stayVelocity) atRest = false;
  }
  // Tested before rest, so bodies still rolling do not delay a win. An empty enemies list counts
  // as all gone.
  if (allGone) {
    if (UserInterface::Instance) UserInterface::Instance->Mode = InterfaceMode::Win;
    SoundPlayer::PlaySound("win");
    // Ends this object's updates; ShotLimit and TrajectoryPreview also read the inactive object as
    // a finished game.
    sceneObject().SetActive(false);
  } else if (atRest) {
    ToPlayer();
  }
}

void WarGameController::ToWait() {
  state = State::Wait;
  if (sf) sf->Target = bullet;
}

void WarGameController::ToPlayer() {
  state = State::Player;
  if (sf) sf->Target = shootPoint;
}

void WarGameController::ResetStatics() { Instance.Reset(); }
