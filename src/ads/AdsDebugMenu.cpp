/*
 * Builds the debug menu as a tree: "Main" leads to the social and ad folders, and the ad folder
 * leads to one folder per channel. Folders take their entries when they are constructed, so the
 * tree is put together from the leaves upward. The leaf actions are stored functions that run on a
 * click, not while the menu is being built. They act through the `Ad`, `FB` and `VK` facades,
 * except for the listener entries, which call `NativeBridge` directly.
 */
#include "ads/AdsDebugMenu.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ads/Ad.hpp"
#include "ads/FB.hpp"
#include "ads/NativeBridge.hpp"
#include "ads/VK.hpp"
#include "ads/ZQEvents.hpp"

namespace ZQEvents {

namespace {

using Tallyo::Menu;
using Tallyo::MenuFolder;
using Tallyo::MenuFolderPtr;
using Leaf = std::pair<const char*, std::function<void()>>;

/// A folder named `name` that opens on click, listing `back` and then one entry per leaf.
MenuFolderPtr Folder(Menu& menu, std::string name, std::vector<MenuFolderPtr> entries) {
  // The same folder is made known to the menu for clicks and returned for its parent to list.
  auto folder = std::make_shared<MenuFolder>(std::move(name), std::move(entries));
  menu.OpensOnClick(folder);
  return folder;
}

std::vector<MenuFolderPtr> Leaves(const MenuFolderPtr& back, const std::vector<Leaf>& leaves) {
  // The shared "Back" entry takes the first place in each list, so two leaves give three entries.
  std::vector<MenuFolderPtr> entries{back};
  for (const auto& [label, action] : leaves) entries.push_back(Menu::MakeLeaf(label, action));
  return entries;
}

/// The listener pair of one ad channel, named as the native side names it.
std::vector<Leaf> Listeners(const char* channel) {
  // Copied into a string that the actions own, since they run long after this function has
  // returned. The object name is not captured: it is read at the click, so a name set after the
  // menu was built is the one used.
  const std::string type = channel;
  return {{"Add\nListener ",
           [type] { NativeBridge::AddAdListener(ZQEvents::currentObjectName, type); }},
          {"Remove\nListener ",
           [type] { NativeBridge::RemoveAdListener(ZQEvents::currentObjectName, type); }}};
}

// Takes `first` by value so that it can grow in place. The listener pair thus stays ahead of a
// channel's own entries: the banner folder gets 2 + 4 leaves, or 7 entries with "Back".
std::vector<Leaf> Join(std::vector<Leaf> first, const std::vector<Leaf>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

}  // namespace

std::unique_ptr<Menu> AdsDebugMenu::Create() {
  // The builder is handed over as a function pointer, and the folders come into being when the
  // menu runs it.
  return std::make_unique<Menu>(std::string(headText), &InitMenuFolder);
}

void AdsDebugMenu::InitMenuFolder(Menu& menu) {
  const auto back = menu.MakeBackEntry();

  const auto social =
      Folder(menu, "Social API",
             Leaves(back, {{"FB API",
                            [] {
                              // The profile is local to the action, so every click fills in a new
                              // one and starts from no earlier values. `ConfigureFinished` comes
                              // last, once the setters have run.
                              SocialAPI::FB profile;
                              profile.SetBirthday("10/02/2000")
                                  .SetGender("male")
                                  .SetMaritalStatus("single")
                                  .ConfigureFinished();
                            }},
                           {"VK API", [] {
                              SocialAPI::VK profile;
                              // Gender and marital status are numbers here, whereas the FB profile
                              // takes them as words.
                              profile.SetBirthday("20.02.1990").SetGender(1).SetMaritalStatus(6);
                              profile.ConfigureFinished();
                            }}}));

  // The query buttons throw their answers away: the bridge's debug line is what shows.
  const auto banner =
      Folder(menu, "Banner",
             Leaves(back, Join(Listeners("banner"),
                               {{"Get\nWidth", [] { Ad::Banner::GetBannerWidth(); }},
                                {"Get\nHeight", [] { Ad::Banner::GetBannerHeight(); }},
                                {"Show\nBanner", [] { Ad::Banner::SetBannerVisible(true); }},
                                {"Hide\nBanner", [] { Ad::Banner::SetBannerVisible(false); }}})));
  const auto interstitial =
      Folder(menu, "Interstitial",
             Leaves(back, Join(Listeners("interstitial"),
                               {{"Is Ready", [] { Ad::Interstitial::IsReady(); }},
                                {"Show ", [] { Ad::Interstitial::Show(); }},
                                {"Time After\nInterstitial ",
                                 [] { Ad::Interstitial::TimeAfterInterstitial(); }}})));
  const auto rewarded =
      Folder(menu, "Rewarded",
             Leaves(back, Join(Listeners("rewardedVideo"),
                               {{"Show ",
                                 [] {
                                   // Shows only after a positive answer, so a click with no video
                                   // ready ends at the query. The interstitial's "Show" entry has
                                   // no such check.
                                   if (Ad::RewardedVideo::IsReady()) Ad::RewardedVideo::Show();
                                 }},
                                {"Is Ready", [] { Ad::RewardedVideo::IsReady(); }}})));
  const auto innerInApp = Folder(
      menu, "Inner InApp",
      Leaves(back,
             Join(Listeners("innerInApp"), {{"Show", [] { Ad::InnerInApp::Show(); }},
                                            {"Buy", [] { Ad::InnerInApp::Buy(); }},
                                            {"Restore", [] { Ad::InnerInApp::Restore(); }}})));
  // Left non-const because the channel folders are appended below. "Enable Cross" passes false, so
  // repeated cross clicks are each raised instead of locking after the first.
  auto adApi = Leaves(back, {{"Disable\nAds",
                              [] {
                                // `DisableAd` marks disabling as in progress until an answer
                                // comes, so it is not started when ads are already off. On Android
                                // a failed query also reads as false and leads on to `DisableAd`.
                                if (Ad::Banner::IsAdDisabled()) {
                                  ZQEvents::zqLogger.Log("Ad is already disabled");
                                } else {
                                  Ad::Banner::DisableAd();
                                }
                              }},
                             {"Enable\nCross", [] { Ad::EnableCross(false); }}});
  // The folders follow "Back" and the two actions, which makes seven entries in all.
  for (const auto& folder : {banner, interstitial, rewarded, innerInApp}) adApi.push_back(folder);
  const auto ad = Folder(menu, "AD API", std::move(adApi));

  // "Main" gets no "Back" entry, as there is no folder above it.
  menu.mainMenuFolder =
      std::make_shared<MenuFolder>("Main", std::vector<MenuFolderPtr>{social, ad});
  menu.stackCalls.push(menu.mainMenuFolder);
}

}  // namespace ZQEvents
