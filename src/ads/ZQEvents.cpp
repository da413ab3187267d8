/*
 * Runs the ad plug-in's central component: it starts up once the configuration is parsed, watches
 * each frame for scene, pause and orientation changes, and routes native messages to Ad, Policy,
 * Sharing and Internet. OnStart leads to LoadPlugin, which keeps one Instance and registers its
 * object name with NativeBridge; the handlers set up in OnCreate receive the answers. OnUpdate
 * raises events that the forwarding subscriptions pass on to the bridge. The start-status sequence
 * runs on its own path: SetStatusInside starts it, NextStatus and WaitStatus alternate until
 * EndStatuses, and InterstitialLoaded steers them through shared static flags.
 */
#include "ads/ZQEvents.hpp"

#include <ctime>
#include <random>

#include "ads/Ad.hpp"
#include "ads/Internet.hpp"
#include "ads/NativeBridge.hpp"
#include "ads/NativeMessages.hpp"
#include "ads/PauseController.hpp"
#include "ads/Policy.hpp"
#include "ads/Sharing.hpp"
#include "config/ZQParseJsonConfig.hpp"
#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/platform/Text.hpp"
#include "util/ZQNetwork.hpp"

namespace ZQEvents {

using ZQConfigsParser::ZQParseJsonConfig;

namespace {

// The five forwarding subscriptions of automatic interstitials, so switching never doubles them.
std::vector<std::pair<engine::Event<>*, engine::Event<>::Token>>& ForwardingTokens() {
  static std::vector<std::pair<engine::Event<>*, engine::Event<>::Token>> tokens;
  return tokens;
}

void UnsubscribeForwarding() {
  for (auto [event, token] : ForwardingTokens()) event->Unsubscribe(token);
  ForwardingTokens().clear();
}

void SubscribeForwarding() {
  // Dropping the old tokens first keeps one subscription per event when LoadPlugin runs this after
  // CopyHostedSettings has already switched forwarding on.
  UnsubscribeForwarding();
  const std::pair<engine::Event<>*, void (*)()> forwards[] = {
      {&ZQEvents::NewSceneEvent, &NativeBridge::NewSceneEvent},
      {&ZQEvents::PauseEvent, &NativeBridge::PauseSceneEvent},
      {&ZQEvents::ResumeEvent, &NativeBridge::ResumeSceneEvent},
      {&ZQEvents::ApplicationInactiveEvent, &NativeBridge::ApplicationInactiveEvent},
      {&ZQEvents::OrientationChangeEvent, &NativeBridge::OrientationChangeEvent},
  };
  for (auto [event, forward] : forwards) {
    ForwardingTokens().emplace_back(event, event->Subscribe(forward));
  }
}

int DayOfYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_yday counts from 0, so January 1 gives 1 and the last day of a leap year 366, in local
  // time.
  return local.tm_yday + 1;
}

}  // namespace

const ZQLogging::ZQLogger ZQEvents::zqLogger(std::string("ZQEvents: "));

void ZQEvents::BindFields(engine::FieldBinder& b) {
  b.Field("DebugMode", DebugMode);
  b.Field("DebugMenu", DebugMenu);
  b.Field("HandleController", HandleController);
  b.Field("AutoInterstitial", AutoInterstitial);
  b.Field("CrossAd", CrossAd);
  b.Field("AdAtStart", AdAtStart);
  b.Field("StartScreenOpacity", StartScreenOpacity);
  b.Field("InterstitialDelay", InterstitialDelay);
  b.Field("AutoPause", AutoPause);
}

// --- Creation and loading ----------------------------------------------------------------------

