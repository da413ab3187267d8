/*
 * Computes the shared layout sizes, text styles and texture table once, on first use, and draws
 * shadowed labels and textured buttons with them. Most entry points call `EnsureInitialized`,
 * which sets the defaults and runs `Init`: banner setting first, then sizes, styles and textures.
 * All of it is static state, measured when `Init` runs, so a changed screen size is picked up only
 * by `Reinit`. Colour setters rebuild the styles at once.
 */
#include "screens/Interface.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "engine/assets/Resources.hpp"
#include "engine/gui/Font.hpp"
#include "engine/gui/GUI.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/platform/Text.hpp"
#include "screens/Localizator.hpp"
#include "screens/ScreenSize.hpp"

namespace {

// The static initialisation has run (it sets the fields before Init, so it must run only once).
bool staticInitDone = false;

// The font asset below "Fonts/", or null when it is missing or no font.
engine::FontPtr LoadFontAsset(const std::string& name) {
  // Without a font loader there can be no font asset; asking would only log about the loader.
  if (!engine::ResourceLoaders::IsRegistered<engine::Font>()) return nullptr;
  auto font = engine::Resources::Load<engine::Font>("Fonts/" + name);
  // Shares ownership with the loaded asset and only drops the const; a null result stays null.
  return std::const_pointer_cast<engine::Font>(font);
}

}  // namespace

// --- Properties --------------------------------------------------------------------------------

float Interface::defaultButtonSizeX() {
  EnsureInitialized();
  return _defaultButtonSizeX;
}
float Interface::defaultButtonSizeY() {
  EnsureInitialized();
  return _defaultButtonSizeY;
}
float Interface::bannerSizeX() {
  EnsureInitialized();
  return _bannerSizeX;
}
float Interface::bannerSizeY() {
  EnsureInitialized();
  return _bannerSizeY;
}
engine::Rect Interface::bannerRect() {
  EnsureInitialized();
  return _bannerRect;
}
engine::Rect Interface::FullScreen() {
  EnsureInitialized();
  return fullScreen;
}
engine::Color Interface::FontColor() {
  EnsureInitialized();
  return fontColor;
}
// Rebuilds all three styles, so changes made directly to `TextStyle` or its companions are lost.
// The shadow colour's setter works the same way.
void Interface::SetFontColor(const engine::Color& color) {
  EnsureInitialized();
  fontColor = color;
  InitStyles();
}
engine::Color Interface::ShadowColor() {
  EnsureInitialized();
  return shadowColor;
}
void Interface::SetShadowColor(const engine::Color& color) {
  EnsureInitialized();
  shadowColor = color;
  InitStyles();
}

// --- Initialisation ----------------------------------------------------------------------------

void Interface::EnsureInitialized() {
  if (staticInitDone) return;
  // Set before `Init` is called, because `Init` and its helpers call back into this method; set
  // afterwards, they would recurse without end.
  staticInitDone = true;
  BannerShow = false;
  UseAccelerometer = false;
  _bannerRect = {};
  ShadowShift = 0.003f;
  fontColor = engine::Color::white();
  shadowColor = engine::Color::black();
  FontCoeff = 12.0f;
  UserFontName.clear();
  KoreanFontName = "font";
  Init();
}

void Interface::ResetStatics() {
  // Makes the next access run the whole initialisation again; until then the sizes are zero and
  // the styles blank.
  staticInitDone = false;
  Inited = false;
  textures.clear();
  BannerShow = false;
  UseAccelerometer = false;
  _defaultButtonSizeX = _defaultButtonSizeY = 0.0f;
  _bannerSizeX = _bannerSizeY = 0.0f;
  _bannerRect = {};
  fullScreen = {};
  BundleID.clear();
  ShadowShift = 0.003f;
  defaultStyle = {};
  TextStyle = {};
  ShadowTextStyle = {};
  fontColor = engine::Color::white();
  shadowColor = engine::Color::black();
  FontCoeff = 12.0f;
  UserFontName.clear();
  KoreanFontName = "font";
}

