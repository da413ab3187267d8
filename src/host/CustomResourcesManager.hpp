#pragma once
// The start-up host: the first component of the system to run. It starts the configuration
// loader, waits for both configuration files, applies the project's settings to its own, creates
// the enabled plug-ins named by the marker assets of Resources/CustomCode (the log console
// always last), copies its settings into the plug-ins' hosted settings every frame, loads the
// first game scene (build index 1, only from the start-up scene) and announces the end of
// start-up through `EndInit` and `isInit`.
//
// Lives on an object of the first scene and survives scene loads; a second host destroys its
// own object. The statics are per process; `ResetStatics()` puts them back for test fixtures.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AutoInterstitialScene.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/gui/GUIStyle.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Rect.hpp"
#include "host/DebugMenuState.hpp"
#include "logging/ZQLogger.hpp"

namespace CustomCode {

class CustomResourcesManager : public engine::Component {
 public:
  /// Resources folder of the plug-in marker assets.
  static constexpr std::string_view CUSTOM_ITEM_PATH = "CustomCode";

  // --- Scene settings (the defaults are the constructor's) ------------------------------------
  /// Name of the start-up scene; only from this scene is the first game scene loaded.
  std::string customCodeSceneName = "SceneCustomCode";
  /// Load the first game scene at the end of start-up.
  bool shouldLoadNextScene = true;
  /// Draw the host debug menu; overwritten from the project's custom_code_debug.
  bool debugMenu = false;
  /// Scene the asset-bundle loader opens after the package is loaded.
  std::string assetBundlesNextSceneName;
  bool tallyoDebugMode = false;
  bool zqEventsAutoInterstitial = true;
  /// Scenes that get an automatic interstitial; null until set (compared by identity).
  std::shared_ptr<ZQEvents::AutoInterstitialScene::List> zqEventsAutoInterstitialScenes;
  bool zqEventsCrossAd = false;
  bool zqEventsAdAtStart = true;
  /// Opacity of the ads plug-in's start screen, 0..1.
  float zqEventsStartScreenOpacity = 0.95f;
  bool zqEventsDebugMode = false;
  bool zqEventsAutoPause = false;
  /// Carried for the scene; nothing forwards it, so the ads plug-in keeps its own delay.
  int zqEventsInterstitialDelay = 60;
  bool enableLogConsole = false;
  /// Console font size, pixels.
  int consoleFontSize = 25;
  /// Key code that shows and hides the console (96, the back-quote key).
  int consoleToggleKey = 96;
  /// Squared device acceleration above which a shake toggles the console.
  float consoleShakeAcceleration = 5;
  /// Carried for the scene; nothing reads them.
  bool useTimestamp = false;
  bool consoleRepaint = false;
  engine::Color consoleTextColor = engine::Color(1, 1, 1, 1);
  bool cqsCustomMode = false;
  bool enableAssetBundles = false;
  bool enableTallyo = true;
  bool enableZQEvents = true;
  bool enableZQLogger = true;
  bool enableCustomQualitySetup = true;

  // --- Statics (one per process) --------------------------------------------------------------
  /// The one live host.
  static inline engine::Ref<CustomResourcesManager> Instance;
  /// Start-up finished (StartApp ran).
  static inline bool isInit = false;
  /// The final start has been scheduled once.
  static inline bool isLoadScript = false;
  /// LoadPlugin is running (guard against re-entry).
  static inline bool isLoading = false;
  /// Raised once at the end of start-up; subscribers stay registered.
  static inline engine::Event<> EndInit;
  /// Prefix "CustomResourceManager: ".
  static ZQLogging::ZQLogger zqLogger;

  CustomResourcesManager();

  void BindFields(engine::FieldBinder& binder) override;

  /// Runs on the host's creation: starts the loader and waits for the configuration.
  void Init();
  /// Called by the loader when both configuration files are read.
  void LoadPlugin();
  /// Copies the host settings into the plug-ins' hosted settings (each only when it differs).
  void ThrowParameters();
  /// Lists the marker assets of CUSTOM_ITEM_PATH in the loader's order, the console moved last.
  void LoadClassesByResources();
  /// Creates the enabled plug-ins named in `classes` and logs the start-up list.
  void MakeItems();
  /// Ends start-up: the first game scene, then `EndInit`, then `isInit`.
  void StartApp();
  /// Loads build index 1 when the active scene is the start-up scene.
  void LoadNextScene();

  /// Calls `callback` at once after start-up, otherwise when `EndInit` fires.
  static void isInitPlugin(std::function<void()> callback);
  /// Forwards to the ads plug-in's application-inactive event.
  static void OnApplicationInactive();

  // --- Debug menu shell (drawn while `debugMenu` is on) ---------------------------------------
  /// The "Exit" button in the bottom-right cell of the root box as last computed.
  void DrawExitButton();
  /// Leaves a plug-in's menu (closing it) for the root.
  void ExitToMainMenu();
  /// Which menu the shell shows; kept while the menu is hidden.
  DebugMenuState menuState() const { return debugMenuState; }

  /// The plug-ins to create, in creation order (after LoadClassesByResources).
  const std::vector<std::string>& classes() const { return classes_; }

  /// Back to the start of the process (test fixtures).
  static void ResetStatics();

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnGui() override;

 private:
  engine::Task StartAppLater();
  void DrawDebugMenu();

  std::string pluginsNames;
  std::vector<std::string> classes_;

  DebugMenuState debugMenuState = DebugMenuState::Main;
  /// The skin's button look with the hover background as its normal one; made on first use.
  std::optional<engine::GUIStyle> selectedButtonStyle;
  /// The root box, recomputed in every pass of the root menu.
  engine::Rect MenuRect;
  int gridX = 3;
  int gridY = 6;
  /// Cell width and height, pixels.
  int dx = 0;
  int dy = 0;
  /// Button drawn in the selected style: 0 analytics, 1 ads, 100 Exit, -1 none.
  int btnIdx = -1;
};

}  // namespace CustomCode
