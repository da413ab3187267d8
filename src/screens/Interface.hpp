#pragma once
// What every immediate-mode screen and on-screen control of the game shares: the unit button
// size (one eighth of the shorter screen side), the usable screen above an optional banner
// strip, three text styles with a foreground and a shadow colour, the user-interface textures
// of Resources/Images/Interface/UI by asset name, the controls preference, and a few drawing
// operations (shadowed labels, a three-part button, texture and repeat buttons).
//
// Rectangles are GUI pixels: origin top-left, y down. Touch positions arrive bottom-up and are
// converted here where needed. Everything is static and lives for the whole process; the first
// use of an operation or property runs the static initialisation (which lays everything out for
// the current screen), `Reinit` lays out again. The public fields are the raw state: reading one
// does not initialise. `Reset()` brings a fresh process back for test fixtures.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/gui/GUIStyle.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Rect.hpp"
#include "engine/render/Texture2D.hpp"

/// User-interface textures by asset name, in the order they were loaded (names are unique).
using InterfaceTextureTable = std::vector<std::pair<std::string, engine::TexturePtr>>;

class Interface {
 public:
  /// Resources folder of the user-interface textures.
  static constexpr std::string_view UI_TEXTURES_PATH = "Images/Interface/UI";

  // --- Fields, in declaration order ---------------------------------------------------------
  /// Set by every Init.
  static inline bool Inited = false;
  /// Replaced by each Init; see GetTexture / GetTextures.
  static inline InterfaceTextureTable textures;
  /// A banner strip is reserved at the bottom of the screen (from the "banner" text asset).
  static inline bool BannerShow = false;
  /// Controls preference: true = tilt, false = left/right tap.
  static inline bool UseAccelerometer = false;
  /// Unit button size, pixels.
  static inline float _defaultButtonSizeX = 0.0f;
  static inline float _defaultButtonSizeY = 0.0f;
  /// Banner strip size, pixels; only set while a banner is shown.
  static inline float _bannerSizeX = 0.0f;
  static inline float _bannerSizeY = 0.0f;
  static inline engine::Rect _bannerRect;
  /// The usable screen above the banner strip.
  static inline engine::Rect fullScreen;
  /// Application identifier from the "bundle" text asset (see SetBundleFromFile).
  static inline std::string BundleID;
  /// Shadow offset as a fraction of the screen width (x) and height (y).
  static inline float ShadowShift = 0.003f;
  /// Plain style without backgrounds, used for texture buttons.
  static inline engine::GUIStyle defaultStyle;
  /// Foreground style of labels: bold, middle-centre, FontColor.
  static inline engine::GUIStyle TextStyle;
  /// Shadow style of labels: bold, middle-centre, ShadowColor.
  static inline engine::GUIStyle ShadowTextStyle;
  static inline engine::Color fontColor = engine::Color::white();
  static inline engine::Color shadowColor = engine::Color::black();
  /// Divisor that turns the shorter screen side into a font size.
  static inline float FontCoeff = 12.0f;
  /// Font asset name below "Fonts/"; empty = none.
  static inline std::string UserFontName;
  /// Font asset name below "Fonts/" used when the default language is Korean and no user font is
  /// set.
  static inline std::string KoreanFontName = "font";

  // --- Properties (each runs the static initialisation on first use) -------------------------
  static float defaultButtonSizeX();
  static float defaultButtonSizeY();
  static float bannerSizeX();
  static float bannerSizeY();
  static engine::Rect bannerRect();
  static engine::Rect FullScreen();
  static engine::Color FontColor();
  /// Stores the colour and rebuilds the styles.
  static void SetFontColor(const engine::Color& color);
  static engine::Color ShadowColor();
  /// Stores the colour and rebuilds the styles.
  static void SetShadowColor(const engine::Color& color);

  // --- Operations ---------------------------------------------------------------------------
  /// Lays out sizes and rectangles for the current screen, builds the styles, reloads the textures.
  static void Init();
  /// Same as Init.
  static void Reinit();
  /// Rebuilds the three text styles (font size = shorter screen side / FontCoeff).
  static void InitStyles();
  /// The "banner" text asset as a boolean (case and surrounding blanks ignored); false, with the
  /// error "Banner file not found", when it is missing or no boolean.
  static bool GetBannerFromFile();
  /// BundleID = the "bundle" text asset; left as it was (and an info line) when missing.
  static void SetBundleFromFile();
  /// Adds every texture of Images/Interface/UI to `textures` under its asset name, by name.
  static void LoadResources();
  /// Every texture whose name begins with `firstLetters` (case-sensitive), in table order.
  static std::vector<engine::TexturePtr> GetTextures(std::string_view firstLetters);
  /// The texture of exactly this name; throws std::out_of_range when there is none.
  static engine::TexturePtr GetTexture(std::string_view name);
  /// False on iOS, where applications do not quit themselves.
  static bool IsClosable();
  /// UseAccelerometer = stored "UseAccelerometer" (default 1) != 0.
  static void LoadControlsSettings();
  /// Where a label's shadow goes: shifted by ShadowShift of the screen width and height.
  static engine::Rect GetShadowRect(const engine::Rect& rect);

  // Drawing: only during a GUI pass.
  /// Shadow then text, in copies of the shared styles aligned to `anchor`.
  static void ShadowLabel(const engine::Rect& rect, const std::string& text,
                          engine::TextAnchor anchor);
  /// Shadow then text, in the shared styles.
  static void ShadowLabel(const engine::Rect& rect, const std::string& text);
  /// Shadow in `shadow_style`, then text in `style`.
  static void ShadowLabel(const engine::Rect& rect, const std::string& text,
                          const engine::GUIStyle& style, const engine::GUIStyle& shadow_style);
  /// Left part (1.5 units wide) left of `centerRect`, right part `rightWidth` wide right of it,
  /// the centre part and a shadowed label in it; true when the area from 1.5 units left to
  /// 1.5 units right of the centre part is clicked.
  static bool DrawPartedButton(const engine::Rect& centerRect, const engine::TexturePtr& leftPart,
                               const engine::TexturePtr& rightPart,
                               const engine::TexturePtr& centerPart, const std::string& text,
                               float rightWidth);
  /// True while the button is held by the mouse or any touch lies on it (edges included; touch
  /// heights converted with the height of FullScreen).
  static bool RepeatButton(const engine::Rect& rect, const engine::TexturePtr& texture);
  /// Texture button; true in the pass in which it is clicked. `onEnd` is ignored.
  static bool Button(const engine::Rect& rect, const engine::TexturePtr& texture,
                     bool onEnd = false);

  /// Runs the static initialisation if it has not run in this process (or since Reset).
  static void EnsureInitialized();
  /// Back to the state of a fresh process (the next use initialises again). For test fixtures.
  static void ResetStatics();
};
