#pragma once
// A pick-up counter: every object tagged ObjectTag that it touches is collected (an optional
// effect is left in its place and the object destroyed); once every tagged object of the scene
// is collected the HUD switches to Win. With ShowInfo the HUD's top-left text shows
// "collected/total".

#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/ObjectTemplate.hpp"

class Collectioner : public engine::Component {
 public:
  /// (scene) Pick-up effect, copied at the collected object's position and rotation.
  engine::TemplateRef Explosion;
  /// (scene) Tag of the objects to collect.
  std::string ObjectTag;
  /// (scene) Show the count in the HUD's LeftUpText.
  bool ShowInfo = false;
  /// Tagged objects in the scene at start.
  int TotalCount = 0;
  int CurrentCount = 0;

  /// Scene fields: "Explosion", "ObjectTag", "ShowInfo".
  void BindFields(engine::FieldBinder& binder) override;

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
};
