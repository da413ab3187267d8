/*
 * Brings the plug-ins up in a fixed order and then keeps their static settings equal to the
 * host's. Init claims Instance, creates the configuration loader and registers LoadPlugin for the
 * end of parsing. LoadPlugin lays the project's values over the scene's, creates the plug-ins that
 * have both a marker asset and an enable flag, and ends in StartApp, directly or after a short
 * delay. From creation on, ThrowParameters pushes settings one way, from host to plug-ins, so a
 * setting has to be changed here to last. Code that must wait for the end of start-up registers
 * through isInitPlugin.
 */
#include "host/CustomResourcesManager.hpp"

#include <algorithm>
#include <cctype>
#include <exception>
#include <nlohmann/json.hpp>
#include <utility>

#include "ads/ZQEvents.hpp"
#include "analytics/EventManager.hpp"
#include "config/ZQBuildParamsInside.hpp"
#include "config/ZQParseJsonConfig.hpp"
#include "config/ZQProjectInfoInside.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/platform/Guarded.hpp"
#include "engine/platform/Text.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "host/CustomQualitySetup.hpp"
#include "host/CustomResourcesManagerAssetBundles.hpp"
#include "logging/ZQLoggerConsole.hpp"

namespace CustomCode {

ZQLogging::ZQLogger CustomResourcesManager::zqLogger("CustomResourceManager: ");

namespace {

using ZQConfigsParser::ZQBuildParamsInside;
using ZQConfigsParser::ZQParseJsonConfig;
using ZQConfigsParser::ZQProjectInfoInside;
using Console = ZQLogging::ZQLoggerConsole;
using Ads = ZQEvents::ZQEvents;

// The host's public boolean settings by name, in declaration order: the debug-mode switch of
// the project file picks one of them by name.
struct BoolSetting {
  std::string_view name;
  // A pointer to member, so a setting found by name can be written on whichever host is live.
  bool CustomResourcesManager::*field;
};
// The order matters: LoadPlugin takes the first name that contains the text it looks for. An empty
// plug-in name searches for "debugmode" and so picks tallyoDebugMode, the first match in the
// table.
constexpr BoolSetting kBoolSettings[] = {
    {"shouldLoadNextScene", &CustomResourcesManager::shouldLoadNextScene},
    {"debugMenu", &CustomResourcesManager::debugMenu},
    {"tallyoDebugMode", &CustomResourcesManager::tallyoDebugMode},
    {"zqEventsAutoInterstitial", &CustomResourcesManager::zqEventsAutoInterstitial},
    {"zqEventsCrossAd", &CustomResourcesManager::zqEventsCrossAd},
    {"zqEventsAdAtStart", &CustomResourcesManager::zqEventsAdAtStart},
    {"zqEventsDebugMode", &CustomResourcesManager::zqEventsDebugMode},
    {"zqEventsAutoPause", &CustomResourcesManager::zqEventsAutoPause},
    {"enableLogConsole", &CustomResourcesManager::enableLogConsole},
    {"useTimestamp", &CustomResourcesManager::useTimestamp},
    {"consoleRepaint", &CustomResourcesManager::consoleRepaint},
    {"cqsCustomMode", &CustomResourcesManager::cqsCustomMode},
    {"enableAssetBundles", &CustomResourcesManager::enableAssetBundles},
    {"enableTallyo", &CustomResourcesManager::enableTallyo},
    {"enableZQEvents", &CustomResourcesManager::enableZQEvents},
    {"enableZQLogger", &CustomResourcesManager::enableZQLogger},
    {"enableCustomQualitySetup", &CustomResourcesManager::enableCustomQualitySetup},
};

// Case-insensitive "True"/"False"; nothing for any other text.
std::optional<bool> ParseBoolText(std::string_view text) {
  auto lower = engine::ToLower(text);
  // The platform's boolean parse ignores surrounding white space.
  const auto first = lower.find_first_not_of(" \t\r\n");
  const auto last = lower.find_last_not_of(" \t\r\n");
  // For " True " first is 1 and last is 4, which leaves "true". Blank text has no first character
  // to keep; it becomes empty here, because substr would throw on npos, and ends as no value.
  lower = first == std::string::npos ? std::string() : lower.substr(first, last - first + 1);
  if (lower == "true") return true;
  if (lower == "false") return false;
  return std::nullopt;
}

// The value is cast to the target's type before the comparison, so the test and the assignment see
// the same value.
template <class T, class U>
void CopyIfDiffers(T& target, const U& value) {
  if (target != static_cast<T>(value)) target = static_cast<T>(value);
}

}  // namespace

CustomResourcesManager::CustomResourcesManager() = default;

void CustomResourcesManager::BindFields(engine::FieldBinder& b) {
  b.Field("customCodeSceneName", customCodeSceneName);
  b.Field("shouldLoadNextScene", shouldLoadNextScene);
  b.Field("debugMenu", debugMenu);
  b.Field("assetBundlesNextSceneName", assetBundlesNextSceneName);
  b.Field("tallyoDebugMode", tallyoDebugMode);
  b.Field("zqEventsAutoInterstitial", zqEventsAutoInterstitial);
  // [{"name": "Level1", "skip": false}, ...]; null leaves the list unset.
  b.Custom("zqEventsAutoInterstitialScenes",
           [this](const nlohmann::json& json, std::string& error) {
             // Null and an empty array differ: null drops the list, while [] stores a list without
             // entries.
             if (json.is_null()) {
               zqEventsAutoInterstitialScenes.reset();
               return true;
             }
             if (!json.is_array()) {
               error = "expected an array of {\"name\": text, \"skip\": bool}";
               return false;
             }
             // Built aside and stored at the end, so a bad entry leaves the current list in place.
             auto list = std::make_shared<ZQEvents::AutoInterstitialScene::List>();
             for (const auto& entry : json) {
               // The name is required and must be text; skip may be left out and then counts as
               // false. Other keys are ignored.
               if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
                   (entry.contains("skip") && !entry["skip"].is_boolean())) {
                 error = "expected an array of {\"name\": text, \"skip\": bool}";
                 return false;
               }
               list->emplace_back(entry["name"].get<std::string>(), entry.value("skip", false));
             }
             zqEventsAutoInterstitialScenes = std::move(list);
             return true;
           });
  b.Field("zqEventsCrossAd", zqEventsCrossAd);
  b.Field("zqEventsAdAtStart", zqEventsAdAtStart);
  b.Field("zqEventsStartScreenOpacity", zqEventsStartScreenOpacity);
  b.Field("zqEventsDebugMode", zqEventsDebugMode);
  b.Field("zqEventsAutoPause", zqEventsAutoPause);
  b.Field("zqEventsInterstitialDelay", zqEventsInterstitialDelay);
  b.Field("enableLogConsole", enableLogConsole);
  b.Field("consoleFontSize", consoleFontSize);
  b.Field("consoleToggleKey", consoleToggleKey);
  b.Field("consoleShakeAcceleration", consoleShakeAcceleration);
  b.Field("useTimestamp", useTimestamp);
  b.Field("consoleRepaint", consoleRepaint);
  b.Field("consoleTextColor", consoleTextColor);
  b.Field("cqsCustomMode", cqsCustomMode);
  b.Field("enableAssetBundles", enableAssetBundles);
  b.Field("enableTallyo", enableTallyo);
  b.Field("enableZQEvents", enableZQEvents);
  b.Field("enableZQLogger", enableZQLogger);
  b.Field("enableCustomQualitySetup", enableCustomQualitySetup);
}

