// The host's start-up sequence end to end: the loader, the plug-ins in marker order with the
// console last, the start-up log, the hosted settings, the final start and its order.

#include <string>
#include <vector>

#include "HostFixture.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"

namespace hosttest {
namespace {

using ZQConfigsParser::ZQParseJsonConfig;
using Ads = ZQEvents::ZQEvents;
using Console = ZQLogging::ZQLoggerConsole;

// Root objects by name in creation order, skipping the scene's own.
std::vector<std::string> PluginObjects() {
  // Id and name are kept as a pair because the sort below compares the id first, which puts the
  // objects in creation order rather than in the order of the name list.
  std::vector<std::pair<std::uint64_t, std::string>> objects;
  for (auto* object : engine::Scenes::GetRootObjects()) {
    for (const char* name :
         {"ZQConfigsParser", "ZQEvents", "Tallyo", "CustomQualitySetup", "ZQLogger"}) {
      // Root objects with other names, such as the host's own, match no entry and are left out.
      if (object->name() == name) objects.emplace_back(object->instanceId(), name);
    }
  }
  std::sort(objects.begin(), objects.end());
  std::vector<std::string> names;
  for (auto& [id, name] : objects) names.push_back(name);
  return names;
}

TEST_F(HostTest, FullStartUpCreatesThePluginsLogsThemAndLoadsTheFirstGameScene) {
  std::vector<std::string> objectsAtEndInit;
  bool isInitDuringEndInit = true, consoleInitDuringEndInit = true;
  std::string sceneDuringEndInit;
  // Registered before StartUp so that it runs inside EndInit. It copies the state into locals,
  // since by the time StartUp returns the flags and the active scene have moved on.
  CustomResourcesManager::isInitPlugin([&] {
    objectsAtEndInit = PluginObjects();
    isInitDuringEndInit = CustomResourcesManager::isInit;
    consoleInitDuringEndInit = Console::customCodeIsInit;
    sceneDuringEndInit = engine::Scenes::GetActiveScene().name;
  });
  StartUp();

  // Markers come back sorted by name; the console is created last whatever its place.
  EXPECT_EQ(objectsAtEndInit, (std::vector<std::string>{"ZQConfigsParser", "CustomQualitySetup",
                                                        "Tallyo", "ZQEvents", "ZQLogger"}));
  // classes() holds the marker names, not the object names: the marker "EventManager" stands for
  // the object "Tallyo". ZQConfigsParser has no marker, so it appears among the objects but not
  // here.
  EXPECT_EQ(host().classes(), (std::vector<std::string>{"CustomQualitySetup", "EventManager",
                                                        "ZQEvents", "ZQLoggerConsole"}));
  // The log lists display names in creation order, with the parser first and the logger last,
  // matching objectsAtEndInit above.
  EXPECT_TRUE(
      harness().LogContains("CustomResourceManager: Starts with plugins:\n"
                            "    ZQ Configs Parser\n"
                            "    Custom Quality Setup\n"
                            "    Tallyo\n"
                            "    ZQ Events\n"
                            "    ZQ Logger"))
      << harness().LogText();
  const auto lines = harness().LogLines();
  const auto line = std::find_if(lines.begin(), lines.end(), [](auto& l) {
    return l.find("Starts with plugins") != std::string::npos;
  });
  ASSERT_NE(line, lines.end());
  // The last character must be the "r" of "ZQ Logger". A trailing line break after the final
  // plug-in would make back() something else.
  EXPECT_EQ(line->back(), 'r') << "no line break at the end";

  // EndInit is raised before isInit is set, and after the first game scene was asked for.
  EXPECT_FALSE(isInitDuringEndInit);
  EXPECT_FALSE(consoleInitDuringEndInit);
  // The next scene has been asked for by now but is not active yet, so a callback in EndInit still
  // sees the start scene.
  EXPECT_EQ(sceneDuringEndInit, "SceneCustomCode");
  EXPECT_TRUE(CustomResourcesManager::isInit);
  EXPECT_TRUE(Console::customCodeIsInit);
  EXPECT_EQ(engine::Scenes::GetActiveScene().name, "Level1");
  EXPECT_EQ(engine::Scenes::GetActiveScene().buildIndex, 1);

  // The host and the loader survive the scene load.
  ASSERT_TRUE(CustomResourcesManager::Instance);
  EXPECT_TRUE(host().sceneObject().survivesSceneLoads());
  EXPECT_TRUE(ZQParseJsonConfig::instance);
  // Each plug-in must know that it runs under the host, otherwise it would use its own settings in
  // place of the hosted ones.
  for (bool hosted :
       {Console::customCodeEnable, Ads::customCodeEnable, Tallyo::EventManager::customCodeEnable,
        CustomQualitySetup::CustomQualitySetup::customCodeEnable}) {
    EXPECT_TRUE(hosted);
  }
  EXPECT_FALSE(engine::Application::quitRequested());
}

// A callback registered before the end of start-up waits for EndInit, and one registered later
// runs at once. Each runs one time at most.
TEST_F(HostTest, IsInitPluginBeforeAndAfterStartUp) {
  int before = 0, nested = 0;
  CustomResourcesManager::isInitPlugin([&] {
    ++before;
    // Called from inside EndInit: isInit is not set yet, so this one waits for an EndInit
    // that never comes again.
    CustomResourcesManager::isInitPlugin([&] { ++nested; });
  });
  EXPECT_EQ(before, 0);
  StartUp();
  EXPECT_EQ(before, 1);
  EXPECT_EQ(nested, 0);

  int after = 0;
  CustomResourcesManager::isInitPlugin([&] { ++after; });
  // isInit is set by now, so the callback has already run inside the call, without a frame in
  // between.
  EXPECT_EQ(after, 1);
  // Five more frames show that EndInit is not raised again: the first callback stays at 1 and the
  // nested one at 0.
  harness().Step(5);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(nested, 0);
}

// The host moves on to the next scene only from "SceneCustomCode". With scene 0 named "MainMenu"
// the plug-ins still start and EndInit is still raised, but the active scene stays.
TEST_F(HostTest, HostInAGameSceneRunsTheWholeStartUpButLoadsNoScene) {
  bool ended = false;
  CustomResourcesManager::isInitPlugin([&] { ended = true; });
  StartUp({}, "MainMenu");
  // Extra frames give a scene load that was wrongly requested time to take effect before the name
  // is checked.
  harness().Step(2);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(CustomResourcesManager::isInit);
  EXPECT_EQ(engine::Scenes::GetActiveScene().name, "MainMenu");
  EXPECT_TRUE(harness().LogContains("CustomResourceManager: Starts with plugins:"));
}

TEST_F(HostTest, ShouldLoadNextSceneFalseLoadsNothing) {
  // The scene has the usual start name here, so the flag alone is what holds back the load.
  StartUp([](CustomResourcesManager& h) { h.shouldLoadNextScene = false; });
  harness().Step();
  EXPECT_TRUE(CustomResourcesManager::isInit);
  EXPECT_EQ(engine::Scenes::GetActiveScene().name, "SceneCustomCode");
}

// One row of the timing table: the build type and the console flag written to the configuration,
// and whether the final start is expected to wait.
struct StartTiming {
  const char* name;
  const char* buildType;
  bool eventConsole;
  bool delayed;
};

class StartAppTimingTest : public HostTest, public ::testing::WithParamInterface<StartTiming> {};

TEST_P(StartAppTimingTest, StartsAtOnceOrAfterAFifthOfASecond) {
  // Overwrites the release files written by SetUp. This has to happen before StartUp, which loads
  // the scene where the parser reads them.
  WriteBuilds(GoodBuilds(GetParam().buildType));
  auto project = GoodProject();
  project["event-console"] = GetParam().eventConsole;
  WriteProject(project);
  StartUp();

  // The plug-ins are created and logged in the first frame in every case. Only the final start
  // after them may be delayed.
  ASSERT_TRUE(harness().LogContains("Starts with plugins:"));
  // Without the delay, isInit is already set by the single frame that StartUp ran.
  if (!GetParam().delayed) {
    EXPECT_TRUE(CustomResourcesManager::isInit);
    return;
  }
  EXPECT_FALSE(CustomResourcesManager::isInit);
  // isLoadScript is set although isInit is not, which tells the waiting state apart from a
  // start-up that stopped early.
  EXPECT_TRUE(CustomResourcesManager::isLoadScript);
  // The two steps bracket the 0.2 seconds: after 0.15 the start must still be pending, and after
  // 0.15 + 0.1 = 0.25 it must be done.
  harness().StepSeconds(0.15);
  EXPECT_FALSE(CustomResourcesManager::isInit);
  harness().StepSeconds(0.1);
  EXPECT_TRUE(CustomResourcesManager::isInit);
  // The requested scene becomes active on the following frame, so one more step is needed before
  // reading its name.
  harness().Step();
  EXPECT_EQ(engine::Scenes::GetActiveScene().name, "Level1");
}

// Only a "test" build with the event console on waits. The other three rows change one or both
// conditions and must start at once, so neither condition is enough alone.
INSTANTIATE_TEST_SUITE_P(
    Timing, StartAppTimingTest,
    ::testing::Values(StartTiming{"TestWithEventConsole", "test", true, true},
                      StartTiming{"ReleaseWithEventConsole", "release", true, false},
                      StartTiming{"TestWithoutEventConsole", "test", false, false},
                      StartTiming{"ScreenshotWithEventConsole", "screenshot", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Each host setting and the hosted setting it reaches, checked with a value other than the
// default so that a missing copy shows.
struct Forwarded {
  const char* name;
  // Changes the setting on the live host, after start-up has already copied the old value.
  std::function<void(CustomResourcesManager&)> change;
  // Reads the plug-in's static at the time of the call, so the same check serves before the
  // change, after it and after the reset.
  std::function<bool()> arrived;
};

const std::vector<Forwarded> kForwarded = {
    {"AssetBundlesNextSceneName", [](auto& h) { h.assetBundlesNextSceneName = "Level7"; },
     [] { return CustomCode::CustomResourcesManagerAssetBundles::nextSceneName == "Level7"; }},
    {"TallyoDebugMode", [](auto& h) { h.tallyoDebugMode = true; },
     [] { return Tallyo::EventManager::ccDebugMode; }},
    {"ZqEventsDebugMode", [](auto& h) { h.zqEventsDebugMode = true; },
     [] { return Ads::ccDebugMode; }},
    {"ZqEventsAutoInterstitial", [](auto& h) { h.zqEventsAutoInterstitial = false; },
     [] { return !Ads::ccAutoInterstitial; }},
    {"ZqEventsCrossAd", [](auto& h) { h.zqEventsCrossAd = true; }, [] { return Ads::ccCrossAd; }},
    {"ZqEventsAdAtStart", [](auto& h) { h.zqEventsAdAtStart = false; },
     [] { return !Ads::ccAdAtStart; }},
    {"ZqEventsStartScreenOpacity", [](auto& h) { h.zqEventsStartScreenOpacity = 0.5f; },
     [] { return Ads::ccStartScreenOpacity == 0.5f; }},
    {"ZqEventsAutoPause", [](auto& h) { h.zqEventsAutoPause = true; },
     [] { return Ads::ccAutoPause; }},
    {"EnableLogConsole", [](auto& h) { h.enableLogConsole = true; },
     [] { return Console::ccEnableConsole; }},
    {"ConsoleFontSize", [](auto& h) { h.consoleFontSize = 31; },
     [] { return Console::ccFontSize == 31; }},
    {"ConsoleToggleKey", [](auto& h) { h.consoleToggleKey = 27; },
     [] { return Console::ccToggleKey == 27; }},
    {"ConsoleShakeAcceleration", [](auto& h) { h.consoleShakeAcceleration = 2.5f; },
     [] { return Console::ccShakeAcceleration == 2.5f; }},
    {"CqsCustomMode", [](auto& h) { h.cqsCustomMode = true; },
     [] { return CustomQualitySetup::CustomQualitySetup::ccCustomMode; }},
    {"AutoInterstitialScenesByIdentity",
     [](auto& h) {
       // An empty list is enough, because the check compares the shared pointers and not the
       // contents.
       h.zqEventsAutoInterstitialScenes = std::make_shared<ZQEvents::AutoInterstitialScene::List>();
     },
     [] {
       // The null test matters: before the change both pointers could be null and would compare
       // equal, which would make the check pass too early.
       return Ads::ccAutoInterstitialScenes != nullptr &&
              Ads::ccAutoInterstitialScenes ==
                  CustomResourcesManager::Instance->zqEventsAutoInterstitialScenes;
     }},
};

class ThrowParametersTest : public HostTest, public ::testing::WithParamInterface<Forwarded> {};

// Covers both directions of the copy: a change on the host reaches the plug-in on the next frame,
// and a change on the plug-in alone is overwritten on the next frame.
TEST_P(ThrowParametersTest, ReachesThePlugInOnTheNextFrameAndIsRestoredEveryFrame) {
  // Staying in the start scene keeps a scene load out of the frames being tested.
  StartUp([](auto& h) { h.shouldLoadNextScene = false; });
  // Guards the test itself: if the value were already there, the check after the step would prove
  // nothing.
  ASSERT_FALSE(GetParam().arrived());
  GetParam().change(host());
  harness().Step();
  EXPECT_TRUE(GetParam().arrived());

  // A plug-in's hosted setting changed behind the host's back is put back on the next frame.
  ZQEvents::ZQEvents::ResetStatics();
  Tallyo::EventManager::ResetStatics();
  CustomQualitySetup::CustomQualitySetup::ResetStatics();
  CustomCode::CustomResourcesManagerAssetBundles::ResetStatics();
  // The console's four hosted settings are set one by one to values that differ from the table's:
  // false, 25, 96 and 5 against true, 31, 27 and 2.5.
  Console::ccEnableConsole = false;
  Console::ccFontSize = 25;
  Console::ccToggleKey = 96;
  Console::ccShakeAcceleration = 5;
  harness().Step();
  EXPECT_TRUE(GetParam().arrived());
}

INSTANTIATE_TEST_SUITE_P(Settings, ThrowParametersTest, ::testing::ValuesIn(kForwarded),
                         [](const auto& info) { return std::string(info.param.name); });

// The host copies its settings once during Init, before any frame, so that plug-ins created later
// find them already filled in.
TEST_F(HostTest, ThrowParametersRunsAtTheEndOfInit) {
  SetScenes([](CustomResourcesManager& h) {
    h.consoleFontSize = 40;
    h.zqEventsDebugMode = true;
  });
  harness().LoadScene(0);  // no frame yet: only Init has run
  EXPECT_EQ(Console::ccFontSize, 40);
  EXPECT_TRUE(Ads::ccDebugMode);
  EXPECT_TRUE(Ads::customCodeEnable);
  // The plug-in list is logged in a frame, so its absence confirms that the values above came from
  // Init alone.
  EXPECT_FALSE(harness().LogContains("Starts with plugins"));
}

TEST_F(HostTest, ConfigurationErrorStopsStartUpBeforeThePlugins) {
  auto builds = GoodBuilds();
  // Drops one required field and leaves the rest valid, so the error message can name exactly that
  // field.
  builds["build_params"][0].erase("payment");
  WriteBuilds(builds);
  bool ended = false;
  CustomResourcesManager::isInitPlugin([&] { ended = true; });
  StartUp();
  // Twenty frames leave room for a delayed start to show up if the error had not stopped it.
  harness().Step(20);

  EXPECT_TRUE(harness().LogContains(
      "ZQConfigParser: zq_builds.txt: build_params: payment field parsing failed!"));
  EXPECT_TRUE(engine::Application::quitRequested());
  EXPECT_FALSE(harness().LogContains("Starts with plugins"));
  EXPECT_FALSE(ended);
  EXPECT_FALSE(CustomResourcesManager::isInit);
  // The parser's object is the only one created, since the plug-ins are built only after the
  // configuration has been accepted.
  EXPECT_EQ(PluginObjects(), std::vector<std::string>{"ZQConfigsParser"});
}

}  // namespace
}  // namespace hosttest
