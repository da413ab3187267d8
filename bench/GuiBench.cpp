// Cost of the GUI: one GUI pass of the main menu's level grid (twelve levels, some locked), one
// of the HUD's win screen (label, three buttons, both cups), one of the log console showing its
// thirty lines and one of the fullest debug-menu folder (header and eight buttons), each next to
// one 60 Hz frame (16.7 ms) timed on this machine, so their ratio is the share of a frame the
// pass takes (target under 1%; also printed as the counter frame_percent). The first benchmark
// opens the game's own menu scene headless and reports the process's peak resident memory.
//
// The content is the game's: the committed resources and the textures the build generates,
// copied into one temporary content root.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "analytics/AnalyticsDebugMenu.hpp"
#include "app/RegisterComponents.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/gui/GUI.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/render/Texture2D.hpp"
#include "engine/testing/Harness.hpp"
#include "logging/ZQLoggerConsole.hpp"
#include "screens/Interface.hpp"
#include "screens/Localizator.hpp"
#include "screens/MainMenu.hpp"
#include "screens/MusicPlayer.hpp"
#include "screens/ScreensComponents.hpp"
#include "screens/SoundPlayer.hpp"
#include "screens/UserInterface.hpp"

// The screens' GUI steps made public, so one pass can be timed on its own.
class BenchMenu : public MainMenu {
 public:
  using MainMenu::OnGui;
};
class BenchHud : public UserInterface {
 public:
  using UserInterface::OnGui;
};
class BenchConsole : public ZQLogging::ZQLoggerConsole {
 public:
  using ZQLogging::ZQLoggerConsole::OnGui;
};

namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(ARTILLERY_SOURCE_DIR) / "content";
const fs::path kGenerated = fs::path(ARTILLERY_GENERATED_DIR) / "Resources";

void ResetScreens() {
  Interface::ResetStatics();
  UserInterface::ResetStatics();
  Localizator::ResetStatics();
  MusicPlayer::ResetStatics();
  SoundPlayer::ResetStatics();
  MainMenu::instace = nullptr;
}

// A harness whose content root holds the game's resources, committed and generated.
std::unique_ptr<engine::testing::Harness> GameHarness() {
  ResetScreens();
  auto harness = std::make_unique<engine::testing::Harness>();
  const auto resources = harness->contentRoot() / "Resources";
  const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
  fs::copy(kContent / "Resources", resources, options);
  fs::copy(kGenerated, resources, options);
  return harness;
}

using Clock = std::chrono::steady_clock;

// Percent of a 60 Hz frame that one iteration took, from the wall time of the whole loop.
void ReportFramePercent(benchmark::State& state, Clock::time_point start) {
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double perIteration =
      state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) : 0.0;
  state.counters["frame_percent"] = perIteration * 60.0 * 100.0;
}

double PeakResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      double kilobytes = 0;
      status >> kilobytes;
      return kilobytes / 1024.0;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

void BM_HeadlessMenuScenePeakMemory(benchmark::State& state) {
  app::RegisterComponents();
  RegisterScreensComponents();
  ResetScreens();
  engine::testing::HarnessOptions options;
  options.contentRoot = kContent;
  options.loadBuildList = true;
  options.extraResourceRoots = {kGenerated};
  engine::testing::Harness harness(options);
  harness.LoadScene(0);
  for (auto _ : state) harness.Step();
  state.counters["peak_rss_mb"] = PeakResidentMegabytes();
}
// Two seconds of the menu: start-up of the host and its plug-ins, music, the fade-in.
BENCHMARK(BM_HeadlessMenuScenePeakMemory)->Iterations(120)->Unit(benchmark::kMillisecond);

void BM_FrameBudget60Hz(benchmark::State& state) {
  const auto frame =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
  for (auto _ : state) {
    const auto end = Clock::now() + frame;
    while (Clock::now() < end) {
    }
  }
}
BENCHMARK(BM_FrameBudget60Hz);  // same time unit as the passes, so the ratio script can divide

