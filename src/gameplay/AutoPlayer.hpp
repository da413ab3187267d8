#pragma once
// Plays a level by itself through the same input events a player makes: it drags the power
// slider's thumb to a power with the pointer, taps the fire button with a finger, waits for the
// turn to come back, and tries the next power of its list until the HUD shows the win. It
// works from the engine's end-of-frame hook, so every event it queues is taken in by the next
// frame's input step, exactly like a backend's. Every step is written to the engine's log with
// the prefix "Autoplay: ".

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

class AutoPlayer {
 public:
  struct Options {
    /// Build index of the level to play; opened when another scene is active.
    int levelIndex = 1;
    /// Frames the first scene runs before the level is opened (the start-up runs meanwhile).
    int startFrames = 30;
    /// Shot powers (slider values), tried in turn and then again from the first.
    std::vector<float> powers{0.4f, 0.45f, 0.5f,  0.55f, 0.6f, 0.35f,
                              0.3f, 0.25f, 0.65f, 0.7f,  0.2f};
    /// Frames after which it gives up without a win.
    std::int64_t maxFrames = 30000;
  };

  /// Lost: the level ended in the game-over screen (a shot limit ran out).
  enum class Outcome { Playing, Won, Lost, GaveUp };

  explicit AutoPlayer(Options options);
  AutoPlayer() : AutoPlayer(Options{}) {}

  /// Adds the end-of-frame hook; the player must outlive the engine's frames.
  void Install(engine::Engine& engine);

  Outcome outcome() const { return outcome_; }
  /// Shots fired so far.
  int shots() const { return shots_; }
  /// One line on how the game went (or why it stopped).
  const std::string& summary() const { return summary_; }

 private:
  enum class Phase {
    Starting,
    Ready,
    PressThumb,
    DragThumb,
    ReleaseThumb,
    TapButton,
    LiftFinger,
    Flying,
    Done
  };

  void OnEndFrame();
  void Finish(Outcome outcome, std::string summary);

  Options options_;
  Outcome outcome_ = Outcome::Playing;
  Phase phase_ = Phase::Starting;
  std::int64_t frames_ = 0;
  int shots_ = 0;
  int readyFrames_ = 0;
  float targetPower_ = 0.0f;
  bool levelRequested_ = false;
  std::string summary_;
};
