#pragma once
// A 2D text display: a line of text drawn in the GUI pass at the object's position read as a
// viewport point (x and y in 0..1 of the screen, from the bottom-left corner; z is ignored),
// so moving the object up by 0.1 moves the text up by a tenth of the screen. The text block is
// placed on that point by `anchor`.

#include <string>

#include "engine/core/Component.hpp"
#include "engine/gui/GUIStyle.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Rect.hpp"

class TextDisplay : public engine::Component {
 public:
  /// (scene) The text shown.
  std::string text;
  /// (scene) Pixels; 0 = the default font size.
  int fontSize = 0;
  /// (scene) Text colour.
  engine::Color color = engine::Color::white();
  /// (scene) Which point of the text block sits on the object's position.
  engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter;

  /// Scene fields "text", "fontSize", "color", "anchor" (0..8 or a name such as "MiddleCenter").
  void BindFields(engine::FieldBinder& binder) override;

  /// The GUI rectangle the text takes this frame (GUI pixels, origin top-left).
  engine::Rect ScreenRect() const;

 protected:
  void OnGui() override;

 private:
  engine::GUIStyle Style() const;
};