void BM_MenuLevelGridGuiPass(benchmark::State& state) {
  auto harness = GameHarness();
  BenchMenu* menu = nullptr;
  harness->SetScenes({{"Menu", {}, [&] {
                         menu = engine::SceneObject::Create("Menu")->AddComponent<BenchMenu>();
                         menu->LevelChange = true;
                         menu->LockedLevels = true;
                         for (int i = 1; i <= 12; ++i) {
                           menu->Levels.push_back(engine::Resources::Load<engine::Texture2D>(
                               "Images/Interface/Levels/Level" + std::string(i < 10 ? "0" : "") +
                               std::to_string(i)));
                         }
                       }}});
  engine::Prefs::SetInt("completed", 5);
  harness->LoadScene(0);
  harness->Step();
  menu->Mode = InterfaceMode::LevelSelect;
  const auto start = Clock::now();
  for (auto _ : state) {
    engine::GUI::BeginPass();
    menu->OnGui();
    engine::GUI::EndPass();
  }
  if (engine::GUI::drawList().size() < 13) state.SkipWithError("the level grid drew too little");
  ReportFramePercent(state, start);
}
BENCHMARK(BM_MenuLevelGridGuiPass);

void BM_HudWinScreenGuiPass(benchmark::State& state) {
  auto harness = GameHarness();
  BenchHud* hud = nullptr;
  harness->SetScenes(
      {{"Level", {}, [&] { hud = engine::SceneObject::Create("HUD")->AddComponent<BenchHud>(); }}});
  harness->LoadScene(0);
  harness->Step();
  hud->Mode = InterfaceMode::Win;
  const auto start = Clock::now();
  for (auto _ : state) {
    engine::GUI::BeginPass();
    hud->OnGui();
    engine::GUI::EndPass();
  }
  if (engine::GUI::drawList().empty()) state.SkipWithError("the win screen drew nothing");
  ReportFramePercent(state, start);
}
BENCHMARK(BM_HudWinScreenGuiPass);

void BM_ConsoleThirtyLinesGuiPass(benchmark::State& state) {
  ZQLogging::ZQLoggerConsole::ResetStatics();
  auto harness = GameHarness();
  BenchConsole* console = nullptr;
  harness->SetScenes({{"Console", {}, [&] {
                         console =
                             engine::SceneObject::Create("ZQLogger")->AddComponent<BenchConsole>();
                         console->enableConsole = true;
                       }}});
  harness->LoadScene(0);
  harness->Step();
  // Warnings and errors among plain lines, some long, so every colour and width is drawn.
  for (int i = 0; i < 30; ++i) {
    const std::string line = "Tallyo: event " + std::to_string(i) + std::string(i % 3 * 20, '.');
    engine::Log::Write(static_cast<engine::LogType>(i % 5), line);
  }
  harness->Step(2);  // the layout settles
  const auto start = Clock::now();
  for (auto _ : state) {
    engine::GUI::BeginPass();
    console->OnGui();
    engine::GUI::EndPass();
  }
  if (engine::GUI::drawList().size() < 30) state.SkipWithError("the console drew too little");
  ReportFramePercent(state, start);
  ZQLogging::ZQLoggerConsole::ResetStatics();
}
BENCHMARK(BM_ConsoleThirtyLinesGuiPass);

void BM_FullestDebugMenuFolderGuiPass(benchmark::State& state) {
  auto harness = GameHarness();
  const auto menu = Tallyo::AnalyticsDebugMenu::Create();
  // "Inner Events" then "InApp Events": the header and eight buttons.
  const auto inner = menu->mainMenuFolder->menuFolders[3];
  const auto inApp = inner->menuFolders[4];
  menu->stackCalls.push(inner);
  menu->stackCalls.push(inApp);
  const auto start = Clock::now();
  for (auto _ : state) {
    engine::GUI::BeginPass();
    menu->Show();
    engine::GUI::EndPass();
  }
  if (engine::GUI::drawList().size() < 9) state.SkipWithError("the folder drew too little");
  ReportFramePercent(state, start);
}
BENCHMARK(BM_FullestDebugMenuFolderGuiPass);

}  // namespace

BENCHMARK_MAIN();
