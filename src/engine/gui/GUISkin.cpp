/*
 * Paints the default control textures in code, looks styles up by name and assembles the default
 * skin. CreateDefault draws on one set of textures, painted at first use and shared by later
 * default skins. It typically gives a style one look for all its states and then adjusts single
 * states, sizes and spacing, so the order of those steps matters.
 */
#include "engine/gui/GUISkin.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/platform/Log.hpp"
#include "engine/platform/Text.hpp"

namespace engine {
namespace {

// A size x size texture: a rounded rectangle filled with `fill` and outlined with `edge`.
TexturePtr Rounded(const std::string& name, int size, float radius, Color fill, Color edge) {
  auto texture = std::make_shared<Texture2D>(size, size);
  texture->SetName(name);
  const float half = static_cast<float>(size) / 2.0f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Signed distance to the rounded rectangle, pixel centres.
      const float px = std::abs(static_cast<float>(x) + 0.5f - half) - (half - radius);
      const float py = std::abs(static_cast<float>(y) + 0.5f - half) - (half - radius);
      // Negative inside, positive outside, in pixels. With size 16 and radius 5, a pixel halfway
      // down the left column gives -0.5, its right neighbour -1.5 and the corner pixel about 1.36.
      const float outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f)) +
                            std::min(std::max(px, py), 0.0f) - radius;
      // Fades over one pixel across the outline: -0.5 or less is fully covered, 0.5 or more is
      // transparent, so that corner pixel vanishes.
      const float coverage = std::clamp(0.5f - outside, 0.0f, 1.0f);
      // Pure edge colour from -0.5 outwards and pure fill from -1.5 inwards, which makes the
      // outline about one pixel wide.
      const float edgeMix = std::clamp(outside + 1.5f, 0.0f, 1.0f);
      Color c = Color::Lerp(fill, edge, edgeMix);
      c.a *= coverage;
      texture->SetPixel(x, y, c);
    }
  }
  texture->Apply();
  return texture;
}

struct DefaultTextures {
  TexturePtr box = Rounded("gui/box", 16, 5, {0.1f, 0.1f, 0.1f, 0.6f}, {0.3f, 0.3f, 0.3f, 0.8f});
  TexturePtr button =
      Rounded("gui/button", 16, 4, {0.35f, 0.35f, 0.35f, 1}, {0.15f, 0.15f, 0.15f, 1});
  TexturePtr buttonHover =
      Rounded("gui/button-hover", 16, 4, {0.45f, 0.45f, 0.45f, 1}, {0.2f, 0.2f, 0.2f, 1});
  TexturePtr buttonActive =
      Rounded("gui/button-active", 16, 4, {0.2f, 0.2f, 0.2f, 1}, {0.1f, 0.1f, 0.1f, 1});
  TexturePtr toggleOff =
      Rounded("gui/toggle", 14, 3, {0.25f, 0.25f, 0.25f, 1}, {0.1f, 0.1f, 0.1f, 1});
  TexturePtr toggleOn =
      Rounded("gui/toggle-on", 14, 3, {0.3f, 0.6f, 0.9f, 1}, {0.1f, 0.1f, 0.1f, 1});
  TexturePtr window =
      Rounded("gui/window", 32, 8, {0.15f, 0.15f, 0.15f, 0.9f}, {0.35f, 0.35f, 0.35f, 1});
  TexturePtr track =
      Rounded("gui/slider", 12, 4, {0.1f, 0.1f, 0.1f, 0.8f}, {0.25f, 0.25f, 0.25f, 1});
  // A radius of half the size leaves no straight sides, so the thumb is a disc.
  TexturePtr thumb = Rounded("gui/thumb", 16, 8, {0.8f, 0.8f, 0.8f, 1}, {0.3f, 0.3f, 0.3f, 1});
  TexturePtr field =
      Rounded("gui/textfield", 12, 3, {0.05f, 0.05f, 0.05f, 0.9f}, {0.3f, 0.3f, 0.3f, 1});
};

// The skins hold shared pointers to these textures, so painting into one would change it for every
// default skin.
const DefaultTextures& Textures() {
  static const DefaultTextures textures;
  return textures;
}

// Overwrites all eight states, so it has to run before any state is set apart. The border passed
// in equals the corner radius of the texture, except for the thumb with 4 against 8; keep the two
// in step when changing either.
void Background(GUIStyle& style, const TexturePtr& normal, int border,
                Color text = Color::white()) {
  for (GUIStyleState* state :
       {&style.normal, &style.hover, &style.active, &style.focused, &style.onNormal, &style.onHover,
        &style.onActive, &style.onFocused}) {
    state->background = normal;
    state->textColor = text;
  }
  style.border = {border, border, border, border};
}

}  // namespace

