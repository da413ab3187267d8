#pragma once
// The main menu's title image with its proportions kept on any screen shape: as wide as the
// menu's title area allows between the two top corner buttons, at most half as high as the
// area, at its top and centred. Content
// puts it beside MainMenu instead of MainMenu's own title, which stretches the image over the
// whole area (a wide ribbon turns into a tall block in portrait). Drawn after the menu's page,
// so it keeps to the part of the area the page leaves free; nothing while a scene loads.
//
// Rectangles are GUI pixels, origin top-left.

#include "engine/core/Component.hpp"
#include "engine/math/Rect.hpp"
#include "engine/render/Texture2D.hpp"

class MenuTitle : public engine::Component {
 public:
  /// (scene, resource path) The title image; null draws nothing.
  engine::TexturePtr texture;

  /// Scene fields: "texture".
  void BindFields(engine::FieldBinder& binder) override;

  /// Where the image goes: empty without a main menu or an image.
  engine::Rect TitleRect() const;

 protected:
  void OnGui() override;
};
