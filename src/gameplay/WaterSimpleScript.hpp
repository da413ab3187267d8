#pragma once
// Scrolls the main texture of its object's mesh by a fixed offset in every physics step.

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/render/MeshRenderer.hpp"

class WaterSimpleScript : public engine::Component {
 public:
  /// The own renderer (found at start).
  engine::Ref<engine::MeshRenderer> rend;
  /// (scene) Texture offset added per physics step (the name is the content's).
  engine::Vector2 offestValue;

  /// Scene fields: "offestValue".
  void BindFields(engine::FieldBinder& binder) override;

 protected:
  void OnStart() override;
  void OnPhysicsStep() override;
};
