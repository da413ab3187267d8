#pragma once
// Names the main menu's settings buttons: on the settings page, the localized "Music", "Sound"
// and (where the menu offers the choice) "Controls" under their buttons, in the shared label
// styles at a smaller size. A menu scene turns it on by carrying it beside MainMenu.
//
// Rectangles are GUI pixels, origin top-left; sizes follow Interface's unit button size d.

#include "engine/core/Component.hpp"
#include "engine/math/Rect.hpp"

class SettingsLabels : public engine::Component {
 public:
  /// Where the caption of the button at `button` goes: a band twice its width, just below it.
  static engine::Rect CaptionRect(const engine::Rect& button);

 protected:
  void OnGui() override;
};
