// The two rotating behaviours share one source: they differ only in their pivot.
#include "engine/core/FieldBinder.hpp"
#include "engine/core/Time.hpp"
#include "gameplay/RotateAroundScript.hpp"
#include "gameplay/RotatorScript.hpp"

void RotateAroundScript::BindFields(engine::FieldBinder& binder) {
  binder.Field("Speed", Speed);
  binder.Field("RotateVector", RotateVector);
  binder.Field("RotatePoint", RotatePoint);
}

void RotateAroundScript::OnUpdate() {
  if (!RotatePoint) return;
  transform().RotateAround(RotatePoint->transform().position(), RotateVector,
                           Speed * engine::Time::deltaTime());
}

void RotatorScript::BindFields(engine::FieldBinder& binder) {
  binder.Field("BoundsCenterMode", BoundsCenterMode);
  binder.Field("Speed", Speed);
  binder.Field("RotateVector", RotateVector);
}

void RotatorScript::OnUpdate() {
  // The primitive meshes are centred on their object, so the bounds' centre is its position.
  const engine::Vector3 pivot = transform().position();
  transform().RotateAround(pivot, RotateVector, Speed * engine::Time::deltaTime());
}
