#pragma once
// What one GUI pass drew, in drawing order (later entries on top). The GUI only produces this
// list; a renderer draws it and tests read it. Rectangles are final screen rectangles in GUI
// pixels (origin top-left, y down) after groups, scroll views and the GUI matrix; a rotated
// matrix leaves the rectangle axis-aligned about its centre and records the rotation (degrees,
// clockwise on screen) and a mirrored one sets flipX/flipY.

#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gui/Font.hpp"
#include "engine/gui/GUIStyle.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Rect.hpp"
#include "engine/render/Texture2D.hpp"

namespace engine {

enum class DrawKind {
  Box,
  Label,
  Button,
  RepeatButton,
  Texture,
  Image,
  Toggle,
  Slider,
  Thumb,
  Window,
  ScrollView,
  Scrollbar,
};

/// Lower-case name of a kind ("box", "label", ...), as dumps write it.
std::string_view ToString(DrawKind kind);

struct DrawEntry {
  DrawKind kind = DrawKind::Box;
  /// Control id of the pass (0 for passive drawing such as labels and textures).
  int id = 0;
  /// Final rectangle on screen; width and height are never negative.
  Rect rect;
  /// Degrees, clockwise on screen, about the rectangle's centre.
  float rotation = 0.0f;
  bool flipX = false;
  bool flipY = false;
  /// Texture drawn into the rectangle (a background or an image); null = none.
  TexturePtr texture;
  /// Name of `texture` (empty = none); kept for dumps and finders.
  std::string textureName;
  /// Part of the texture shown, in texture coordinates 0..1 (y up): ScaleAndCrop narrows it.
  Rect uv{0, 0, 1, 1};
  /// Nine-slice border of the background, texture pixels.
  RectOffset border;
  /// Colour multiplied into the texture.
  Color tint = Color::white();
  bool alphaBlend = true;

  std::string text;
  /// Where the text block sits (same space as rect, before rotation); empty without text.
  Rect textRect;
  FontPtr font;
  float fontSize = 0.0f;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = false;
  Color textColor = Color::black();

  /// Draw only inside this screen rectangle (when hasClip).
  bool hasClip = false;
  Rect clip;
  /// Lower depth is drawn on top (GUI::depth at the time of the call).
  int depth = 0;
  /// Id of the window that holds the entry, 0 = none.
  int window = 0;
};

class DrawList {
 public:
  const std::vector<DrawEntry>& entries() const { return entries_; }
  std::vector<DrawEntry>& entries() { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void Clear() { entries_.clear(); }
  void Add(DrawEntry entry) { entries_.push_back(std::move(entry)); }
  /// Puts the entries back to front, the order renderers draw them in: windows by `windowRank`
  /// of their id (higher on top; entries outside windows rank 0), then higher depth first,
  /// then as they were added. The GUI does this once at the end of its pass.
  void OrderBackToFront(const std::function<int(int window)>& windowRank = {});

  /// Entries whose text is exactly `text`, in drawing order.
  std::vector<DrawEntry> WithText(std::string_view text) const;
  /// Entries that draw the texture named `name`, in drawing order.
  std::vector<DrawEntry> WithTexture(std::string_view name) const;
  std::vector<DrawEntry> OfKind(DrawKind kind) const;

  /// {"entries": [{"kind", "id", "rect": [x, y, w, h], "rotation", "flipX", "flipY", "text",
  /// "fontSize", "fontStyle", "alignment", "textColor": [r, g, b, a], "tint": [...], "texture",
  /// "uv", "clip" (null when none), "depth", "window"}, ...]}
  nlohmann::json ToJson() const;

 private:
  std::vector<DrawEntry> entries_;
};

}  // namespace engine
