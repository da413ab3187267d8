#pragma once
// A small counter in the HUD's top-left area while the level is played: enemies left of the
// level's enemies, and shots used (of the level's ShotLimit, when it has one), in the shared
// label styles at a smaller size. A level turns it on by carrying it.
//
// Rectangles are GUI pixels, origin top-left; sizes follow Interface's unit button size d.

#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Rect.hpp"
#include "gameplay/ShotCounter.hpp"

class ShotLimit;

class HudCounter : public engine::Component {
 public:
  /// (scene) Label height in unit buttons (default 0.45).
  float lineHeight = 0.45f;

  /// Scene fields: "lineHeight".
  void BindFields(engine::FieldBinder& binder) override;

  /// The enemies line, e.g. "Enemies: 2/3" in the current language.
  std::string EnemiesText() const;
  /// The shots line, e.g. "Shots: 1/5" with a limit or "Shots: 1" without.
  std::string ShotsText() const;
  /// Where the enemies line is drawn; the shots line lies right below it.
  engine::Rect EnemiesRect() const;

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnGui() override;

 private:
  engine::Ref<ShotLimit> limit_;
  ShotCounter counter_;
};
