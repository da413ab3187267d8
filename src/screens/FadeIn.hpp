#pragma once
// Fades a scene in from black: for the first seconds after a scene loads, a black overlay over
// the usable screen that grows transparent. The fade compounds pass by pass (each pass moves
// the overlay towards clear by half the scene's age in seconds), so it is clear once the scene
// is 2 s old, and nothing is drawn after 3 s.

#include <memory>

#include "engine/core/Component.hpp"
#include "engine/render/Texture2D.hpp"

class FadeIn : public engine::Component {
 public:
  /// Seconds of scaled time since the scene loaded after which nothing is drawn.
  static constexpr float DRAW_SECONDS = 3.0f;

  /// The 1 x 1 overlay; opaque black at start, fading in every GUI pass.
  std::shared_ptr<engine::Texture2D> black;

 protected:
  void OnStart() override;
  void OnGui() override;
};
