/*
 * Draws a slider in the GUI pass and stores the value the GUI returns. BindFields reads the range,
 * the orientation and two optional styles, which go through ReadStyle. A style left empty falls
 * back to the current skin's at draw time.
 */
#include "controls/Slider.hpp"

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.hpp"
#include "engine/core/FieldBinder.hpp"
#include "engine/gui/GUI.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Texture2D.hpp"

void Slider::BindFields(engine::FieldBinder& binder) {
  Control::BindFields(binder);
  binder.Field("value", value);
  binder.Field("minValue", minValue);
  binder.Field("maxValue", maxValue);
  binder.Field("orientation", orientation, {"Vertical", "Horizontal"});
  binder.Custom("sliderStyle", [this](const nlohmann::json& j, std::string& e) {
    return ReadStyle(j, sliderStyle, e);
  });
  binder.Custom("thumbStyle", [this](const nlohmann::json& j, std::string& e) {
    return ReadStyle(j, thumbStyle, e);
  });
}

// Fills a local style and assigns it at the end, so a rejected object leaves the old style
// untouched.
bool Slider::ReadStyle(const nlohmann::json& json, std::optional<engine::GUIStyle>& style,
                       std::string& error) {
  if (json.is_null()) {
    style.reset();
    return true;
  }
  if (!json.is_object()) {
    error = "expected a slider style object or null, got " + json.dump();
    return false;
  }
  engine::GUIStyle read;
  for (const auto& [key, v] : json.items()) {
    if (key == "background") {
      if (v.is_null()) continue;
      if (!v.is_string()) {
        error = "background must be a texture resource path or null, got " + v.dump();
        return false;
      }
      // A texture that fails to load is logged but does not reject the style; the background stays
      // null.
      read.normal.background = engine::Resources::Load<engine::Texture2D>(v.get<std::string>());
      if (!read.normal.background)
        engine::Log::Warning("Slider style: no texture \"" + v.get<std::string>() + "\"");
      // One image serves all three states, so the look does not change under the pointer or while
      // dragging.
      read.hover.background = read.active.background = read.normal.background;
    } else if (key == "fixedWidth" || key == "fixedHeight") {
      // The type test comes first because get<double> throws on a value such as a string. Both 0
      // and 100000 are accepted.
      if (!v.is_number() || v.get<double>() < 0.0 || v.get<double>() > 100000.0) {
        error = key + " must be a number of pixels from 0, got " + v.dump();
        return false;
      }
      (key == "fixedWidth" ? read.fixedWidth : read.fixedHeight) = v.get<float>();
    } else {
      // Unknown keys are an error, so a misspelt key is reported instead of silently ignored.
      error = "unknown slider style key \"" + key + "\"";
      return false;
    }
  }
  style = std::move(read);
  return true;
}

void Slider::OnGui() {
  // Outside mode Game the slider is neither drawn nor moved, and value keeps its last setting.
  if (!IsGameMode()) return;
  auto& skin = engine::GUI::Skin();
  if (orientation == Orientation::Horizontal) {
    value = engine::GUI::HorizontalSlider(ControlRect(), value, minValue, maxValue,
                                          sliderStyle.value_or(skin.horizontalSlider),
                                          thumbStyle.value_or(skin.horizontalSliderThumb));
  } else if (orientation == Orientation::Vertical) {
    value = engine::GUI::VerticalSlider(ControlRect(), value, minValue, maxValue,
                                        sliderStyle.value_or(skin.verticalSlider),
                                        thumbStyle.value_or(skin.verticalSliderThumb));
  }
}