void CustomResourcesManager::OnCreate() { Init(); }

void CustomResourcesManager::OnUpdate() {
  // A second host lives on until its destruction takes effect; it must not push its own
  // scene values over the first host's.
  if (Instance.get() == this) ThrowParameters();
}

void CustomResourcesManager::Init() {
  // Leaves before anything is created or registered, so a second host starts no second loader and
  // does not run LoadPlugin.
  if (Instance) {
    engine::Destroy(&sceneObject());
    return;
  }
  // Set before the callback is registered: LoadPlugin can run inside isParseEnd and writes the
  // debug switches through Instance.
  Instance = engine::Ref<CustomResourcesManager>(this);
  engine::DontDestroyOnLoad(&sceneObject());

  engine::SceneObject::Create("ZQConfigsParser")->AddComponent<ZQParseJsonConfig>();
  // The plug-ins must see the host before LoadPlugin can create them: when the configuration
  // is already read, LoadPlugin runs inside isParseEnd.
  pluginsNames += "    ZQ Configs Parser\n";
  Console::customCodeEnable = true;
  Ads::customCodeEnable = true;
  Tallyo::EventManager::customCodeEnable = true;
  CustomQualitySetup::CustomQualitySetup::customCodeEnable = true;
  // Holds a Ref and not a bare this, so a host destroyed while the files are being read is
  // skipped.
  ZQParseJsonConfig::isParseEnd([self = engine::Ref<CustomResourcesManager>(this)] {
    if (self) self->LoadPlugin();
  });
  // Gives the plug-ins' statics their values now instead of at the first OnUpdate. If LoadPlugin
  // has already run above, the project's values are included.
  ThrowParameters();
}

