/*
 * Adds a fixed offset to the shared material's texture offset in each physics step, so whatever
 * else uses that material scrolls too.
 */
#include "gameplay/WaterSimpleScript.hpp"

#include "engine/core/FieldBinder.hpp"

void WaterSimpleScript::BindFields(engine::FieldBinder& binder) {
  binder.Field("offestValue", offestValue);
}

void WaterSimpleScript::OnStart() { rend = GetComponent<engine::MeshRenderer>(); }

void WaterSimpleScript::OnPhysicsStep() {
  if (!rend) return;
  auto& material = rend->sharedMaterial();
  material.mainTextureOffset = material.mainTextureOffset + offestValue;
}
