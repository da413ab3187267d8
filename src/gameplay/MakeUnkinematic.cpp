/*
 * Registers MakeStart by name at creation, so that the delayed Invoke of the start step can find
 * it.
 */
#include "gameplay/MakeUnkinematic.hpp"

#include "engine/core/Transform.hpp"
#include "engine/physics/Rigidbody.hpp"

void MakeUnkinematic::OnCreate() {
  RegisterMethod("MakeStart", [this] { MakeStart(); });
}

// A body at y = 5 is released after 0.5 s.
void MakeUnkinematic::OnStart() { Invoke("MakeStart", transform().position().y * 0.1f); }

void MakeUnkinematic::MakeStart() {
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetKinematic(false);
}
