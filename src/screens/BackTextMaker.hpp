#pragma once
// Gives a text a shadow: at start, the first child's text display takes the own display's text
// and font size and turns black. The child is placed a little behind and below in the content.

#include "engine/core/Component.hpp"

class BackTextMaker : public engine::Component {
 protected:
  void OnStart() override;
};
