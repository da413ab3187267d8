/*
 * Offers up to two link buttons, chosen by matching the application's alias against a table. At
 * start the textures and rectangles are set, LoadLinks fills three parallel arrays and SetLinks
 * picks from them, so these two must run in that order. From then on OnGui just draws what was
 * enabled.
 */
#include "screens/SocialButtons.hpp"

#include <stdexcept>

#include "engine/assets/Resources.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Text.hpp"
#include "screens/Interface.hpp"

namespace {

// Keeps empty parts: "a;;c" gives "a", "" and "c". Even an empty text gives one empty part, so the
// result has at least one element and callers may read index 0 unchecked.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t begin = 0;
  while (true) {
    const auto end = text.find(separator, begin);
    parts.emplace_back(
        text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
    if (end == std::string_view::npos) return parts;
    begin = end + 1;
  }
}

engine::TexturePtr UiTexture(std::string_view name) {
  try {
    return Interface::GetTexture(name);
  } catch (const std::out_of_range&) {
    return nullptr;  // the button then draws nothing
  }
}

}  // namespace

// For example "com.studio.game" gives "com.studio" and "studio.game" gives "studio".
std::string SocialButtons::AliasKey(std::string_view bundleId) {
  const auto parts = Split(bundleId, '.');
  if (parts.size() <= 1) return {};
  if (parts.size() == 2) return parts[0];
  return parts[0] + "." + parts[1];
}

void SocialButtons::OnStart() {
  facebookButton = UiTexture("facebookButton");
  twitterButton = UiTexture("twitterButton");
  const engine::Rect f = Interface::FullScreen();
  const float dx = Interface::defaultButtonSizeX();
  const float dy = Interface::defaultButtonSizeY();
  // Leaves a quarter of a button's height free below both buttons.
  facebookRect = {10.0f, f.height - 1.25f * dy, dx, dy};
  twitterRect = {f.width - dx - 10.0f, f.height - 1.25f * dy, dx, dy};
  LoadLinks();
  SetLinks();
}

void SocialButtons::LoadLinks() {
  const auto asset = engine::Resources::LoadText(LINKS_ASSET);
  if (!asset) return;
  const auto lines = Split(asset->text, '\n');
  // All three arrays get the full line count up front, so index i means the same line in each,
  // even for lines skipped below.
  aliases.assign(lines.size(), {});
  fb_links.assign(lines.size(), {});
  tw_links.assign(lines.size(), {});
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    // A file saved with CR LF endings must not leave a CR at the end of the Twitter link.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    const auto fields = Split(line, ';');
    aliases[i] = fields[0];
    // A missing field counts like an empty one: "studio;;t" has no Facebook link and the Twitter
    // link "t".
    fb_links[i] = fields.size() > 1 ? fields[1] : std::string();
    tw_links[i] = fields.size() > 2 ? fields[2] : std::string();
  }
  linksLoaded_ = true;
}

void SocialButtons::SetLinks() {
  if (!linksLoaded_ || aliases.empty()) return;
  const auto bundle = engine::Resources::LoadText(BUNDLE_ASSET);
  if (!bundle) return;
  // Leading white space would otherwise end up in the alias and match no line.
  const std::string key = AliasKey(engine::Trim(bundle->text));
  for (std::size_t i = 0; i < aliases.size(); ++i) {
    // An empty line leaves empty entries: even when they match the empty key they enable nothing.
    if (aliases[i] != key) continue;
    // The two links are taken separately, so a later match with just one of them keeps the other
    // from an earlier match.
    if (!fb_links[i].empty()) {
      facebookEnabled = true;
      facebookLink = fb_links[i];
    }
    if (!tw_links[i].empty()) {
      twitterEnabled = true;
      twitterLink = tw_links[i];
    }
  }
}

// Interface::Button is reached only for an enabled link, so a disabled button is neither drawn nor
// clickable.
void SocialButtons::OnGui() {
  // A link that cannot open has logged why; the button stays.
  if (facebookEnabled && Interface::Button(facebookRect, facebookButton))
    (void)engine::Application::OpenURL(facebookLink);
  if (twitterEnabled && Interface::Button(twitterRect, twitterButton))
    (void)engine::Application::OpenURL(twitterLink);
}
