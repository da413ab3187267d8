#pragma once
// One button of a debug-menu folder: where it is drawn, its label and what pressing it does.

#include <functional>
#include <string>

#include "engine/math/Rect.hpp"

namespace Tallyo {

struct GUIButton {
  /// GUI pixels, origin top-left; fixed when the folder is built.
  engine::Rect rect;
  /// The label; may hold line breaks.
  std::string text;
  /// Run when the button is pressed; none does nothing. A copy, taken when the folder was built.
  std::function<void()> click;
};

}  // namespace Tallyo