void ZQEvents::OnCreate() {
  const auto message = [this](const char* name, void (ZQEvents::*entry)(const std::string&)) {
    RegisterMessage(name, [this, entry](const std::string& text) { (this->*entry)(text); });
  };
  const auto signal = [this](const char* name, void (ZQEvents::*entry)()) {
    RegisterMessage(name, [this, entry](const std::string&) { (this->*entry)(); });
  };
  message("onAdEvent", &ZQEvents::onAdEvent);
  message("onPolicyHandler", &ZQEvents::onPolicyHandler);
  message("onShareHandler", &ZQEvents::onShareHandler);
  message("onInternetConnection", &ZQEvents::onInternetConnection);
  message("AdDisabledMessageHandler", &ZQEvents::AdDisabledMessageHandler);
  message("AdEnabledMessageHandler", &ZQEvents::AdEnabledMessageHandler);
  message("CheckStatusPolicy", &ZQEvents::CheckStatusPolicy);
  signal("onCrossClicked", &ZQEvents::onCrossClicked);
  signal("onInterstitialLoaded", &ZQEvents::onInterstitialLoaded);
  signal("onInterstitialFailed", &ZQEvents::onInterstitialFailed);
  // The component's own scene-loaded callback.
  engine::Scenes::sceneLoaded().Subscribe(
      [self = engine::Ref<ZQEvents>(this)](const engine::SceneInfo&, engine::LoadSceneMode) {
        if (self) self->OnSceneLoaded();
      });
}

void ZQEvents::OnStart() {
  // LoadPlugin needs the payment value from the build parameters, so it waits for the end of
  // parsing; a parser is created when there is none yet.
  if (!ZQParseJsonConfig::instance) {
    engine::SceneObject::Create("ZQConfigsParser")->AddComponent<ZQParseJsonConfig>();
  }
  ZQParseJsonConfig::isParseEnd([self = engine::Ref<ZQEvents>(this)] {
    if (self) self->LoadPlugin();
  });
}

void ZQEvents::LoadPlugin() {
  const auto buildParams = ZQParseJsonConfig::GetZQBuildParams();
  const std::string payment = buildParams ? buildParams->payment : std::string();
  bool qualifies = false;
  for (const auto& permitted : PERMISSION_PAYMENT) {
    // An "_ALL" entry admits any payment, including the empty one used when there are no build
    // parameters; otherwise the text must match an entry exactly.
    if (permitted == payment || permitted == "_ALL") qualifies = true;
  }
  // The whole scene object goes, not just the component: a second copy must not replace the
  // running Instance, and a build whose payment is not listed gets no plug-in.
  if (Instance || !qualifies) {
    engine::Destroy(&sceneObject());
    return;
  }
  Instance = engine::Ref<ZQEvents>(this);
  engine::DontDestroyOnLoad(&sceneObject());
  // The name is set before it is stored, because currentObjectName is what EnableCross and
  // AddAdListener are given below.
  sceneObject().SetName("ZQEvents");
  currentObjectName = sceneObject().name();

  if (customCodeEnable) CopyHostedSettings();
  if (AutoInterstitial) {
    SubscribeForwarding();
    autoInterstitialScenes = AutoInterstitialScene::UpdateList(autoInterstitialScenes, false);
  }
  if (AutoPause) {
    engine::Scenes::sceneLoaded().Subscribe(
        [self = engine::Ref<ZQEvents>(this)](const engine::SceneInfo&, engine::LoadSceneMode) {
          if (self && PauseController::needToPause) {
            self->StartTask(PauseController::SetPauseIfNecessery());
          }
        });
    PauseController::Init();
  }
  InterstitialLoadedEvent.Subscribe(this, &ZQEvents::InterstitialLoaded);
  InterstitialFailedEvent.Subscribe(this, &ZQEvents::InterstitialFailed);
  NativeBridge::SetDebugMode(DebugMode);
  if (Ad::enableCrossRequired) NativeBridge::EnableCross(currentObjectName);
  for (const char* type : {"banner", "interstitial", "video", "rewardedVideo", "innerInApp",
                           "sharing", "internet", "policy"}) {
    NativeBridge::AddAdListener(currentObjectName, type);
  }
  // Set before EndInit is raised, so a subscriber that calls isInitPlugin from within it gets its
  // callback at once.
  isInit = true;
  EndInit.Invoke();
}

void ZQEvents::CopyHostedSettings() {
  DebugMode = ccDebugMode;
  DebugMenu = ccDebugMenu;
  HandleController = ccHandleController;
  CrossAd = ccCrossAd;
  AdAtStart = ccAdAtStart;
  StartScreenOpacity = ccStartScreenOpacity;
  InterstitialDelay = ccInterstitialDelay;
  // OnUpdate calls this every frame while custom code is enabled, so the forwarding is rebuilt
  // only when the value really changes. AutoInterstitial is written first because
  // SwitchAutoInterstitial reads it.
  if (ccAutoInterstitial != AutoInterstitial) {
    AutoInterstitial = ccAutoInterstitial;
    SwitchAutoInterstitial();
  }
  if (ccAutoInterstitialScenes != autoInterstitialScenes) {
    autoInterstitialScenes = ccAutoInterstitialScenes;
  }
  AutoPause = ccAutoPause;
}

