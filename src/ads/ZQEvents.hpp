#pragma once
// The advertising and services plug-in's scene component. Once the configuration is read it
// takes over its scene object (renamed "ZQEvents", kept across scene loads), registers the
// native listeners and wires automatic interstitials and the auto-pause. Every frame it watches
// for a new scene, a change of the time scale and of the screen orientation and raises its
// static events, which reach the native side while automatic interstitials are on. The native
// side's answers arrive as messages to its object, one text each, and become the events of the
// facades Ad, Policy, Internet and Sharing.
//
// Under the start-up host it takes its switches from the hosted settings (the `cc...` statics),
// which the host fills every frame. Main thread only. The statics are per process;
// `ResetStatics()` puts them back for test fixtures.

#include <memory>
#include <string>
#include <vector>

#include "ads/AutoInterstitialScene.hpp"
#include "debugmenu/Menu.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/platform/Screen.hpp"
#include "logging/ZQLogger.hpp"

namespace ZQEvents {

class ZQEvents : public engine::Component {
 public:
  using AutoInterstitialScene = ::ZQEvents::AutoInterstitialScene;

  /// The host's start-up scene.
  static constexpr const char* CUSTOM_CODE_SCENE_NAME = "SceneCustomCode";
  /// Stored-preferences key of the day of the year of the last start popup.
  static constexpr const char* NAME_LAST_STARTUP_DAY = "LastStartupDay";
  /// A root object of this name keeps its scene from being announced as a new scene.
  static constexpr const char* NO_NEW_SCENE_EVENT = "NoNewSceneInterstitial";

  // --- Hosted settings, filled by the start-up host -------------------------------------------
  /// The plug-in runs under the host.
  static inline bool customCodeEnable = false;
  /// Scenes of the automatic interstitial; the host's own list object (compared by identity).
  static inline std::shared_ptr<AutoInterstitialScene::List> ccAutoInterstitialScenes;
  static inline bool ccDebugMode = false;
  static inline bool ccDebugMenu = false;
  static inline bool ccHandleController = false;
  static inline bool ccAutoInterstitial = false;
  static inline bool ccCrossAd = false;
  static inline bool ccAdAtStart = false;
  /// Opacity of the start screen, 0..1.
  static inline float ccStartScreenOpacity = 0.95f;
  static inline bool ccAutoPause = false;
  /// Seconds between interstitials.
  static inline int ccInterstitialDelay = 60;

  // --- Statics (one per process) --------------------------------------------------------------
  /// Prefix "ZQEvents: "; shared by the whole plug-in.
  static const ZQLogging::ZQLogger zqLogger;
  /// The loaded plug-in; set at load and never cleared.
  static inline engine::Ref<ZQEvents> Instance;
  /// Loading finished.
  static inline bool isInit = false;
  /// Name of the plug-in's object, where the native side sends its answers; empty until load.
  static inline std::string currentObjectName;
  /// Result of the last interstitial-listener registration.
  static inline bool ListenerReady = false;
  /// The start popup was handled today.
  static inline bool shown = false;
  /// The start-status sequence has run.
  static inline bool firstShow = false;
  /// An interstitial loaded during the start-status sequence.
  static inline bool adsLoaded = false;
  /// Payment types of builds for which the plug-in starts; "_ALL" admits every type.
  static inline std::vector<std::string> PERMISSION_PAYMENT{"_ALL"};

  // State of the start-status sequence (`SetStatusInside`).
  static inline std::vector<std::string> statuses;
  static inline int indexStatus = -1;
  static inline bool isProcessStatus = false;
  static inline bool fastChange = false;
  /// Seconds the whole sequence takes.
  static inline float ALL_TIME = 30;
  /// Seconds waited in the current step.
  static inline float acum = 0;
  /// Seconds of one wait step.
  static inline float deltaInterval = 0.5f;
  /// Ends the current wait early (an interstitial loaded).
  static inline bool TokenCancel = false;

