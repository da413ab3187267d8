#pragma once
// The shot-power slider. It registers with the dispatcher like every control, so touches that
// begin on it never reach the controls behind it, but its value is moved by the GUI's own
// pointer handling in the GUI pass, which runs only while the HUD is in mode Game.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "controls/Control.hpp"
#include "engine/gui/GUIStyle.hpp"

class Slider : public Control {
 public:
  enum class Orientation : std::int32_t { Vertical = 0, Horizontal = 1 };

  /// (scene) Current value.
  float value = 0.0f;
  /// (scene) Left end (horizontal) or top end (vertical).
  float minValue = 0.0f;
  /// (scene) Right end (horizontal) or bottom end (vertical).
  float maxValue = 1.0f;
  /// (scene) Any value but Vertical and Horizontal draws nothing.
  Orientation orientation = Orientation::Vertical;
  /// (scene) Track and thumb; empty = the skin's slider styles of the orientation.
  std::optional<engine::GUIStyle> sliderStyle, thumbStyle;

  /// Scene fields: the base's, "value", "minValue", "maxValue", "orientation", "sliderStyle",
  /// "thumbStyle" (null or {"background": resource path or null, "fixedWidth": px,
  /// "fixedHeight": px}).
  void BindFields(engine::FieldBinder& binder) override;

  /// Reads a style field; false with `error` for anything but null or the object above.
  static bool ReadStyle(const nlohmann::json& json, std::optional<engine::GUIStyle>& style,
                        std::string& error);

 protected:
  void OnGui() override;
};