void ZQEvents::SwitchAutoInterstitial() {
  UnsubscribeForwarding();
  if (AutoInterstitial) SubscribeForwarding();
}

// --- Per frame ---------------------------------------------------------------------------------

void ZQEvents::OnUpdate() {
  if (customCodeEnable) {
    CopyHostedSettings();
    if (DebugMode && !NativeBridge::GetDebugMode()) NativeBridge::SetDebugMode(true);
  }
  // time adds up frame times until it reaches the level clock, and is ahead once that clock starts
  // again: with time at 12 and timeSinceLevelLoad at 0.02, the check runs. NewSceneCheck puts time
  // back to 0 only for a different scene name.
  if (time >= engine::Time::timeSinceLevelLoad()) {
    NewSceneCheck();
  } else {
    time += engine::Time::deltaTime();
  }
  const float timeScale = engine::Time::timeScale();
  if (timeScale != currentTimescale) TimeScaleStep(timeScale);
  const auto orientation = engine::Screen::orientation();
  if (orientation != CurrentOrientation) {
    CurrentOrientation = orientation;
    OrientationChangeEvent.Invoke();
  }
}

void ZQEvents::NewSceneCheck() {
  const std::string scene = engine::Scenes::GetActiveScene().name;
  if (scene == currentLevel) return;
  // For the first scene seen here currentLevel is still empty, so nothing is announced; nor is a
  // scene entered from CUSTOM_CODE_SCENE_NAME.
  bool announce = currentLevel != CUSTOM_CODE_SCENE_NAME && !currentLevel.empty();
  for (const auto* root : engine::Scenes::GetRootObjects()) {
    if (root->name() == NO_NEW_SCENE_EVENT) announce = false;
  }
  // With a list, only a scene listed without skip is announced; without one, each scene that
  // passed the tests above stays eligible. The list cannot bring back a scene muted by a
  // NO_NEW_SCENE_EVENT root object.
  if (announce && autoInterstitialScenes) {
    announce = false;
    for (const auto& entry : *autoInterstitialScenes) {
      if (entry.name == scene && !entry.skip) announce = true;
    }
  }
  // Both are updated even when nothing is announced; otherwise the next check would treat the same
  // scene as new again.
  time = 0;
  currentLevel = scene;
  if (announce && NewSceneEvent.HasSubscribers() && AutoInterstitial &&
      !Ad::disablingAdsIsInProgress) {
    NewSceneEvent.Invoke();
  }
}

void ZQEvents::TimeScaleStep(float timeScale) {
  // Only crossings of 0 raise events: 1 to 0 pauses, 0 to 0.5 resumes, 1 to 2 is just recorded.
  if (timeScale != 0) {
    // Kept because currentTimescale is overwritten before ResumeEvent, so its subscribers see the
    // new scale; PauseEvent below is raised while the old one still stands.
    const float previous = currentTimescale;
    currentTimescale = timeScale;
    if (previous == 0) ResumeEvent.Invoke();
  } else {
    PauseEvent.Invoke();
    currentTimescale = 0;
  }
}

void ZQEvents::OnSceneLoaded() {
  if (AutoPause && PauseController::needToPause) StartTask(PauseController::SetPauseIfNecessery());
}

// --- Public operations -------------------------------------------------------------------------

void ZQEvents::isInitPlugin(std::function<void()> callback) {
  if (isInit) {
    callback();
  } else {
    EndInit.Subscribe(std::move(callback));
  }
}

