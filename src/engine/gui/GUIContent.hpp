#pragma once
// What a GUI control shows: text, an image, or both, and a tooltip.

#include <string>

#include "engine/render/Texture2D.hpp"

namespace engine {

struct GUIContent {
  std::string text;
  /// Shown left of the text; null = none.
  TexturePtr image;
  std::string tooltip;

  GUIContent() = default;
  GUIContent(std::string text_) : text(std::move(text_)) {}    // NOLINT: implicit like a label
  GUIContent(const char* text_) : text(text_) {}               // NOLINT
  GUIContent(TexturePtr image_) : image(std::move(image_)) {}  // NOLINT
  GUIContent(std::string text_, TexturePtr image_, std::string tooltip_ = {})
      : text(std::move(text_)), image(std::move(image_)), tooltip(std::move(tooltip_)) {}
};

}  // namespace engine
