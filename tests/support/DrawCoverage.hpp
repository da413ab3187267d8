#pragma once
// What covers what in a draw list: every texture drawn after a text or a button is looked at
// pixel by pixel over that text's block or that button, against the texture's own alpha.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/gui/DrawList.hpp"
#include "engine/render/Texture2D.hpp"

namespace test_support {

/// Whether `entry`'s texture has a visible texel at screen pixel (x, y).
inline bool VisibleAt(const engine::DrawEntry& entry, float x, float y) {
  const engine::Texture2D& texture = *entry.texture;
  const engine::Rect& r = entry.rect;
  float u = (x - r.x) / r.width;
  const float v = (y - r.y) / r.height;  // from the top
  if (u < 0 || u >= 1 || v < 0 || v >= 1) return false;
  if (entry.flipX) u = 1 - u;
  const float tu = entry.uv.x + u * entry.uv.width;
  const float tv = entry.uv.y + (1 - v) * entry.uv.height;  // y up
  const int tx = std::min(texture.width() - 1, static_cast<int>(tu * texture.width()));
  const int ty = std::min(texture.height() - 1, static_cast<int>(tv * texture.height()));
  return texture.GetPixel(tx, ty).a * entry.tint.a > 0.05f;
}

/// Texts and buttons of `entries`.
inline std::vector<engine::DrawEntry> Guarded(const std::vector<engine::DrawEntry>& entries) {
  std::vector<engine::DrawEntry> guarded;
  for (const auto& e : entries) {
    if (!e.text.empty() || e.kind == engine::DrawKind::Button) guarded.push_back(e);
  }
  return guarded;
}

/// One line per text or button that a later texture covers with a visible pixel (a button's
/// own image, on its own rectangle, does not count); empty when everything stays clear.
inline std::vector<std::string> Coverings(const std::vector<engine::DrawEntry>& entries) {
  std::vector<std::string> found;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& top = entries[i];
    if (!top.texture) continue;
    for (std::size_t j = 0; j < i; ++j) {
      const auto& under = entries[j];
      const bool isText = !under.text.empty();
      if (!isText && under.kind != engine::DrawKind::Button) continue;
      if (top.rect == under.rect) continue;
      const engine::Rect area = isText && under.textRect.width > 0 ? under.textRect : under.rect;
      bool covered = false;
      for (float y = std::floor(area.y); !covered && y < area.y + area.height; y += 1) {
        for (float x = std::floor(area.x); !covered && x < area.x + area.width; x += 1)
          covered = VisibleAt(top, x + 0.5f, y + 0.5f);
      }
      if (covered) {
        found.push_back(
            top.textureName + " covers " +
            (isText ? "\"" + under.text + "\""
                    : "the button at " + std::to_string(area.x) + "," + std::to_string(area.y)));
      }
    }
  }
  return found;
}

}  // namespace test_support
