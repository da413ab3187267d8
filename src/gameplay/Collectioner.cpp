/*
 * Collisions only raise the count, and OnUpdate carries it to the HUD each frame, so a HUD that
 * appears late still gets the right text and the win.
 */
#include "gameplay/Collectioner.hpp"

#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collision.hpp"
#include "screens/InterfaceMode.hpp"
#include "screens/UserInterface.hpp"

void Collectioner::BindFields(engine::FieldBinder& binder) {
  binder.Field("Explosion", Explosion);
  binder.Field("ObjectTag", ObjectTag);
  binder.Field("ShowInfo", ShowInfo);
}

void Collectioner::OnStart() {
  // Counted once: tagged objects created later do not raise the total, though collecting them
  // raises CurrentCount.
  TotalCount = static_cast<int>(engine::SceneObject::FindWithTag(ObjectTag).size());
}

void Collectioner::OnCollisionEnter(const engine::Collision& collision) {
  engine::SceneObject* other = collision.gameObject.get();
  // An object already collected in this step is not counted twice.
  if (other == nullptr || other->destroyPending() || !other->CompareTag(ObjectTag)) return;
  if (Explosion)
    engine::Instantiate(Explosion, other->transform().position(), other->transform().rotation());
  ++CurrentCount;
  engine::Destroy(other);
}

void Collectioner::OnUpdate() {
  UserInterface* hud = UserInterface::Instance.get();
  if (hud == nullptr) return;
  if (ShowInfo) hud->LeftUpText = std::to_string(CurrentCount) + "/" + std::to_string(TotalCount);
  // A scene with no tagged objects has 0 >= 0 and is won at the first update with a HUD.
  if (CurrentCount >= TotalCount && hud->Mode != InterfaceMode::Win) hud->Mode = InterfaceMode::Win;
}