bool ZQEvents::isShowStartPopup() {
  if (!Instance) return false;
  try {
    if (firstShow) return false;
    // The listener is set even on calls that then return false, and isShowExitPopup answers from
    // the same ListenerReady.
    ListenerReady = NativeBridge::SetInterstitialListener(currentObjectName);
    if (shown || !ZQUtils::ZQNetwork::IsConnected() || !ListenerReady) return false;
    // The -1 default equals no day number, so with nothing stored the answer is true. If today's
    // number is stored, shown is set and later calls stop at the test above.
    if (engine::Prefs::GetInt(NAME_LAST_STARTUP_DAY, -1) != DayOfYear()) return true;
    shown = true;
    return false;
  } catch (const std::exception& e) {
    zqLogger.Log(std::string("isShowStartPopup Error. Message: ") + e.what());
    return false;
  }
}

bool ZQEvents::isShowExitPopup() { return ListenerReady; }

void ZQEvents::OnApplicationInactive() { ApplicationInactiveEvent.Invoke(); }
void ZQEvents::OnNewScene() { NewSceneEvent.Invoke(); }
void ZQEvents::OnPauseEvent() { PauseEvent.Invoke(); }
void ZQEvents::OnResumeEvent() { ResumeEvent.Invoke(); }

// --- Native messages ---------------------------------------------------------------------------

void ZQEvents::HandledLine(const std::string& line) const {
  if (DebugMode) zqLogger.Log(line);
}

void ZQEvents::onAdEvent(const std::string& events) {
  const AdMessage message = NativeMessages::ParseAdEvent(events);
  if (!message.decoded) {
    zqLogger.Log("Error Parse Event. json : " + events);
    Ad::OnAdUnknownEvent();
    return;
  }
  // An event name not known for its channel goes to that channel's OnUnknownEvent, an unknown
  // channel to Ad::OnAdUnknownEvent. The HandledLine texts are written only in DebugMode.
  const std::string& kind = message.event;
  switch (message.channel) {
    case AdMessage::Channel::Interstitial:
      if (kind == "ready") {
        Ad::Interstitial::OnReadyEvent();
        HandledLine("Interstitial ready event handled");
      } else if (kind == "commercialReady") {
        Ad::Interstitial::OnCommercialReady();
        HandledLine("Interstitial commercial ready event handled");
      } else if (kind == "imp") {
        Ad::Interstitial::OnImpressionEvent();
        HandledLine("Interstitial impression event handled");
      } else if (kind == "closed") {
        Ad::Interstitial::OnClosedEvent();
        HandledLine("Interstitial closed event handled");
      } else {
        Ad::Interstitial::OnUnknownEvent();
      }
      break;
    case AdMessage::Channel::RewardedVideo:
      if (kind == "ready") {
        Ad::RewardedVideo::OnReadyEvent();
        HandledLine("Rewarded video ready event handled");
      } else if (kind == "imp") {
        Ad::RewardedVideo::OnImpressionEvent();
        HandledLine("Rewarded video impression event handled");
      } else if (kind == "success") {
        // A bad reward is logged even without DebugMode, but the success is still raised, with
        // reward 0.
        if (message.rewardError) {
          zqLogger.LogError("Error Parse Event. json : " + events + "\n" + *message.rewardError);
        }
        Ad::RewardedVideo::OnSuccessEvent(message.reward);
        HandledLine("Rewarded video success event handled with value: " +
                    std::to_string(message.reward));
      } else if (kind == "closed") {
        Ad::RewardedVideo::OnClosedEvent();
        HandledLine("Rewarded video closed event handled");
      } else {
        Ad::RewardedVideo::OnUnknownEvent();
      }
      break;
    case AdMessage::Channel::InnerInApp:
      if (kind == "imp") {
        Ad::InnerInApp::OnImpressionEvent();
        HandledLine("Inner InApp impression event handled");
      } else if (kind == "closed") {
        Ad::InnerInApp::OnClosedEvent();
        HandledLine("Inner InApp closed event handled");
      } else if (kind == "success") {
        Ad::InnerInApp::OnSuccessEvent();
        HandledLine("Inner InApp success event handled");
      } else if (kind == "failed") {
        Ad::InnerInApp::OnFailedEvent();
        HandledLine("Inner InApp failed event handled");
      } else {
        Ad::InnerInApp::OnUnknownEvent();
      }
      break;
    case AdMessage::Channel::Unknown:
      Ad::OnAdUnknownEvent();
      break;
  }
}

