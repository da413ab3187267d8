#pragma once
// The smallest possible screen: a "TEST" text button in the middle third of the screen. It
// shows how a screen derives from the base: it only lays out its own rectangle in the layout
// hook and keeps the base's start and per-frame steps, so in debug mode it follows screen-size
// changes.

#include "engine/math/Rect.hpp"
#include "screens/ParentInterface.hpp"

class InterfaceChildExample : public ParentInterface {
 public:
  /// (W div 3, H div 3, W div 3, H div 3), GUI pixels.
  engine::Rect myRect;

  /// The layout hook: lays out myRect from the current screen size.
  void Init() override;

 protected:
  void OnGui() override;
};
