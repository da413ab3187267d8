// The host's handling of the project settings, the marker list, asset bundles, a second host
// and a configuration that is read before the host appears.

#include <string>
#include <vector>

#include "HostFixture.hpp"
#include "analytics/NativeBridge.hpp"
#include "engine/core/ComponentRegistry.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace hosttest {
namespace {

using ZQConfigsParser::ZQParseJsonConfig;
using Ads = ZQEvents::ZQEvents;

// A project switch, the scene value the host starts with, and what the host must then hold.
struct ProjectCase {
  // Becomes the suffix of the generated test name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  // Edits a copy of the good project before it is written to disk.
  std::function<void(Json&)> change;
  // May be empty, which leaves the host at its defaults; the runner tests for that before calling
  // it.
  std::function<void(CustomResourcesManager&)> scene;
  // Runs after start-up, so it can look at the plug-ins' static state as well as at the host.
  std::function<void(CustomResourcesManager&)> check;
};

// Most cases pit a value in the project file against one from the scene: a missing or mistyped key
// keeps the scene's value, a valid one replaces it. The scene list is the exception, since a list
// set in the scene wins over the file's.
const std::vector<ProjectCase> kProjectCases = {
    {"DebugMissingKeepsSceneValue", [](Json&) {}, [](auto& h) { h.debugMenu = true; },
     [](auto& h) { EXPECT_TRUE(h.debugMenu); }},
    {"DebugFalseOverridesScene", [](Json& p) { p["custom_code_debug"] = false; },
     [](auto& h) { h.debugMenu = true; }, [](auto& h) { EXPECT_FALSE(h.debugMenu); }},
    {"DebugTrue",
     [](Json& p) { p["custom_code_debug"] = true; },
     {},
     [](auto& h) { EXPECT_TRUE(h.debugMenu); }},
    {"ConsoleTextFalseEnables",
     [](Json& p) { p["enable_zqlogger_console"] = "false"; },
     {},
     [](auto& h) { EXPECT_TRUE(h.enableLogConsole); }},
    {"ConsoleBoolKeepsSceneValue",
     [](Json& p) { p["enable_zqlogger_console"] = true; },
     {},
     [](auto& h) { EXPECT_FALSE(h.enableLogConsole); }},
    {"ConsoleMissingKeepsSceneValue", [](Json&) {}, [](auto& h) { h.enableLogConsole = true; },
     [](auto& h) { EXPECT_TRUE(h.enableLogConsole); }},
    {"DebugModeTallyoAndUnknown",
     [](Json& p) {
       // One known and one unknown name: the unknown one must neither switch on another plug-in's
       // debug mode nor stop the start-up, which `isInit` confirms.
       p["debug_mode_for_plugins"] = Json::array({"Tallyo", "NoSuchPlugin"});
     },
     {},
     [](auto& h) {
       EXPECT_TRUE(h.tallyoDebugMode);
       EXPECT_FALSE(h.zqEventsDebugMode);
       EXPECT_TRUE(CustomResourcesManager::isInit);
       // The analytics plug-in starts in the frame the host creates it: its bridge must
       // already see the setting then, the only time it switches debug mode on.
       EXPECT_TRUE(Tallyo::NativeBridge::nativeBridge().DebugMode());
     }},
    {"DebugModeTailOfStem",
     [](Json& p) { p["debug_mode_for_plugins"] = Json::array({"events"}); },
     {},
     [](auto& h) {
       // The lower-case "events" is enough to pick out ZQEvents, so a name need not be given in
       // full or in the same case. Tallyo must stay untouched, in the host and in its bridge.
       EXPECT_TRUE(h.zqEventsDebugMode);
       EXPECT_FALSE(h.tallyoDebugMode);
       EXPECT_FALSE(Tallyo::NativeBridge::nativeBridge().DebugMode());
     }},
    {"AdsSwitches",
     [](Json& p) {
       // This key is the inverse of the host's field: true in the file gives false in
       // `zqEventsAutoInterstitial`.
       p["disable_auto_interstitial"] = true;
       p["cross_ad"] = true;
       p["advertising_at_the_start"] = false;
       p["start_screen_opacity"] = 0.5;
       p["interstitial_delay"] = 5;  // carried by the file, not applied
     },
     {},
     [](auto& h) {
       EXPECT_FALSE(h.zqEventsAutoInterstitial);
       EXPECT_TRUE(h.zqEventsCrossAd);
       EXPECT_FALSE(h.zqEventsAdAtStart);
       EXPECT_FLOAT_EQ(h.zqEventsStartScreenOpacity, 0.5f);
       // The file says 5, but the host and the ads plug-in both stay at 60.
       EXPECT_EQ(h.zqEventsInterstitialDelay, 60);
       EXPECT_EQ(Ads::ccInterstitialDelay, 60);
     }},
    {"SceneListBuiltWithoutDuplicates",
     [](Json& p) {
       // The second "Level1" is dropped and the order of first appearance kept, giving Level1,
       // Level2. Entries built from the file have their skip flag off.
       p["auto_interstitial_scenes"] = Json::array({"Level1", "Level2", "Level1"});
     },
     {},
     [](auto& h) {
       // The pointer is checked with ASSERT so that a null list ends the check before it is
       // dereferenced.
       ASSERT_NE(h.zqEventsAutoInterstitialScenes, nullptr);
       EXPECT_EQ(*h.zqEventsAutoInterstitialScenes,
                 (ZQEvents::AutoInterstitialScene::List{{"Level1", false}, {"Level2", false}}));
     }},
    {"SceneListOfTheSceneStays",
     [](Json& p) { p["auto_interstitial_scenes"] = Json::array({"Level1"}); },
     [](auto& h) {
       // The scene's list is kept whole: "Level1" from the file is not merged into it, and the
       // skip flag of "Menu" stays set.
       h.zqEventsAutoInterstitialScenes = std::make_shared<ZQEvents::AutoInterstitialScene::List>(
           ZQEvents::AutoInterstitialScene::List{{"Menu", true}});
     },
     [](auto& h) {
       EXPECT_EQ(*h.zqEventsAutoInterstitialScenes,
                 (ZQEvents::AutoInterstitialScene::List{{"Menu", true}}));
     }},
    {"NoSceneListWithAutoInterstitialsOff",
     [](Json& p) {
       // With automatic interstitials off, the names in the file are ignored and the pointer stays
       // null instead of pointing to an empty list.
       p["disable_auto_interstitial"] = true;
       p["auto_interstitial_scenes"] = Json::array({"Level1"});
     },
     {},
     [](auto& h) { EXPECT_EQ(h.zqEventsAutoInterstitialScenes, nullptr); }},
};

class ProjectSettingsTest : public HostTest, public ::testing::WithParamInterface<ProjectCase> {};

// Runs each case in a fixed order: edit the project, write it, start the host with the scene's
// values, then check. The file has to be on disk before start-up for its values to be read.
TEST_P(ProjectSettingsTest, AreAppliedToTheHost) {
  auto project = GoodProject();
  GetParam().change(project);
  WriteProject(project);
  StartUp([scene = GetParam().scene](CustomResourcesManager& h) {
    h.shouldLoadNextScene = false;
    // Calling an empty std::function throws, and several cases give no scene step.
    if (scene) scene(h);
  });
  // Stops here if there is no host, before host() is used.
  ASSERT_TRUE(CustomResourcesManager::Instance);
  GetParam().check(host());
}

INSTANTIATE_TEST_SUITE_P(Project, ProjectSettingsTest, ::testing::ValuesIn(kProjectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostTest, ConsoleMarkerIsMovedLastAndUnknownMarkersAreSkipped) {
  // The console is listed first on purpose, and "Zebra" matches no plug-in.
  WriteMarkers({"ZQLoggerConsole", "ZQEvents", "Zebra"});
  StartUp([](auto& h) { h.shouldLoadNextScene = false; });
  // The unknown marker stays in the host's class list; it is only left out of the start-up report
  // below.
  EXPECT_EQ(host().classes(), (std::vector<std::string>{"ZQEvents", "Zebra", "ZQLoggerConsole"}));
  EXPECT_TRUE(
      harness().LogContains("CustomResourceManager: Starts with plugins:\n    ZQ Configs Parser\n  "
                            "  ZQ Events\n    ZQ Logger"));
  auto* ads = engine::SceneObject::Find("ZQEvents");
  auto* console = engine::SceneObject::Find("ZQLogger");
  ASSERT_NE(ads, nullptr);
  ASSERT_NE(console, nullptr);
  // Instance ids are compared to show the order of creation: the ads object must come before the
  // console, although its marker came second.
  EXPECT_LT(ads->instanceId(), console->instanceId());
  EXPECT_NE(ads->GetComponent<Ads>(), nullptr);
  EXPECT_NE(console->GetComponent<ZQLogging::ZQLoggerConsole>(), nullptr);
  EXPECT_NE(console->GetComponent<engine::SpriteRenderer>(), nullptr);
}

TEST_F(HostTest, DisabledPlugInsAreSkipped) {
  StartUp([](auto& h) {
    h.shouldLoadNextScene = false;
    h.enableTallyo = false;
    h.enableZQLogger = false;
  });
  EXPECT_EQ(engine::SceneObject::Find("Tallyo"), nullptr);
  EXPECT_EQ(engine::SceneObject::Find("ZQLogger"), nullptr);
  // The expected text is one unbroken run, so a disabled plug-in listed between these entries
  // would fail it. One listed after them would not, hence the separate check for Tallyo.
  EXPECT_TRUE(harness().LogContains(
      "Starts with plugins:\n    ZQ Configs Parser\n    Custom Quality Setup\n    ZQ Events"));
  EXPECT_FALSE(harness().LogContains("    Tallyo"));
}

TEST_F(HostTest, WithoutMarkersOnlyTheLoaderIsListed) {
  WriteMarkers({});
  StartUp();
  // LogContains would also accept a longer list that merely begins this way. Searching for an
  // entire log entry proves that nothing follows the loader.
  const auto lines = harness().LogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "CustomResourceManager: Starts with plugins:\n    ZQ Configs Parser"),
            lines.end())
      << harness().LogText();
  EXPECT_TRUE(CustomResourcesManager::isInit);
}