void ZQEvents::onPolicyHandler(const std::string& events) {
  const auto message = NativeMessages::ParsePolicyEvent(events);
  if (!message) {
    zqLogger.Log("Error Parse Event. json: " + events);
    return;
  }
  const std::string& kind = message->event;
  const std::string& type = message->type;
  if (kind == "ready") {
    Policy::OnReadyEvent();
    HandledLine("Policy ready event handled");
  } else if (kind == "shown") {
    Policy::OnShownEvent();
    HandledLine("Policy shown event handled");
  } else if (kind == "error") {
    Policy::OnErrorEvent(type);
    HandledLine("Policy error event handled: " + type);
  } else if (kind == "accepted") {
    Policy::OnAcceptedEvent(type);
    HandledLine("Policy accepted event handled: " + type);
  } else if (kind == "revoked") {
    Policy::OnRevokedEvent(type);
    HandledLine("Policy revoked event handled: " + type);
  }
}

void ZQEvents::onShareHandler(const std::string& resultJsonString) {
  const auto result = NativeMessages::MemberTextForm(resultJsonString, "result");
  if (!result) {
    zqLogger.LogWarning("Error Parse Share Result. json: " + resultJsonString);
    return;
  }
  // MemberTextForm keeps a string's quotes, hence the escaped ones here. A missing result reads
  // null, matches no branch and raises nothing.
  if (*result == "\"complete\"") {
    Sharing::OnCompletedEvent();
  } else if (*result == "\"canceled\"") {
    Sharing::OnCaneledEvent();
  } else if (*result == "\"error\"") {
    // The dereference holds because the same text has just parsed; without an errorText member the
    // subscribers get the text null.
    Sharing::OnErrorEvent(*NativeMessages::MemberTextForm(resultJsonString, "errorText"));
  }
}

void ZQEvents::onInternetConnection(const std::string& isConnection) {
  // The match is exact: "True" or an empty text counts as not established, unlike the two ad
  // handlers below, which ignore case.
  if (isConnection == "true") {
    Internet::OnSucceededEvent();
  } else {
    Internet::OnNotEstablishedEvent();
  }
}

void ZQEvents::onCrossClicked() { Ad::OnCrossClicked(); }

void ZQEvents::AdDisabledMessageHandler(const std::string& message) {
  Ad::OnFinishDisableAd(engine::ToLower(message) == "success");
  HandledLine("Disable Ads event handled with message: " + message);
}

void ZQEvents::AdEnabledMessageHandler(const std::string& message) {
  Ad::OnFinishEnableAd(engine::ToLower(message) == "success");
  HandledLine("Enable Ads event handled with message: " + message);
}

void ZQEvents::onInterstitialLoaded() { InterstitialLoadedEvent.Invoke(); }
void ZQEvents::onInterstitialFailed() { InterstitialFailedEvent.Invoke(); }

void ZQEvents::onInterstitialFailedStatic() {
  if (Instance) Instance->onInterstitialFailed();
}

void ZQEvents::CheckStatusPolicy(const std::string& check) {
  const auto typeForm = NativeMessages::MemberTextForm(check, "type");
  if (!typeForm) {
    zqLogger.LogWarning("Error Parse Policy Check. json: " + check);
    return;
  }
  const std::string& type = *typeForm;
  // The three tests are independent, so one check can raise Accepted twice and Revoked once, all
  // with the same type text.
  if (NativeBridge::IsBasePolicyAccepted()) Policy::OnAcceptedEvent(type);
  if (NativeBridge::IsRegisterPolicyRevoked()) Policy::OnRevokedEvent(type);
  if (NativeBridge::IsRegisterPolicyAccepted()) Policy::OnAcceptedEvent(type);
}

void ZQEvents::InterstitialLoaded() {
  zqLogger.Log("interstitialLoadedEvent");
  adsLoaded = true;
  // Cuts the current WaitStatus short at its next step, after which NextStatus acts on adsLoaded.
  TokenCancel = true;
}

void ZQEvents::InterstitialFailed() {}

// --- Start-status sequence ---------------------------------------------------------------------

void ZQEvents::SetStatusInside(std::vector<std::string> _statuses, bool isProcess) {
  statuses = std::move(_statuses);
  isProcessStatus = isProcess;
  indexStatus = -1;
  adsLoaded = false;
  NextStatus();
}

