/*
 * Moves a score text upwards and removes it when its time is over. OnStart hands the score down to
 * the first child and writes the own text; OnUpdate then does the moving, but just for an object
 * that has a child.
 */
#include "screens/ScoresTextScript.hpp"

#include <string>

#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "screens/TextDisplay.hpp"

void ScoresTextScript::BindFields(engine::FieldBinder& binder) {
  binder.Field("Speed", Speed);
  binder.Field("Lifetime", Lifetime);
  binder.Field("Scores", Scores);
}

std::string ScoresTextScript::ScoreText(int scores) {
  return scores > 0 ? "+" + std::to_string(scores) : std::to_string(scores);
}

void ScoresTextScript::OnStart() {
  const auto children = sceneObject().children();
  if (!children.empty()) {
    // The child shows this score only if its own start step has not run yet.
    if (auto* child = children.front()->GetComponent<ScoresTextScript>()) child->Scores = Scores;
  }
  currentLifetime = 0.0f;
  if (auto* display = GetComponent<TextDisplay>()) display->text = ScoreText(Scores);
}

void ScoresTextScript::OnUpdate() {
  if (sceneObject().children().empty()) return;  // the shadow rides along with its parent
  // Tested before the time is added: with Lifetime 1 and steps of 0.5 the sum reaches 1.5 in the
  // third update, and the fourth destroys.
  if (currentLifetime > Lifetime) {
    engine::Destroy(this);
    engine::Destroy(&sceneObject());
    return;
  }
  const float dt = engine::Time::deltaTime();
  currentLifetime += dt;
  // World space keeps the rise vertical even when the object is rotated.
  transform().Translate({0.0f, Speed * dt, 0.0f}, engine::Space::World);
}
