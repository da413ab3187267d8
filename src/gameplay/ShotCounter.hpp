#pragma once
// Counts the shots of the level's turn loop by watching it go from the player's turn to the
// wait for a shot. Plain object: a component calls Update once per frame.

class WarGameController;

class ShotCounter {
 public:
  /// Looks at the controller's state (nothing when `controller` is null); true in the frame a
  /// new shot is seen.
  bool Update(const WarGameController* controller);
  /// Shots seen so far.
  int shots() const { return shots_; }

 private:
  int shots_ = 0;
  bool waiting_ = false;
};
