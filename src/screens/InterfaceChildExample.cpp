/*
 * Integer division drops the remainder, so a 1000-pixel width gives x and width 333; OnGui then
 * draws the button there in the shared foreground label style.
 */
#include "screens/InterfaceChildExample.hpp"

#include "engine/gui/GUI.hpp"
#include "engine/platform/Screen.hpp"
#include "screens/Interface.hpp"

void InterfaceChildExample::Init() {
  const int third_w = engine::Screen::width() / 3;
  const int third_h = engine::Screen::height() / 3;
  myRect = {static_cast<float>(third_w), static_cast<float>(third_h), static_cast<float>(third_w),
            static_cast<float>(third_h)};
}

void InterfaceChildExample::OnGui() {
  engine::GUI::Button(myRect, "TEST", Interface::TextStyle);  // the example does nothing on a click
}
