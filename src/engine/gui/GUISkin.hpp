#pragma once
// The set of styles the GUI draws with when a call names none. The default skin's background
// images are small textures generated in code (rounded grey boxes and the like), named
// "gui/<what>" so draw lists and tests can tell them apart.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/gui/GUIStyle.hpp"

namespace engine {

class GUISkin {
 public:
  /// Null = the default font.
  FontPtr font;
  GUIStyle box{"box"};
  GUIStyle button{"button"};
  GUIStyle toggle{"toggle"};
  GUIStyle label{"label"};
  GUIStyle textField{"textfield"};
  GUIStyle textArea{"textarea"};
  GUIStyle window{"window"};
  GUIStyle horizontalSlider{"horizontalslider"};
  GUIStyle horizontalSliderThumb{"horizontalsliderthumb"};
  GUIStyle verticalSlider{"verticalslider"};
  GUIStyle verticalSliderThumb{"verticalsliderthumb"};
  GUIStyle horizontalScrollbar{"horizontalscrollbar"};
  GUIStyle horizontalScrollbarThumb{"horizontalscrollbarthumb"};
  GUIStyle verticalScrollbar{"verticalscrollbar"};
  GUIStyle verticalScrollbarThumb{"verticalscrollbarthumb"};
  GUIStyle scrollView{"scrollview"};
  /// Styles added by the game, looked up by name.
  std::vector<GUIStyle> customStyles;

  /// The style of that name (built-in names are lower case, matched ignoring case); null
  /// when there is none.
  GUIStyle* FindStyle(std::string_view name);
  /// FindStyle, or GUIStyle::none() (with an error logged) when missing.
  const GUIStyle& GetStyle(std::string_view name);

  /// A fresh copy of the built-in look (shares the generated textures).
  static std::shared_ptr<GUISkin> CreateDefault();
};

}  // namespace engine