// `nextScene` is handed to the host as the bundle's next scene; `expectedScene` is the one that
// must be active after start-up.
struct BundleCase {
  const char* name;
  const char* nextScene;
  const char* expectedScene;
};

class AssetBundlesTest : public HostTest, public ::testing::WithParamInterface<BundleCase> {};

// With a name given, the host passes it on through the static `nextSceneName` and stays in its own
// scene, so "Level1" leaves "SceneCustomCode" active. With an empty name it moves on to Level1
// itself. Start-up completes in both cases.
TEST_P(AssetBundlesTest, HostLoadsTheSceneOnlyWithoutANextSceneName) {
  StartUp([next = std::string(GetParam().nextScene)](auto& h) {
    h.enableAssetBundles = true;
    h.assetBundlesNextSceneName = next;
  });
  harness().Step();
  EXPECT_NE(host().sceneObject().GetComponent<CustomCode::CustomResourcesManagerAssetBundles>(),
            nullptr);
  EXPECT_EQ(CustomCode::CustomResourcesManagerAssetBundles::nextSceneName, GetParam().nextScene);
  EXPECT_TRUE(CustomResourcesManager::isInit);
  EXPECT_EQ(engine::Scenes::GetActiveScene().name, GetParam().expectedScene);
}

INSTANTIATE_TEST_SUITE_P(Bundles, AssetBundlesTest,
                         ::testing::Values(BundleCase{"WithNextScene", "Level1", "SceneCustomCode"},
                                           BundleCase{"WithoutNextScene", "", "Level1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostTest, SecondHostDestroysItsOwnObject) {
  StartUp([](auto& h) { h.shouldLoadNextScene = false; });
  auto* first = CustomResourcesManager::Instance.get();
  ASSERT_NE(first, nullptr);
  // Remembered so that the second host can be given a different value, 10 larger. If it ever
  // reached the console's static font size, the check below would show it.
  const int fontSize = first->consoleFontSize;

  auto* secondObject = engine::SceneObject::Create("Second host");
  // The reference turns false once the object is destroyed, so it can be tested after the frames
  // below, when the raw pointer must no longer be used.
  engine::Ref<engine::SceneObject> second(secondObject);
  secondObject->AddComponent<CustomResourcesManager>()->consoleFontSize = fontSize + 10;
  harness().Step(2);

  EXPECT_FALSE(second);
  EXPECT_EQ(CustomResourcesManager::Instance.get(), first);
  EXPECT_EQ(ZQLogging::ZQLoggerConsole::ccFontSize, fontSize)
      << "the second host's values never reach the plug-ins";
  const auto text = harness().LogText();
  // The first and last position of the text are equal only if it does not occur twice.
  EXPECT_EQ(text.find("Starts with plugins"), text.rfind("Starts with plugins"))
      << "one start-up only";
}

TEST_F(HostTest, ConfigurationReadBeforeTheHostLoadsPlugInsInsideInit) {
  // Both scenes are empty, so no host appears by itself and the test decides when each object is
  // created.
  harness().SetScenes(
      {engine::SceneEntry{"SceneCustomCode", {}, [] {}}, engine::SceneEntry{"Level1", {}, [] {}}});
  harness().LoadScene(0);
  // The loader is created by hand and given a frame, so the configuration is already read when the
  // host arrives. In the other tests the host comes first.
  engine::SceneObject::Create("ZQConfigsParser")->AddComponent<ZQParseJsonConfig>();
  harness().Step();
  ASSERT_TRUE(ZQParseJsonConfig::isInit);

  // No frame is run between this call and the checks below, so plug-ins created a frame later
  // would fail them.
  engine::SceneObject::Create("Host")->AddComponent<CustomResourcesManager>();
  // Still inside AddComponent's creation step: everything has happened already.
  EXPECT_TRUE(CustomResourcesManager::isInit);
  EXPECT_NE(engine::SceneObject::Find("ZQEvents"), nullptr);
  EXPECT_TRUE(harness().LogContains(
      "Starts with plugins:\n    ZQ Configs Parser\n    Custom Quality Setup"));
  // Only the move to the next scene needs further frames.
  harness().Step(2);
  EXPECT_EQ(engine::Scenes::GetActiveScene().name, "Level1");
}

// No host is started here: the static call alone must raise the plug-in's event, once and before
// it returns.
TEST_F(HostTest, OnApplicationInactiveReachesTheAdsPlugIn) {
  int raised = 0;
  Ads::ApplicationInactiveEvent.Subscribe([&] { ++raised; });
  CustomResourcesManager::OnApplicationInactive();
  EXPECT_EQ(raised, 1);
}

TEST_F(HostTest, SceneFileSetsTheHostsSettingsByName) {
  // The registry and the scene loader bind the values the main menu's scene file uses.
  engine::ComponentRegistry::Register<CustomResourcesManager>("CustomResourcesManager");
  // The fields cover a string, a number, a boolean and a list of objects, so each kind of binding
  // is tried. `customCodeSceneName` is set to the name of the scene that holds the host.
  WriteTextFile(harness().contentRoot() / "scenes/Start.json",
                R"({"objects": [{"name": "Host", "components": [
    {"type": "CustomResourcesManager", "fields": {"customCodeSceneName": "Start", "consoleFontSize": 30,
     "enableTallyo": false, "zqEventsAutoInterstitialScenes": [{"name": "Level1", "skip": true}]}}]}]})");
  harness().SetScenes(
      {engine::SceneEntry{"Start", harness().contentRoot() / "scenes/Start.json", {}},
       engine::SceneEntry{"Level1", {}, [] {}}});
  harness().LoadScene(0);
  harness().Step(2);
  ASSERT_TRUE(CustomResourcesManager::Instance);
  EXPECT_EQ(host().customCodeSceneName, "Start");
  // The value travels from the scene file to the host and on to the console's static setting, so
  // this covers both steps. The scene list below does the same for the ads plug-in, with its skip
  // flag kept.
  EXPECT_EQ(ZQLogging::ZQLoggerConsole::ccFontSize, 30);
  EXPECT_EQ(engine::SceneObject::Find("Tallyo"), nullptr);
  ASSERT_NE(Ads::ccAutoInterstitialScenes, nullptr);
  EXPECT_EQ(*Ads::ccAutoInterstitialScenes,
            (ZQEvents::AutoInterstitialScene::List{{"Level1", true}}));
  EXPECT_EQ(engine::Scenes::GetActiveScene().name, "Level1");
}

}  // namespace
}  // namespace hosttest