void Interface::Init() {
  EnsureInitialized();  // a first call from outside runs the static initialisation, which calls
                        // here
  Inited = true;
  // Must come before the sizes, since a banner takes its height off the usable screen.
  BannerShow = GetBannerFromFile();
  // The shorter side, so the sizes are the same in portrait and landscape. On 1080 x 1920 the unit
  // button is 135, the banner 1080 * 50 / 320 = 168.75 high, and the usable height 1751.25.
  const float m = std::min(ScreenWidth(), ScreenHeight());
  _defaultButtonSizeX = _defaultButtonSizeY = m * 0.125f;
  if (BannerShow) {
    _bannerSizeX = ScreenWidth();
    _bannerSizeY = m * 50.0f / 320.0f;
    _bannerRect = {0.0f, ScreenHeight() - _bannerSizeY, _bannerSizeX, _bannerSizeY};
    fullScreen = {0.0f, 0.0f, ScreenWidth(), ScreenHeight() - _bannerSizeY};
  } else {
    fullScreen = {0.0f, 0.0f, ScreenWidth(), ScreenHeight()};
  }
  InitStyles();
  // Emptied first because `LoadResources` only appends; otherwise each `Reinit` would list the
  // textures once more.
  textures = {};
  LoadResources();
}

void Interface::Reinit() { Init(); }

void Interface::InitStyles() {
  EnsureInitialized();
  const int m = std::min(engine::Screen::width(), engine::Screen::height());
  // The coefficient divides, so a larger one means smaller text: a shorter side of 1080 over 12
  // gives 90. A new coefficient or font name shows only after the styles are rebuilt.
  const int fontSize = static_cast<int>(static_cast<float>(m) / FontCoeff);

  defaultStyle = engine::GUIStyle();

  TextStyle = engine::GUIStyle();
  TextStyle.normal.textColor = fontColor;
  TextStyle.fontStyle = engine::FontStyle::Bold;
  TextStyle.alignment = engine::TextAnchor::MiddleCenter;
  TextStyle.fontSize = fontSize;

  ShadowTextStyle = engine::GUIStyle();
  ShadowTextStyle.fontStyle = engine::FontStyle::Bold;
  ShadowTextStyle.alignment = engine::TextAnchor::MiddleCenter;
  ShadowTextStyle.fontSize = fontSize;
  ShadowTextStyle.normal.textColor = shadowColor;

  std::string fontName;
  // A font named by the user wins over the Korean one; with neither, the styles keep the font a
  // new style starts with.
  if (!UserFontName.empty()) {
    fontName = UserFontName;
  } else if (Localizator::defaultLanguage() == engine::SystemLanguage::Korean) {
    fontName = KoreanFontName;
  } else {
    return;
  }
  // A font that fails to load is no error: sizes and colours are already set, and only the font is
  // left alone.
  if (auto font = LoadFontAsset(fontName)) {
    TextStyle.font = font;
    ShadowTextStyle.font = font;
    defaultStyle.font = font;
  }
}

// Accepts "true" or "false" in any letter case, with blanks around it.
bool Interface::GetBannerFromFile() {
  EnsureInitialized();
  auto asset = engine::Resources::LoadText("banner");
  if (asset) {
    const std::string_view value = engine::Trim(asset->text);
    if (engine::EqualsIgnoreCase(value, "true")) return true;
    if (engine::EqualsIgnoreCase(value, "false")) return false;
  }
  // Reached for a missing asset and also for one with any other text; both count as no banner.
  engine::Log::Error("Banner file not found");
  return false;
}

void Interface::SetBundleFromFile() {
  EnsureInitialized();
  auto asset = engine::Resources::LoadText("bundle");
  if (!asset) {
    engine::Log::Info("Can't read bundle id!");
    return;
  }
  // Taken as it stands, without trimming. When the asset is missing, the earlier value is kept.
  BundleID = asset->text;
}

void Interface::LoadResources() {
  EnsureInitialized();
  // Every resource root (the committed and the generated content), one texture per name, sorted.
  for (auto& texture : engine::Resources::LoadAll<engine::Texture2D>(UI_TEXTURES_PATH)) {
    textures.emplace_back(texture->name(), texture);
  }
}

// Keeps the table's order. An empty prefix matches every texture, and no match gives an empty
// list, where `GetTexture` throws.
std::vector<engine::TexturePtr> Interface::GetTextures(std::string_view firstLetters) {
  EnsureInitialized();
  std::vector<engine::TexturePtr> found;
  for (const auto& [name, texture] : textures) {
    if (std::string_view(name).starts_with(firstLetters)) found.push_back(texture);
  }
  return found;
}

// The name must match exactly, including case.
engine::TexturePtr Interface::GetTexture(std::string_view name) {
  EnsureInitialized();
  for (const auto& [key, texture] : textures) {
    if (key == name) return texture;
  }
  throw std::out_of_range("The user-interface texture \"" + std::string(name) +
                          "\" is not in the table");
}

