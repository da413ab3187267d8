/*
 * Draws a label whose opacity runs out, and reads its style from scene JSON. ReadStyle turns the
 * JSON into the optional Style; OnUpdate lowers the alpha inside that same style, and OnGui draws
 * with it, so no separate fade state exists.
 */
#include "screens/TextBlinker.hpp"

#include <array>
#include <nlohmann/json.hpp>

#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/gui/GUI.hpp"

namespace {

// The index is cast to engine::TextAnchor, so the order here must match that enum.
constexpr std::array<const char*, 9> kAnchorNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                     "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                     "LowerLeft",  "LowerCenter",  "LowerRight"};

// Checks every element before writing, so a bad array leaves the colour untouched. Three numbers
// give alpha 1; the values are not limited to a range.
bool ReadColor(const nlohmann::json& j, engine::Color& color) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
  for (const auto& v : j) {
    if (!v.is_number()) return false;
  }
  color = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
           j.size() == 4 ? j[3].get<float>() : 1.0f};
  return true;
}

}  // namespace

bool TextBlinker::ReadStyle(const nlohmann::json& json, std::optional<engine::GUIStyle>& style,
                            std::string& error) {
  if (json.is_null()) {
    style.reset();
    return true;
  }
  if (!json.is_object()) {
    error = "expected a style object or null, got " + json.dump();
    return false;
  }
  // Collected in a local and handed over at the end, so an error leaves the caller's style as it
  // was. Keys that are absent keep GUIStyle's defaults, not the values of the previous style.
  engine::GUIStyle read;
  for (const auto& [key, value] : json.items()) {
    if (key == "fontSize") {
      // The upper limit of 10000 is checked as long long, before the value is narrowed to int.
      if (!value.is_number_integer() || value.get<long long>() < 0 ||
          value.get<long long>() > 10000) {
        error = "fontSize must be a whole number of pixels from 0, got " + value.dump();
        return false;
      }
      read.fontSize = value.get<int>();
    } else if (key == "bold" || key == "wordWrap") {
      if (!value.is_boolean()) {
        error = key + " must be true or false, got " + value.dump();
        return false;
      }
      if (key == "bold")
        read.fontStyle = value.get<bool>() ? engine::FontStyle::Bold : engine::FontStyle::Normal;
      else
        read.wordWrap = value.get<bool>();
    } else if (key == "alignment") {
      // Stays -1 unless a number in range or an exact, case-sensitive name is found;
      // "MiddleCenter" and 4 both give 4.
      int anchor = -1;
      if (value.is_number_integer()) {
        const auto n = value.get<long long>();
        if (n >= 0 && n < static_cast<long long>(kAnchorNames.size())) anchor = static_cast<int>(n);
      } else if (value.is_string()) {
        for (std::size_t i = 0; i < kAnchorNames.size(); ++i) {
          if (value.get<std::string>() == kAnchorNames[i]) anchor = static_cast<int>(i);
        }
      }
      if (anchor < 0) {
        error = "alignment must be 0..8 or an anchor name such as \"MiddleCenter\", got " +
                value.dump();
        return false;
      }
      read.alignment = static_cast<engine::TextAnchor>(anchor);
    } else if (key == "textColor") {
      if (!ReadColor(value, read.normal.textColor)) {
        error = "textColor must be [r, g, b] or [r, g, b, a], got " + value.dump();
        return false;
      }
    } else {
      // Unknown keys are refused, so a misspelt one is reported instead of having no effect.
      error = "unknown style key \"" + key + "\"";
      return false;
    }
  }
  style = std::move(read);
  return true;
}

void TextBlinker::BindFields(engine::FieldBinder& binder) {
  binder.Field("Text", Text);
  binder.Field("TextRect", TextRect);
  binder.Field("Speed", Speed);
  binder.Custom("Style", [this](const nlohmann::json& json, std::string& error) {
    return ReadStyle(json, Style, error);
  });
}

void TextBlinker::OnUpdate() {
  if (!Style) return;
  // A reference, so the subtraction below changes the style that is drawn.
  float& alpha = Style->normal.textColor.a;
  // Tested before the subtraction: from alpha 1 with Speed 0.5 and steps of 0.5 seconds, four
  // updates reach 0 and the fifth destroys. A style that starts at alpha 0 goes on the first
  // update.
  if (alpha <= 0.0f) {
    engine::Destroy(&sceneObject());
    return;
  }
  alpha -= Speed * engine::Time::deltaTime();
}

void TextBlinker::OnGui() {
  // The check guards the dereference, as Style may be unset.
  if (Style) engine::GUI::Label(TextRect, Text, *Style);
}
