#pragma once
// A score that rises and disappears: the own text display shows "+25" (or "0", "-5"), the
// object rises by Speed per second of frame time and is destroyed after Lifetime seconds. Its
// child (the shadow, with a ScoresTextScript of its own but no child) shows the same score and
// just rides along.

#include <string>

#include "engine/core/Component.hpp"

class ScoresTextScript : public engine::Component {
 public:
  /// (scene) Rise per second, world units along the vertical axis.
  float Speed = 0.0f;
  /// (scene) Seconds before the object removes itself.
  float Lifetime = 0.0f;
  /// (scene) The score shown.
  int Scores = 0;
  /// Seconds lived so far.
  float currentLifetime = 0.0f;

  /// Scene fields "Speed", "Lifetime", "Scores".
  void BindFields(engine::FieldBinder& binder) override;

  /// "+" and the score when it is above 0, else the score alone ("0", "-5").
  static std::string ScoreText(int scores);

 protected:
  void OnStart() override;
  void OnUpdate() override;
};