  static inline engine::Event<> NewSceneEvent;
  static inline engine::Event<> PauseEvent;
  static inline engine::Event<> ResumeEvent;
  static inline engine::Event<> ApplicationInactiveEvent;
  static inline engine::Event<> OrientationChangeEvent;
  static inline engine::Event<> InterstitialLoadedEvent;
  static inline engine::Event<> InterstitialFailedEvent;
  static inline engine::Event<> EndShowStatus;
  /// Arguments: the status text and a speed factor.
  static inline engine::Event<const std::string&, float> ChangeStatus;
  static inline engine::Event<> EndInit;

  // --- Scene settings -------------------------------------------------------------------------
  /// Scenes that get the automatic new-scene interstitial; none = every scene qualifies.
  std::shared_ptr<AutoInterstitialScene::List> autoInterstitialScenes;
  bool DebugMode = false;
  bool DebugMenu = false;
  /// Carried setting; nothing acts on it.
  bool HandleController = false;
  /// Forward the scene events to the native side.
  bool AutoInterstitial = true;
  /// Carried setting; nothing acts on it.
  bool CrossAd = false;
  /// Carried setting; nothing acts on it.
  bool AdAtStart = true;
  /// Carried setting; nothing acts on it.
  float StartScreenOpacity = 0.95f;
  /// Carried setting (seconds); nothing acts on it and it is not sent.
  int InterstitialDelay = 60;
  /// Pause the game while an interstitial or inner in-app offer is on screen.
  bool AutoPause = false;

  // --- Instance state -------------------------------------------------------------------------
  /// Name of the last scene seen.
  std::string currentLevel;
  /// Scaled seconds since the last scene change.
  float time = 0;
  float currentTimescale = 1;
  /// The last orientation seen; 0 (unknown) at first, so the first frame counts as a change.
  engine::ScreenOrientation CurrentOrientation = static_cast<engine::ScreenOrientation>(0);

  void BindFields(engine::FieldBinder& binder) override;

  /// Loading proper, once the configuration is read (see the class comment).
  void LoadPlugin();

  /// Calls `callback` at once after loading, otherwise when `EndInit` is raised.
  static void isInitPlugin(std::function<void()> callback);
  /// Whether the game may show its start popup now (registers the interstitial listener).
  static bool isShowStartPopup();
  /// The result of the last interstitial-listener registration.
  static bool isShowExitPopup();
  static void OnApplicationInactive();
  void OnNewScene();
  void OnPauseEvent();
  void OnResumeEvent();

  // --- Entry points of the native side's messages (one text each) -----------------------------
  void onAdEvent(const std::string& events);
  void onPolicyHandler(const std::string& events);
  void onShareHandler(const std::string& resultJsonString);
  void onInternetConnection(const std::string& isConnection);
  void onCrossClicked();
  void AdDisabledMessageHandler(const std::string& message);
  void AdEnabledMessageHandler(const std::string& message);
  void onInterstitialLoaded();
  void onInterstitialFailed();
  static void onInterstitialFailedStatic();
  /// Re-announces the policy decisions the bridge reports, with the message's "type".
  void CheckStatusPolicy(const std::string& check);

  /// The start-status sequence (nothing in the game starts it): steps through `statuses` in
  /// about `ALL_TIME` seconds, faster once an interstitial has loaded.
  void SetStatusInside(std::vector<std::string> _statuses, bool isProcess);

  // --- Debug menu ------------------------------------------------------------------------------
  /// Makes the menu on first use (for the screen size of that moment), then draws it in this
  /// GUI pass.
  void DrawDebugMenu();
  /// Clears `DebugMenu` and shows the menu's root the next time it is drawn.
  void CloseDebugMenu();

  /// Back to the start of the process (test fixtures).
  static void ResetStatics();

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnGui() override;

 private:
  /// The plug-in's debug menu; none until first drawn.
  std::unique_ptr<Tallyo::Menu> newMenu;
  void CopyHostedSettings();
  void SwitchAutoInterstitial();
  void NewSceneCheck();
  void TimeScaleStep(float timeScale);
  void OnSceneLoaded();
  void InterstitialLoaded();
  void InterstitialFailed();
  void NextStatus();
  engine::Task WaitStatus(float seconds);
  void EndStatuses();
  void HandledLine(const std::string& line) const;
};

}  // namespace ZQEvents
