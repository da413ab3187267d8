/*
 * Stretches one pixel over the screen and rewrites it after each draw, so a pass shows the colour
 * the previous one left.
 */
#include "screens/FadeIn.hpp"

#include <algorithm>

#include "engine/core/Time.hpp"
#include "engine/gui/GUI.hpp"
#include "screens/Interface.hpp"

void FadeIn::OnStart() {
  black = std::make_shared<engine::Texture2D>(1, 1);
  black->SetName("FadeInBlack");
  black->SetPixel(0, 0, engine::Color::black());
  black->Apply();
}

void FadeIn::OnGui() {
  const float age = engine::Time::timeSinceLevelLoad();
  if (!black || age >= DRAW_SECONDS) return;
  engine::GUI::DrawTexture(Interface::FullScreen(), black, engine::ScaleMode::StretchToFill, true);
  // An age of 0.5 s gives a factor of 0.25, so an alpha of 1 falls to 0.75.
  const engine::Color faded = engine::Color::Lerp(black->GetPixel(0, 0), engine::Color::clear(),
                                                  std::min(age * 0.5f, 1.0f));
  black->SetPixel(0, 0, faded);
  black->Apply();
}