bool Interface::IsClosable() {
  return engine::Application::platform() != engine::RuntimePlatform::IPhonePlayer;
}

void Interface::LoadControlsSettings() {
  EnsureInitialized();
  // A preference that was never saved counts as 1, so the accelerometer is on by default, but only
  // once this has run; until then the field is false.
  UseAccelerometer = engine::Prefs::GetInt("UseAccelerometer", 1) != 0;
}

engine::Rect Interface::GetShadowRect(const engine::Rect& rect) {
  EnsureInitialized();
  // The shift is a fraction of the screen, not of the rectangle: 0.003 on 1920 x 1080 moves it
  // 5.76 right and 3.24 down.
  return {rect.x + ShadowShift * ScreenWidth(), rect.y + ShadowShift * ScreenHeight(), rect.width,
          rect.height};
}

// --- Drawing -----------------------------------------------------------------------------------

void Interface::ShadowLabel(const engine::Rect& rect, const std::string& text,
                            engine::TextAnchor anchor) {
  EnsureInitialized();
  // Both styles are copied, so the anchor holds for this label alone.
  engine::GUIStyle shadow = ShadowTextStyle;
  shadow.alignment = anchor;
  engine::GUIStyle style = TextStyle;
  style.alignment = anchor;
  // The shadow goes first, so the text is drawn over it.
  engine::GUI::Label(GetShadowRect(rect), text, shadow);
  engine::GUI::Label(rect, text, style);
}

void Interface::ShadowLabel(const engine::Rect& rect, const std::string& text) {
  EnsureInitialized();
  engine::GUI::Label(GetShadowRect(rect), text, ShadowTextStyle);
  engine::GUI::Label(rect, text, TextStyle);
}

void Interface::ShadowLabel(const engine::Rect& rect, const std::string& text,
                            const engine::GUIStyle& style, const engine::GUIStyle& shadow_style) {
  EnsureInitialized();
  engine::GUI::Label(GetShadowRect(rect), text, shadow_style);
  engine::GUI::Label(rect, text, style);
}

bool Interface::DrawPartedButton(const engine::Rect& centerRect, const engine::TexturePtr& leftPart,
                                 const engine::TexturePtr& rightPart,
                                 const engine::TexturePtr& centerPart, const std::string& text,
                                 float rightWidth) {
  const float d = defaultButtonSizeX();
  const auto& r = centerRect;
  // The end pieces lie outside `centerRect`, so the caller must leave room: with d = 135 and a
  // centre from 400 to 700, the left piece starts at 197.5.
  engine::GUI::DrawTexture({r.x - 1.5f * d, r.y, 1.5f * d, r.height}, leftPart);
  engine::GUI::DrawTexture({r.x + r.width, r.y, rightWidth, r.height}, rightPart);
  engine::GUI::DrawTexture(r, centerPart);
  ShadowLabel(r, text);
  // One text-less button over all the parts takes the click. It reaches 1.5 d to either side
  // whatever `rightWidth` is, here from 197.5 to 902.5.
  return engine::GUI::Button({r.x - 1.5f * d, r.y, r.width + 3.0f * d, r.height},
                             engine::GUIContent(""), defaultStyle);
}

bool Interface::RepeatButton(const engine::Rect& rect, const engine::TexturePtr& texture) {
  EnsureInitialized();
  if (engine::GUI::RepeatButton(rect, engine::GUIContent(texture), defaultStyle)) return true;
  const float fullHeight = fullScreen.height;
  // Looks at every finger, so a button can count as held while another finger is busy elsewhere.
  for (const auto& touch : engine::Input::touches()) {
    const float tx = touch.position.x;
    const float ty = touch.position.y;
    // Touches count y upwards and GUI rectangles downwards, so the range is flipped: with a usable
    // height of 1080, a rectangle at y 900 and 135 high takes touches from 45 to 180, edges
    // included.
    if (rect.x <= tx && tx <= rect.x + rect.width && fullHeight - rect.y - rect.height <= ty &&
        ty <= fullHeight - rect.y) {
      return true;
    }
  }
  return false;
}

bool Interface::Button(const engine::Rect& rect, const engine::TexturePtr& texture,
                       bool /*onEnd*/) {
  EnsureInitialized();
  // `defaultStyle` is blank but for a possible font, so the skin's button look is not used.
  return engine::GUI::Button(rect, engine::GUIContent(texture), defaultStyle);
}