void ZQEvents::NextStatus() {
  if (adsLoaded) {
    // With an ad loaded, a process run goes through the remaining statuses at the fast rate;
    // otherwise the index jumps past the list, so the test below ends the sequence.
    if (isProcessStatus) {
      fastChange = true;
    } else {
      indexStatus = static_cast<int>(statuses.size());
    }
  }
  ++indexStatus;
  // An empty list ends here too, so the division by its size below is not reached.
  if (indexStatus >= static_cast<int>(statuses.size())) {
    EndStatuses();
    return;
  }
  static std::mt19937 random{std::random_device{}()};
  // With ALL_TIME 30 and 5 statuses, a is 6; a normal wait lies between 3 and 6 seconds, a fast
  // one is 2 or 3. The factor sent with ChangeStatus grows as the wait shrinks: 4.5 / 6 gives
  // 0.75, 4.5 / 2 gives 2.25.
  const float a = ALL_TIME / static_cast<float>(statuses.size());
  const float wait = fastChange
                         ? static_cast<float>(std::uniform_int_distribution<int>(2, 3)(random))
                         : std::uniform_real_distribution<float>(a * 0.5f, a)(random);
  if (indexStatus != 0) ChangeStatus.Invoke(statuses[indexStatus], 0.75f * a / wait);
  StartTask(WaitStatus(wait));
}

engine::Task ZQEvents::WaitStatus(float seconds) {
  // Waiting in steps lets a cancel take effect after the current step. With steps of 0.5, a wait
  // of 3.2 seconds ends at 3.5.
  while (acum < seconds && !TokenCancel) {
    co_await engine::WaitForSeconds(deltaInterval);
    acum += deltaInterval;
  }
  // acum and TokenCancel are shared statics, so they are cleared before NextStatus starts the next
  // wait, and only one wait may run at a time.
  acum = 0;
  TokenCancel = false;
  NextStatus();
}

void ZQEvents::EndStatuses() {
  InterstitialLoadedEvent.Unsubscribe(this, &ZQEvents::InterstitialLoaded);
  InterstitialFailedEvent.Unsubscribe(this, &ZQEvents::InterstitialFailed);
  NativeBridge::RemoveInterstitialListener();
  EndShowStatus.Invoke();
  // The day is stored only when an interstitial was loaded; without one, a later start on the same
  // day can offer the popup again.
  if (adsLoaded) {
    engine::Prefs::SetInt(NAME_LAST_STARTUP_DAY, DayOfYear());
    (void)engine::Prefs::Save();  // a failed save has logged and keeps the day for the next one
    shown = true;
  }
  // Set in either case: isShowStartPopup returns false from here on, until ResetStatics.
  firstShow = true;
}

// --- Test fixtures -----------------------------------------------------------------------------

void ZQEvents::ResetStatics() {
  customCodeEnable = false;
  ccAutoInterstitialScenes.reset();
  ccDebugMode = false;
  ccDebugMenu = false;
  ccHandleController = false;
  ccAutoInterstitial = false;
  ccCrossAd = false;
  ccAdAtStart = false;
  ccStartScreenOpacity = 0.95f;
  ccAutoPause = false;
  ccInterstitialDelay = 60;
  Instance = {};
  isInit = false;
  currentObjectName.clear();
  ListenerReady = false;
  shown = false;
  firstShow = false;
  adsLoaded = false;
  PERMISSION_PAYMENT = {"_ALL"};
  statuses.clear();
  indexStatus = -1;
  isProcessStatus = false;
  fastChange = false;
  ALL_TIME = 30;
  acum = 0;
  deltaInterval = 0.5f;
  TokenCancel = false;
  // The tokens are dropped without unsubscribing, since the events themselves are cleared next; a
  // token kept here would refer to a subscription that is gone.
  ForwardingTokens().clear();
  for (auto* event : {&NewSceneEvent, &PauseEvent, &ResumeEvent, &ApplicationInactiveEvent,
                      &OrientationChangeEvent, &InterstitialLoadedEvent, &InterstitialFailedEvent,
                      &EndShowStatus, &EndInit}) {
    event->Clear();
  }
  ChangeStatus.Clear();
}

}  // namespace ZQEvents
