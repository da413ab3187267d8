/*
 * Counts entries into the Wait state, remembering the last state seen so that a wait of many
 * frames adds one shot.
 */
#include "gameplay/ShotCounter.hpp"

#include "gameplay/WarGameController.hpp"

bool ShotCounter::Update(const WarGameController* controller) {
  if (controller == nullptr) return false;
  const bool waiting = controller->state == WarGameController::State::Wait;
  const bool fired = waiting && !waiting_;
  waiting_ = waiting;
  if (fired) ++shots_;
  return fired;
}