void CustomResourcesManager::LoadPlugin() {
  if (isLoading) return;
  isLoading = true;

  // From here on the project's values replace those bound from the scene. This one is inverted:
  // the file says disable, the host field says enable.
  zqEventsAutoInterstitial = !ZQProjectInfoInside::disableAutoInterstitial;
  zqEventsCrossAd = ZQProjectInfoInside::crossAd;
  zqEventsAdAtStart = ZQProjectInfoInside::advertisingAtTheStart;
  zqEventsStartScreenOpacity = ZQProjectInfoInside::startScreenOpacity;
  // Any text switches the console on, "false" included: the file's authors mark it by presence.
  if (ZQProjectInfoInside::enableZQLoggerConsole) enableLogConsole = true;
  if (!ZQProjectInfoInside::customCodeDebug.empty()) {
    // Text that is neither true nor false leaves debugMenu at its scene value.
    if (auto value = ParseBoolText(ZQProjectInfoInside::customCodeDebug)) debugMenu = *value;
  }
  for (const auto& plugin : ZQProjectInfoInside::debugModeForPlugins) {
    // "ZQEvents" becomes "zqeventsdebugmode", which matches zqEventsDebugMode once that is
    // lower-cased too. The match is by substring, so "Events" selects the same switch; a name
    // without a match changes nothing.
    const auto stem = engine::ToLower(plugin) + "debugmode";
    for (const auto& setting : kBoolSettings) {
      if (engine::ToLower(setting.name).find(stem) != std::string::npos) {
        if (Instance) (Instance.get()->*setting.field) = true;
        break;
      }
    }
  }
  // The result replaces the host's pointer, and ThrowParameters passes it on when it points to a
  // different list than before.
  if (zqEventsAutoInterstitial && ZQProjectInfoInside::autoInterstitialScenes) {
    zqEventsAutoInterstitialScenes =
        ZQEvents::AutoInterstitialScene::UpdateList(zqEventsAutoInterstitialScenes, false);
  }

  // Fills classes_, which MakeItems walks, so the two calls must stay in this order.
  LoadClassesByResources();
  MakeItems();

  if (isLoadScript) return;
  isLoadScript = true;
  // Both branches end in StartApp. The delayed one is for test builds with the event console on;
  // there LoadPlugin returns before start-up has finished.
  if (ZQProjectInfoInside::eventConsole && ZQBuildParamsInside::build_type == "test") {
    StartTask(StartAppLater());
  } else {
    StartApp();
  }
  isLoading = false;
}

engine::Task CustomResourcesManager::StartAppLater() {
  // Gives the event console a moment to hook the log before the plug-ins' start-up lines.
  co_await engine::WaitForSeconds(0.2f);
  StartApp();
}

void CustomResourcesManager::ThrowParameters() {
  CopyIfDiffers(CustomResourcesManagerAssetBundles::nextSceneName, assetBundlesNextSceneName);
  CopyIfDiffers(Tallyo::EventManager::ccDebugMode, tallyoDebugMode);
  CopyIfDiffers(Ads::ccDebugMode, zqEventsDebugMode);
  CopyIfDiffers(Ads::ccAutoInterstitial, zqEventsAutoInterstitial);
  // Compares pointers, not contents. Host and ads plug-in share one list, so an entry edited in
  // place is seen by both without a copy.
  if (Ads::ccAutoInterstitialScenes != zqEventsAutoInterstitialScenes)
    Ads::ccAutoInterstitialScenes = zqEventsAutoInterstitialScenes;
  CopyIfDiffers(Ads::ccCrossAd, zqEventsCrossAd);
  CopyIfDiffers(Ads::ccAdAtStart, zqEventsAdAtStart);
  CopyIfDiffers(Ads::ccStartScreenOpacity, zqEventsStartScreenOpacity);
  CopyIfDiffers(Ads::ccAutoPause, zqEventsAutoPause);
  CopyIfDiffers(Console::ccEnableConsole, enableLogConsole);
  CopyIfDiffers(Console::ccFontSize, consoleFontSize);
  CopyIfDiffers(Console::ccToggleKey, consoleToggleKey);
  CopyIfDiffers(Console::ccShakeAcceleration, consoleShakeAcceleration);
  CopyIfDiffers(CustomQualitySetup::CustomQualitySetup::ccCustomMode, cqsCustomMode);
}

