/*
 * Copies once at start, so later changes to the own text do not reach the shadow. Without an own
 * display or a display on the first child, nothing changes.
 */
#include "screens/BackTextMaker.hpp"

#include "engine/core/SceneObject.hpp"
#include "screens/TextDisplay.hpp"

void BackTextMaker::OnStart() {
  auto* own = GetComponent<TextDisplay>();
  const auto children = sceneObject().children();
  if (own == nullptr || children.empty()) return;  // nothing to shadow, or nothing to shadow with
  auto* shadow = children.front()->GetComponent<TextDisplay>();
  if (shadow == nullptr) return;
  shadow->text = own->text;
  shadow->fontSize = own->fontSize;
  shadow->color = engine::Color::black();
}
