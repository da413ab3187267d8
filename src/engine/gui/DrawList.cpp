/*
 * Sorts a pass's recorded entries for drawing, finds entries by text, texture or kind, and dumps
 * them as JSON. The finders and the dump read the list in its current order, so their results are
 * in back-to-front order only after OrderBackToFront has run. The finders return copies, which
 * stay valid when the list is cleared but do not write back to it.
 */
#include "engine/gui/DrawList.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

nlohmann::json RectJson(const Rect& r) {
  return nlohmann::json::array({r.x, r.y, r.width, r.height});
}
nlohmann::json ColorJson(const Color& c) { return nlohmann::json::array({c.r, c.g, c.b, c.a}); }

}  // namespace

// The sort must be stable, since entries of equal rank and depth keep the order they were added in
// and later ones cover earlier ones. Rank is compared before depth, so a window of rank 2 stays
// above one of rank 1 whatever their depths. Within one rank, depth 5 comes before depth 0 and is
// drawn under it.
void DrawList::OrderBackToFront(const std::function<int(int window)>& windowRank) {
  // Called for both sides of every comparison, so windowRank must give the same answer for an id
  // throughout the sort. Without a windowRank all entries rank 0 and depth alone decides.
  auto rank = [&](const DrawEntry& e) {
    return e.window == 0 || !windowRank ? 0 : windowRank(e.window);
  };
  std::stable_sort(entries_.begin(), entries_.end(), [&](const DrawEntry& a, const DrawEntry& b) {
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    return a.depth > b.depth;
  });
}

std::string_view ToString(DrawKind kind) {
  switch (kind) {
    case DrawKind::Box:
      return "box";
    case DrawKind::Label:
      return "label";
    case DrawKind::Button:
      return "button";
    case DrawKind::RepeatButton:
      return "repeatButton";
    case DrawKind::Texture:
      return "texture";
    case DrawKind::Image:
      return "image";
    case DrawKind::Toggle:
      return "toggle";
    case DrawKind::Slider:
      return "slider";
    case DrawKind::Thumb:
      return "thumb";
    case DrawKind::Window:
      return "window";
    case DrawKind::ScrollView:
      return "scrollView";
    case DrawKind::Scrollbar:
      return "scrollbar";
  }
  // Reached only by a value outside the enumerators; the switch has no default case.
  return "unknown";
}

std::vector<DrawEntry> DrawList::WithText(std::string_view text) const {
  std::vector<DrawEntry> out;
  for (const auto& e : entries_) {
    if (e.text == text) out.push_back(e);
  }
  return out;
}

std::vector<DrawEntry> DrawList::WithTexture(std::string_view name) const {
  std::vector<DrawEntry> out;
  for (const auto& e : entries_) {
    // An empty name means no texture, so searching for an empty name finds nothing rather than
    // every untextured entry.
    if (!e.textureName.empty() && e.textureName == name) out.push_back(e);
  }
  return out;
}

std::vector<DrawEntry> DrawList::OfKind(DrawKind kind) const {
  std::vector<DrawEntry> out;
  for (const auto& e : entries_) {
    if (e.kind == kind) out.push_back(e);
  }
  return out;
}

// Enumerations without a name function here are written as their integer values, so renumbering
// them changes the dumps.
nlohmann::json DrawList::ToJson() const {
  auto list = nlohmann::json::array();
  for (const auto& e : entries_) {
    list.push_back({
        {"kind", ToString(e.kind)},
        {"id", e.id},
        {"rect", RectJson(e.rect)},
        {"rotation", e.rotation},
        {"flipX", e.flipX},
        {"flipY", e.flipY},
        {"text", e.text},
        {"fontSize", e.fontSize},
        {"fontStyle", static_cast<int>(e.fontStyle)},
        {"alignment", static_cast<int>(e.alignment)},
        {"textColor", ColorJson(e.textColor)},
        {"tint", ColorJson(e.tint)},
        {"texture", e.textureName},
        {"uv", RectJson(e.uv)},
        {"clip", e.hasClip ? RectJson(e.clip) : nlohmann::json(nullptr)},
        {"depth", e.depth},
        {"window", e.window},
    });
  }
  return {{"entries", std::move(list)}};
}

}  // namespace engine