void CustomResourcesManager::LoadClassesByResources() {
  // Cleared first, so a repeated call does not list the plug-ins twice.
  classes_.clear();
  for (const auto& asset : engine::Resources::LoadAllText(CUSTOM_ITEM_PATH))
    classes_.push_back(asset->name);
  auto console = std::find(classes_.begin(), classes_.end(), "ZQLoggerConsole");
  // Rotates the console to the end and keeps the order of the rest: console, ZQEvents,
  // EventManager becomes ZQEvents, EventManager, console. Being created last, it comes after the
  // plug-ins before it in the list.
  if (console != classes_.end()) std::rotate(console, console + 1, classes_.end());
}

void CustomResourcesManager::MakeItems() {
  // Needs no marker asset, unlike the plug-ins below, and sits on the host's own object, so it
  // survives scene loads with it.
  if (enableAssetBundles) sceneObject().AddComponent<CustomResourcesManagerAssetBundles>();
  for (const auto& name : classes_) {
    // The try is inside the loop, so an exception from one plug-in is logged and the next is still
    // created. Each name is appended after its component has been added, so a plug-in that throws
    // there is missing from the start-up list. Unknown or disabled names fall through without a
    // message.
    try {
      if (name == "ZQEvents" && enableZQEvents) {
        engine::SceneObject::Create("ZQEvents")->AddComponent<Ads>();
        pluginsNames += "    ZQ Events\n";
      } else if (name == "CustomQualitySetup" && enableCustomQualitySetup) {
        engine::SceneObject::Create("CustomQualitySetup")
            ->AddComponent<CustomQualitySetup::CustomQualitySetup>();
        pluginsNames += "    Custom Quality Setup\n";
      } else if (name == "EventManager" && enableTallyo) {
        // The analytics plug-in switches its bridge's debug mode on only in its start-up, which
        // runs in this frame's start steps, before the next per-frame ThrowParameters: without
        // this copy a plug-in name in debug_mode_for_plugins would never reach its bridge.
        CopyIfDiffers(Tallyo::EventManager::ccDebugMode, tallyoDebugMode);
        engine::SceneObject::Create("Tallyo")->AddComponent<Tallyo::EventManager>();
        pluginsNames += "    Tallyo\n";
      } else if (name == "ZQLoggerConsole" && enableZQLogger) {
        auto* object = engine::SceneObject::Create("ZQLogger");
        object
            ->AddComponent<engine::SpriteRenderer>();  // the console puts its checkbox images on it
        object->AddComponent<Console>();
        pluginsNames += "    ZQ Logger\n";
      }
    } catch (const std::exception& e) {
      zqLogger.LogException(e);
    }
  }
  // Drops the newline after the last name.
  if (!pluginsNames.empty()) pluginsNames.pop_back();
  zqLogger.Log("Starts with plugins:\n" + pluginsNames);
}

void CustomResourcesManager::StartApp() {
  // With asset bundles enabled and a next scene named, opening that scene is left to the bundle
  // loader. With bundles enabled but the name empty, the first game scene is loaded here, as it is
  // without bundles.
  if (shouldLoadNextScene && (!enableAssetBundles || assetBundlesNextSceneName.empty())) {
    // The first game scene is the game's business: what it throws is logged, start-up still ends.
    engine::Guarded([&] { LoadNextScene(); }, "loading the first game scene");
  }
  // Subscribers run while isInit is still false, so one that reads the flag sees start-up as
  // unfinished. The scene load has been requested before they are called.
  if (EndInit.HasSubscribers()) EndInit.Invoke();
  isInit = true;
  Console::customCodeIsInit = true;
}

void CustomResourcesManager::LoadNextScene() {
  // When the host was started from another scene, such as a game scene opened directly, that scene
  // stays.
  if (engine::Scenes::GetActiveScene().name == customCodeSceneName) engine::Scenes::LoadScene(1);
}

// An empty callback is ignored. After start-up the call happens before this method returns; before
// it, the callback is stored in the static event, so whatever it captures must still be valid when
// start-up ends.
void CustomResourcesManager::isInitPlugin(std::function<void()> callback) {
  if (!callback) return;
  if (isInit) {
    callback();
  } else {
    EndInit.Subscribe(std::move(callback));
  }
}

void CustomResourcesManager::OnApplicationInactive() { Ads::OnApplicationInactive(); }

// Clears the host's own statics and drops waiting EndInit callbacks. The plug-ins'
// customCodeEnable flags and hosted settings are not touched here; CustomQualitySetup, for one,
// has its own ResetStatics.
void CustomResourcesManager::ResetStatics() {
  Instance.Reset();
  isInit = false;
  isLoadScript = false;
  isLoading = false;
  EndInit.Clear();
}

}  // namespace CustomCode
