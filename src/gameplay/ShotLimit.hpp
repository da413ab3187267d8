#pragma once
// Ends the level in the game-over screen when the player has used up the level's shots: once
// the last shot has landed and the turn comes back with enemies still standing, the HUD goes
// to Loose (through UserInterface::Loose, which also plays its LooseSound). A level turns it
// on by carrying it; maxShots 0 means no limit.

#include "engine/core/Component.hpp"
#include "gameplay/ShotCounter.hpp"

class ShotLimit : public engine::Component {
 public:
  /// (scene) Shots the level allows; 0 = no limit.
  int maxShots = 0;

  /// Scene fields: "maxShots".
  void BindFields(engine::FieldBinder& binder) override;

  /// Runs before the turn loop, so the frame that ends the game cannot start another shot.
  ShotLimit();

  /// Shots fired so far in this level.
  int shotsUsed() const { return counter_.shots(); }
  /// Shots still allowed; -1 without a limit.
  int shotsLeft() const;

 protected:
  void OnUpdate() override;

 private:
  ShotCounter counter_;
};
