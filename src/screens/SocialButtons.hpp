#pragma once
// A Facebook and a Twitter button in the bottom corners of the usable screen, each shown only
// when the "links" text asset has a link for this application. The application is found by an
// alias made from the "bundle" text asset (see AliasKey); the links asset has one line per
// alias, "alias;facebook-link;twitter-link". The buttons are decided once, at start.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/math/Rect.hpp"
#include "engine/render/Texture2D.hpp"

class SocialButtons : public engine::Component {
 public:
  /// Text asset with the links table, below the resources folder.
  static constexpr std::string_view LINKS_ASSET = "links";
  /// Text asset with the application's bundle identifier.
  static constexpr std::string_view BUNDLE_ASSET = "bundle";

  bool facebookEnabled = false;
  bool twitterEnabled = false;
  /// User-interface textures "facebookButton" and "twitterButton"; null when missing.
  engine::TexturePtr facebookButton;
  engine::TexturePtr twitterButton;
  /// GUI pixels; laid out at start from the usable screen and the unit button size.
  engine::Rect facebookRect;
  engine::Rect twitterRect;
  std::string facebookLink;
  std::string twitterLink;
  /// One entry per line of the links asset (empty lines leave empty entries).
  std::vector<std::string> aliases;
  std::vector<std::string> fb_links;
  std::vector<std::string> tw_links;

  /// Fills the three arrays from the links asset; leaves them as they are when it is missing.
  void LoadLinks();
  /// Enables the buttons whose links belong to this application's alias; a later matching line
  /// overrides an earlier one. Does nothing without links or without the bundle asset.
  void SetLinks();

  /// The alias of a dotted bundle identifier: "" for one part, the first part for two, the first
  /// two parts joined by "." for three or more.
  static std::string AliasKey(std::string_view bundleId);

 protected:
  void OnStart() override;
  void OnGui() override;

 private:
  bool linksLoaded_ = false;
};
