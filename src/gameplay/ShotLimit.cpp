/*
 * In Game mode each update feeds the ShotCounter and, once the allowance is used up, holds back
 * until the controller is in the Player state again before calling Loose. Counting and judging
 * share one update, so the order inside it matters.
 */
#include "gameplay/ShotLimit.hpp"

#include <algorithm>

#include "engine/core/FieldBinder.hpp"
#include "gameplay/WarGameController.hpp"
#include "screens/InterfaceMode.hpp"
#include "screens/UserInterface.hpp"

ShotLimit::ShotLimit() { SetExecutionOrder(-1); }

void ShotLimit::BindFields(engine::FieldBinder& binder) { binder.Field("maxShots", maxShots); }

int ShotLimit::shotsLeft() const {
  // The floor of 0 keeps -1 free to mean "no limit".
  return maxShots <= 0 ? -1 : std::max(0, maxShots - counter_.shots());
}

void ShotLimit::OnUpdate() {
  UserInterface* hud = UserInterface::Instance.get();
  const WarGameController* controller = WarGameController::Instance.get();
  if (hud == nullptr || controller == nullptr || hud->Mode != InterfaceMode::Game) return;
  // Counted before the limit is tested, so shotsUsed also works in a level without a limit.
  counter_.Update(controller);
  if (maxShots <= 0 || counter_.shots() < maxShots) return;
  // The turn comes back only when the shot is over and enemies are left; a win deactivates
  // the controller instead.
  if (controller->state != WarGameController::State::Player ||
      !controller->sceneObject().activeInHierarchy()) {
    return;
  }
  // An entry that has become empty is an enemy already gone; one that still refers to an object is
  // enough to lose.
  const bool enemiesLeft = std::any_of(controller->enemies.begin(), controller->enemies.end(),
                                       [](const auto& enemy) { return static_cast<bool>(enemy); });
  if (enemiesLeft) hud->Loose();
}
