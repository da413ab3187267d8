#pragma once
// On the win screen of the build's last level (no next level and no GarageScene), says under
// the HUD's buttons that the whole game is complete. A level turns it on by carrying it.
//
// Rectangles are GUI pixels, origin top-left; sizes follow Interface's unit button size d.

#include <string>

#include "engine/core/Component.hpp"
#include "engine/math/Rect.hpp"

class GameCompleteNote : public engine::Component {
 public:
  /// Localized text id of the note.
  static constexpr const char* TEXT_ID = "You have completed the game!";

  /// True on the win screen of a level that has no level after it.
  bool Showing() const;
  /// Where the note is drawn: a full-width band half a button below the HUD's centre buttons.
  engine::Rect NoteRect() const;

 protected:
  void OnGui() override;
};
