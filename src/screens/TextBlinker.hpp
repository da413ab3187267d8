#pragma once
// A label that fades out once and then removes its object: every frame the alpha of its
// style's normal text colour drops by Speed per second of frame time; once it reaches 0 the
// object is destroyed. Without a style it neither draws nor fades.

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/gui/GUIStyle.hpp"
#include "engine/math/Rect.hpp"

class TextBlinker : public engine::Component {
 public:
  /// (scene) The label's text.
  std::string Text;
  /// (scene) GUI pixels, origin top-left.
  engine::Rect TextRect;
  /// (scene) The label's look; unset = nothing happens. Its normal text colour's alpha fades.
  std::optional<engine::GUIStyle> Style;
  /// (scene) Alpha lost per second of (scaled) frame time.
  float Speed = 0.0f;

  /// Scene fields "Text", "TextRect", "Speed" and "Style": null, or an object with any of
  /// "fontSize" (pixels), "bold", "alignment" (0..8 or a name such as "MiddleCenter"),
  /// "wordWrap" and "textColor" ([r, g, b] or [r, g, b, a], 0..1).
  void BindFields(engine::FieldBinder& binder) override;

  /// Reads a style object as the scene field describes; false with `error` on a bad one.
  static bool ReadStyle(const nlohmann::json& json, std::optional<engine::GUIStyle>& style,
                        std::string& error);

 protected:
  void OnUpdate() override;
  void OnGui() override;
};
