/*
 * The start step looks up the level's ShotLimit, each update feeds the turn loop's state to
 * counter_, and each GUI pass builds both text lines afresh from the controller and the counters.
 * Counting and drawing depend on the same Game mode test, so both stop on other screens. With a
 * limit the used shots come from ShotLimit's own counter, without one from counter_ here.
 */
#include "gameplay/HudCounter.hpp"

#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/gui/GUIStyle.hpp"
#include "gameplay/ShotLimit.hpp"
#include "gameplay/WarGameController.hpp"
#include "screens/Interface.hpp"
#include "screens/InterfaceMode.hpp"
#include "screens/Localizator.hpp"
#include "screens/UserInterface.hpp"

void HudCounter::BindFields(engine::FieldBinder& binder) { binder.Field("lineHeight", lineHeight); }

void HudCounter::OnStart() {
  for (auto* root : engine::Scenes::GetRootObjects()) {
    // The first match wins; without one limit_ stays empty and ShotsText shows the plain count.
    if (auto* limit = root->GetComponentInChildren<ShotLimit>()) {
      limit_ = limit;
      break;
    }
  }
}

void HudCounter::OnUpdate() {
  const UserInterface* hud = UserInterface::Instance.get();
  if (hud != nullptr && hud->Mode == InterfaceMode::Game)
    counter_.Update(WarGameController::Instance.get());
}

std::string HudCounter::EnemiesText() const {
  const WarGameController* controller = WarGameController::Instance.get();
  int total = 0, left = 0;
  if (controller != nullptr) {
    total = static_cast<int>(controller->enemies.size());
    // An emptied reference still belongs to the total: three entries with one enemy gone give
    // "2/3". Without a controller the line reads 0/0.
    for (const auto& enemy : controller->enemies) left += enemy ? 1 : 0;
  }
  return Localizator::GetString("Enemies") + ": " + std::to_string(left) + "/" +
         std::to_string(total);
}

std::string HudCounter::ShotsText() const {
  std::string text = Localizator::GetString("Shots") + ": ";
  if (limit_ && limit_->maxShots > 0)
    return text + std::to_string(limit_->shotsUsed()) + "/" + std::to_string(limit_->maxShots);
  return text + std::to_string(counter_.shots());
}

engine::Rect HudCounter::EnemiesRect() const {
  const float d = Interface::defaultButtonSizeX();
  // Right of the HUD's own top-left text box, clear of the pause button on the right.
  return {1.25f * d, 0.125f * d, 5 * d, lineHeight * d};
}

void HudCounter::OnGui() {
  const UserInterface* hud = UserInterface::Instance.get();
  if (hud == nullptr || hud->Mode != InterfaceMode::Game) return;
  const float d = Interface::defaultButtonSizeY();  // first, so the shared styles exist
  // Copies, so the smaller font and the alignment do not leak into the shared styles.
  engine::GUIStyle text = Interface::TextStyle;
  engine::GUIStyle shadow = Interface::ShadowTextStyle;
  // With both unit sizes at 100 and lineHeight 0.45, the font is about 36 pixels in a line of 45.
  text.fontSize = shadow.fontSize = static_cast<int>(0.8f * lineHeight * d);
  text.alignment = shadow.alignment = engine::TextAnchor::MiddleLeft;
  engine::Rect line = EnemiesRect();
  Interface::ShadowLabel(line, EnemiesText(), text, shadow);
  line.y += line.height;
  Interface::ShadowLabel(line, ShotsText(), text, shadow);
}