GUIStyle* GUISkin::FindStyle(std::string_view name) {
  const std::string key = engine::ToLower(name);
  // Built-in styles are searched first, so a custom style with the same name is not reached. Their
  // names are compared as stored, so a built-in is found only if its stored name is lower case.
  for (GUIStyle* style :
       {&box, &button, &toggle, &label, &textField, &textArea, &window, &horizontalSlider,
        &horizontalSliderThumb, &verticalSlider, &verticalSliderThumb, &horizontalScrollbar,
        &horizontalScrollbarThumb, &verticalScrollbar, &verticalScrollbarThumb, &scrollView}) {
    if (style->name == key) return style;
  }
  for (auto& style : customStyles) {
    if (engine::ToLower(style.name) == key) return &style;
  }
  return nullptr;
}

// An unknown name is logged and answered with GUIStyle::none(), so unlike with FindStyle there is
// no null to check for.
const GUIStyle& GUISkin::GetStyle(std::string_view name) {
  if (GUIStyle* style = FindStyle(name)) return *style;
  Log::Error("GUISkin: no style named \"" + std::string(name) + "\"");
  return GUIStyle::none();
}

std::shared_ptr<GUISkin> GUISkin::CreateDefault() {
  const auto& t = Textures();
  auto skin = std::make_shared<GUISkin>();
  const RectOffset pad{6, 6, 3, 3};
  const RectOffset margin{4, 4, 4, 4};

  Background(skin->box, t.box, 5, Color{0.8f, 0.8f, 0.8f});
  skin->box.padding = {4, 4, 4, 4};
  skin->box.margin = margin;
  skin->box.alignment = TextAnchor::UpperCenter;

  Background(skin->button, t.button, 4, Color{0.9f, 0.9f, 0.9f});
  // States not named here, such as focused, keep the look set by Background. onNormal reuses the
  // pressed texture, so a switched-on button looks held down.
  skin->button.hover.background = t.buttonHover;
  skin->button.hover.textColor = Color::white();
  skin->button.active.background = t.buttonActive;
  skin->button.onNormal.background = t.buttonActive;
  skin->button.onHover.background = t.buttonHover;
  skin->button.onActive.background = t.buttonActive;
  skin->button.padding = pad;
  skin->button.margin = margin;
  skin->button.alignment = TextAnchor::MiddleCenter;

  Background(skin->toggle, t.toggleOff, 3, Color{0.9f, 0.9f, 0.9f});
  for (GUIStyleState* on : {&skin->toggle.onNormal, &skin->toggle.onHover, &skin->toggle.onActive,
                            &skin->toggle.onFocused}) {
    on->background = t.toggleOn;
  }
  skin->toggle.padding = {6, 6, 3, 3};
  skin->toggle.margin = margin;
  skin->toggle.alignment = TextAnchor::MiddleCenter;

  skin->label.normal.textColor = Color{0.9f, 0.9f, 0.9f};
  // Copies the whole state, so the text colour of `normal` has to be set first.
  skin->label.hover = skin->label.active = skin->label.normal;
  skin->label.padding = {2, 2, 3, 3};
  skin->label.margin = margin;
  skin->label.wordWrap = true;

  for (GUIStyle* field : {&skin->textField, &skin->textArea}) {
    Background(*field, t.field, 3);
    field->padding = {3, 3, 3, 3};
    field->margin = margin;
    field->clipping = TextClipping::Clip;
  }
  skin->textArea.wordWrap = true;

  Background(skin->window, t.window, 8);
  skin->window.padding = {8, 8, 24, 8};
  skin->window.alignment = TextAnchor::UpperCenter;
  skin->window.stretchHeight = true;

  Background(skin->horizontalSlider, t.track, 4);
  skin->horizontalSlider.fixedHeight = 12;
  skin->horizontalSlider.margin = margin;
  Background(skin->horizontalSliderThumb, t.thumb, 4);
  skin->horizontalSliderThumb.fixedWidth = 12;
  skin->horizontalSliderThumb.stretchWidth = false;
  Background(skin->verticalSlider, t.track, 4);
  skin->verticalSlider.fixedWidth = 12;
  // GUILayout expands a control only along an axis that stretches and has no fixed size, so this
  // slider does not widen with its group.
  skin->verticalSlider.stretchWidth = false;
  skin->verticalSlider.stretchHeight = true;
  skin->verticalSlider.margin = margin;
  Background(skin->verticalSliderThumb, t.thumb, 4);
  skin->verticalSliderThumb.fixedHeight = 12;
  skin->verticalSliderThumb.stretchWidth = false;

  Background(skin->horizontalScrollbar, t.track, 4);
  skin->horizontalScrollbar.fixedHeight = 12;
  Background(skin->horizontalScrollbarThumb, t.thumb, 4);
  Background(skin->verticalScrollbar, t.track, 4);
  // GUILayout::BeginScrollView also reads this width and takes it off the content when the content
  // is higher than its place.
  skin->verticalScrollbar.fixedWidth = 12;
  Background(skin->verticalScrollbarThumb, t.thumb, 4);

  skin->scrollView.stretchHeight = true;
  return skin;
}

}  // namespace engine
