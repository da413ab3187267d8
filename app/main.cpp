// The game runner: loads the build's scene list, opens scene 0 and runs the frame loop.
// With a display it opens a window; without one, with --headless, or when the window cannot
// open, it runs on the headless backend.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/NativeBridge.hpp"
#include "analytics/NativeBridge.hpp"
#include "app/RegisterComponents.hpp"
#include "app/ScratchFolder.hpp"
#include "config/ZQParseJsonConfig.hpp"
#include "config/ZQProjectInfoInside.hpp"
#include "config/remote/GCCStaticData.hpp"
#include "config/remote/GCCconfigsHandler.hpp"
#include "engine/backend/DesktopBackend.hpp"
#include "engine/backend/DrawListRasterizer.hpp"
#include "engine/backend/EngineModules.hpp"
#include "engine/backend/FrameLoop.hpp"
#include "engine/backend/HeadlessBackend.hpp"
#include "engine/backend/OffscreenRenderer.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/core/Time.hpp"
#include "engine/gui/GUI.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Device.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/NumberChars.hpp"
#include "engine/platform/Screen.hpp"
#include "gameplay/AutoPlayer.hpp"
#include "host/CustomResourcesManager.hpp"

namespace {

// A pointer press at (x, y), GUI pixels with the origin top-left, in frame `frame` (the first
// frame is 1); it is released in the frame after.
struct ScriptedClick {
  float x = 0;
  float y = 0;
  std::int64_t frame = 1;
};

// A key tap: down in frame `frame`, up in the next.
struct ScriptedKey {
  engine::KeyCode key = engine::KeyCode::None;
  std::int64_t frame = 1;
};

struct Options {
  std::optional<std::int64_t> frames;
  bool headless = false;
  std::filesystem::path content;
  std::filesystem::path dataDir;
  int width = 1280;
  int height = 720;
  std::optional<std::string> platform;
  /// The native-plug-in bridge by name, instead of the one the platform gets.
  std::optional<std::string> bridge;
  std::optional<std::string> language;
  std::optional<int> memoryMb;
  std::optional<std::filesystem::path> dumpGui;
  std::optional<std::filesystem::path> screenshot;
  std::optional<std::int64_t> atFrame;
  std::vector<ScriptedClick> clicks;
  std::vector<ScriptedKey> keys;
  /// Play level 1 by itself through input events; the exit code says whether it was won.
  bool autoplay = false;
  /// Never autoplay, even in a headless run without a frame budget.
  bool noAutoplay = false;
  /// As if the project file turned the host's debug menu on; the bridges' debug lines on.
  bool debugMenu = false;
  /// Fetch the remote configuration once start-up is done and print its providers' versions.
  bool remoteConfig = false;
};

constexpr std::string_view kUsage =
    "usage: artillery [--headless] [--frames N] [--autoplay | --no-autoplay] [--content DIR]\n"
    "                 [--data-dir DIR] [--size WxH] [--remote-config]\n"
    "                 [--platform NAME] [--bridge NAME] [--lang LANGUAGE] [--memory MB]\n"
    "                 [--debug-menu]\n"
    "                 [--dump-gui FILE] [--screenshot FILE] [--at-frame N] [--click X,Y@FRAME "
    "...]\n"
    "                 [--key CODE@FRAME ...]\n";

bool ParseInt(std::string_view text, long long& out) {
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool ParseFloat(std::string_view text, float& out) {
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = engine::FloatFromChars(text.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// "X,Y@FRAME": GUI coordinates (may have fractions) and a frame number from 1.
std::optional<ScriptedClick> ParseClick(std::string_view text) {
  const auto comma = text.find(',');
  const auto at = text.find('@');
  if (comma == std::string_view::npos || at == std::string_view::npos || at < comma)
    return std::nullopt;
  ScriptedClick click;
  long long frame = 0;
  if (!ParseFloat(text.substr(0, comma), click.x) ||
      !ParseFloat(text.substr(comma + 1, at - comma - 1), click.y) ||
      !ParseInt(text.substr(at + 1), frame) || frame < 1) {
    return std::nullopt;
  }
  click.frame = frame;
  return click;
}

// "CODE@FRAME": a key code (96 is the back-quote key) and a frame number from 1.
std::optional<ScriptedKey> ParseKey(std::string_view text) {
  const auto at = text.find('@');
  if (at == std::string_view::npos) return std::nullopt;
  long long code = 0, frame = 0;
  if (!ParseInt(text.substr(0, at), code) || code <= 0 || code > 1000 ||
      !ParseInt(text.substr(at + 1), frame) || frame < 1) {
    return std::nullopt;
  }
  return ScriptedKey{static_cast<engine::KeyCode>(code), frame};
}

// Returns the error text, or nothing when the arguments are good.
std::optional<std::string> ParseArguments(int argc, char** argv, Options& options) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--autoplay") {
      options.autoplay = true;
    } else if (arg == "--remote-config") {
      options.remoteConfig = true;
    } else if (arg == "--no-autoplay") {
      options.noAutoplay = true;
    } else if (arg == "--debug-menu") {
      options.debugMenu = true;
    } else if (arg == "--frames" || arg == "--memory") {
      auto v = value();
      long long n = 0;
      if (!v || !ParseInt(*v, n) || n < 0) return std::string(arg) + " needs a whole number >= 0";
      if (arg == "--frames")
        options.frames = n;
      else
        options.memoryMb = static_cast<int>(n);
    } else if (arg == "--content" || arg == "--data-dir" || arg == "--platform" ||
               arg == "--lang" || arg == "--bridge") {
      auto v = value();
      if (!v || v->empty()) return std::string(arg) + " needs a value";
      if (arg == "--content")
        options.content = std::string(*v);
      else if (arg == "--data-dir")
        options.dataDir = std::string(*v);
      else if (arg == "--platform")
        options.platform = std::string(*v);
      else if (arg == "--bridge")
        options.bridge = std::string(*v);
      else
        options.language = std::string(*v);
    } else if (arg == "--size") {
      auto v = value();
      long long w = 0, h = 0;
      const auto x = v ? v->find('x') : std::string_view::npos;
      if (x == std::string_view::npos || !ParseInt(v->substr(0, x), w) ||
          !ParseInt(v->substr(x + 1), h) || w <= 0 || h <= 0) {
        return "--size needs WIDTHxHEIGHT, e.g. 1280x720";
      }
      options.width = static_cast<int>(w);
      options.height = static_cast<int>(h);
    } else if (arg == "--dump-gui") {
      auto v = value();
      if (!v || v->empty()) return "--dump-gui needs a file name";
      options.dumpGui = std::filesystem::path(std::string(*v));
    } else if (arg == "--screenshot") {
      auto v = value();
      if (!v || v->empty()) return "--screenshot needs a file name";
      options.screenshot = std::filesystem::path(std::string(*v));
    } else if (arg == "--at-frame") {
      auto v = value();
      long long n = 0;
      if (!v || !ParseInt(*v, n) || n < 1) return "--at-frame needs a frame number >= 1";
      options.atFrame = n;
    } else if (arg == "--click") {
      auto v = value();
      auto click = v ? ParseClick(*v) : std::nullopt;
      if (!click)
        return "--click needs X,Y@FRAME (GUI pixels from the top-left, frame >= 1), e.g. "
               "640,360@30";
      options.clicks.push_back(*click);
    } else if (arg == "--key") {
      auto v = value();
      auto key = v ? ParseKey(*v) : std::nullopt;
      if (!key) return "--key needs CODE@FRAME (a key code from 1 to 1000, frame >= 1), e.g. 96@30";
      options.keys.push_back(*key);
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      std::exit(0);
    } else {
      return "unknown option " + std::string(arg);
    }
  }
  if (options.dumpGui && !options.atFrame) return "--dump-gui needs --at-frame N";
  if (options.screenshot && !options.atFrame) return "--screenshot needs --at-frame N";
  if (options.atFrame && !options.dumpGui && !options.screenshot) {
    return "--at-frame goes with --dump-gui FILE or --screenshot FILE";
  }
  if (options.autoplay && options.noAutoplay)
    return "--autoplay and --no-autoplay exclude each other";
  return std::nullopt;
}

// Drives the scripted clicks and captures frame N's GUI (the dump and the screenshot), from the
// engine's end-of-frame hook, so a press queued there is taken in by the next frame's input step.
class GuiScript {
 public:
  /// `window` is the run's window, or null in a headless run.
  GuiScript(const Options& options, engine::DesktopBackend* window)
      : options_(options), window_(window) {}

  void Install(engine::Engine& engine) {
    QueueFor(1);
    engine.hooks().endFrame.push_back([this] { OnEndFrame(); });
  }

  /// Empty when every capture asked for was written; the error text otherwise.
  std::optional<std::string> Finish(std::int64_t framesRun) const {
    if (!captureError_.empty()) return captureError_;
    if (!options_.atFrame || captured_) return std::nullopt;
    return std::string(options_.dumpGui ? "--dump-gui" : "--screenshot") +
           ": the run stopped after " + std::to_string(framesRun) + " frames, before frame " +
           std::to_string(*options_.atFrame);
  }

 private:
  // Top-left GUI coordinates to the device's bottom-left origin.
  static engine::Vector2 ToDevice(const ScriptedClick& c) {
    return {c.x, static_cast<float>(engine::Screen::height()) - c.y};
  }

  // Presses that begin in `frame`, and releases of the presses of the frame before it.
  void QueueFor(std::int64_t frame) {
    for (const auto& key : options_.keys) {
      if (key.frame == frame) engine::Input::QueueKeyTap(key.key);
    }
    for (const auto& click : options_.clicks) {
      if (click.frame + 1 == frame) {
        engine::Input::QueueMouseMove(ToDevice(click));
        engine::Input::QueueMouseButton(0, false);
      }
    }
    for (const auto& click : options_.clicks) {
      if (click.frame == frame) {
        engine::Input::QueueMouseMove(ToDevice(click));
        engine::Input::QueueMouseButton(0, true);
      }
    }
  }

  void OnEndFrame() {
    const std::int64_t frame = engine::Time::frameCount();
    if (options_.atFrame && frame == *options_.atFrame) Capture(frame);
    QueueFor(frame + 1);
  }

  void Capture(std::int64_t frame) {
    captured_ = true;
    if (options_.dumpGui) Dump(frame);
    if (options_.screenshot) Screenshot(frame);
  }

  // The window's own frame, or the same GL renderer off-screen; the software picture of the GUI
  // alone when neither can draw.
  void Screenshot(std::int64_t frame) {
    const engine::DrawList& list = engine::GUI::drawList();
    bool written = false;
    if (window_ != nullptr) {
      window_->Render(list);
      written = window_->ReadFrame().WritePng(*options_.screenshot);
    } else if (engine::OffscreenRenderer* offscreen = Offscreen()) {
      written = offscreen->Render(list).WritePng(*options_.screenshot);
    } else {
      written = engine::DrawListRasterizer::Render(list, engine::Screen::width(),
                                                   engine::Screen::height())
                    .WritePng(*options_.screenshot);
    }
    if (!written) {
      Fail("--screenshot: cannot write " + options_.screenshot->string());
      return;
    }
    engine::Log::Info("Screenshot of frame " + std::to_string(frame) + " written to " +
                      options_.screenshot->string());
  }

  engine::OffscreenRenderer* Offscreen() {
    if (!offscreenTried_) {
      offscreenTried_ = true;
      std::string why;
      offscreen_ = engine::OffscreenRenderer::Create(engine::Screen::width(),
                                                     engine::Screen::height(), &why);
      if (!offscreen_) {
        engine::Log::Warning("--screenshot: no off-screen OpenGL (" + why +
                             "); the picture shows the GUI only");
      }
    }
    return offscreen_.get();
  }

  // The first failure is the one reported.
  void Fail(std::string error) {
    if (captureError_.empty()) captureError_ = std::move(error);
  }

  void Dump(std::int64_t frame) {
    nlohmann::json json = engine::GUI::drawList().ToJson();
    json["frame"] = frame;
    json["screen"] = {engine::Screen::width(), engine::Screen::height()};
    std::ofstream out(*options_.dumpGui, std::ios::binary | std::ios::trunc);
    out << json.dump(1) << '\n';
    out.close();
    if (!out) {
      Fail("--dump-gui: cannot write " + options_.dumpGui->string());
      return;
    }
    engine::Log::Info("GUI of frame " + std::to_string(frame) + " written to " +
                      options_.dumpGui->string());
  }

  const Options& options_;
  engine::DesktopBackend* window_ = nullptr;
  std::unique_ptr<engine::OffscreenRenderer> offscreen_;
  bool offscreenTried_ = false;
  bool captured_ = false;
  std::string captureError_;
};

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    return std::filesystem::path(xdg) / "artillery";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".local" / "share" / "artillery";
  }
  return std::filesystem::temp_directory_path() / "artillery";
}

std::optional<std::string> ApplyDeviceOverrides(const Options& options) {
  if (options.platform) {
    auto platform = engine::ParseRuntimePlatform(*options.platform);
    if (!platform) return "unknown platform " + *options.platform;
    engine::Application::SetPlatform(*platform);
  }
  if (options.language) {
    auto language = engine::ParseSystemLanguage(*options.language);
    if (!language) return "unknown language " + *options.language;
    engine::Application::SetSystemLanguage(*language);
  }
  if (options.memoryMb) engine::Device::SetSystemMemorySize(*options.memoryMb);
  if (options.bridge) {
    auto ads = ZQEvents::NativeBridge::MakeBridge(*options.bridge);
    if (!ads)
      return "unknown bridge " + *options.bridge + " (Android, iOS, tvOS, macOS, UWP, Mock)";
    ZQEvents::NativeBridge::UseBridge(std::move(ads));
    // The analytics plug-in takes the same platform's bridge where it has one.
    Tallyo::NativeBridge::UseBridge(Tallyo::NativeBridge::MakeBridge(*options.bridge));
  }
  return std::nullopt;
}

// The remote-configuration client's whole road, for trying it by hand: the fetch (which stalls
// the frame loop while it waits), then the versions it ended with on stdout.
void FetchRemoteConfig() {
  try {
    GCCconfigsHandler::GCCConfigs();
  } catch (const std::exception& e) {
    std::cerr << "artillery: --remote-config: " << e.what() << "\n";
    return;
  }
  std::cout << "Remote configuration "
            << (GCCconfigsHandler::balancer_config == "error"
                    ? "not fetched (" + GCCStaticData::error_auth +
                          "), using the stored or shipped one"
                    : "fetched from " + GCCStaticData::main_acs_domain)
            << ":\n";
  const auto versions = GCCconfigsHandler::ProviderVersions();
  for (const auto& [provider, version] : *versions)
    std::cout << "  " << provider << ": version " << version << "\n";
  std::cout.flush();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (auto error = ParseArguments(argc, argv, options)) {
    std::cerr << "artillery: " << *error << "\n" << kUsage;
    return 2;
  }
  const auto repositoryContent = std::filesystem::path(ARTILLERY_SOURCE_DIR) / "content";
  if (options.content.empty()) options.content = repositoryContent;
  const auto buildJson = options.content / "build.json";
  if (!std::filesystem::is_regular_file(buildJson)) {
    std::cerr << "artillery: no content: " << buildJson.string() << " does not exist\n";
    return 1;
  }
  if (auto error = ApplyDeviceOverrides(options)) {
    std::cerr << "artillery: " << *error << "\n";
    return 2;
  }
  auto hasVariable = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  if (!hasVariable("DISPLAY") && !hasVariable("WAYLAND_DISPLAY")) options.headless = true;

  app::RegisterComponents();
  // A display gets a window; a window that cannot open leaves the run headless, saying why.
  std::unique_ptr<engine::Backend> backend;
  if (!options.headless) {
    std::string why;
    backend =
        engine::DesktopBackend::Create({.width = options.width, .height = options.height}, &why);
    if (!backend) std::cerr << "artillery: no window (" << why << "); running headless\n";
  }
  if (!backend) backend = std::make_unique<engine::HeadlessBackend>(options.width, options.height);
  // Nobody watches a headless run, and without a frame budget it would never end: it plays.
  if (backend->headless() && !options.frames && !options.atFrame && !options.autoplay &&
      !options.noAutoplay) {
    options.autoplay = true;
    engine::Log::Info(
        "Headless without --frames: the game plays level 1 by itself (--autoplay); "
        "--no-autoplay or --frames N says otherwise");
  }
  // A run that plays by itself leaves the person's own preferences (progress, sound) alone.
  std::optional<ScratchFolder> scratch;
  if (options.dataDir.empty() && (backend->headless() || options.autoplay)) {
    scratch.emplace();
    if (scratch->path().empty()) {
      std::cerr << "artillery: cannot create a temporary data folder; give --data-dir DIR\n";
      return 1;
    }
    options.dataDir = scratch->path();
    engine::Log::Info("Stored preferences of this run go to " + options.dataDir.string() +
                      " (removed at the end; --data-dir DIR keeps them)");
  }
  if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
  engine::EngineConfig config;
  config.contentRoot = options.content;
  // The repository's content, by default or named with --content, runs with the streaming assets
  // the build assembles (the committed ones and the content package, which is generated and so
  // not in content/StreamingAssets); other content brings its own.
  std::error_code notSame;
  if (std::filesystem::equivalent(options.content, repositoryContent, notSame))
    config.streamingAssets =
        (std::filesystem::path(ARTILLERY_GENERATED_DIR) / "StreamingAssets").string();
  config.dataDir = options.dataDir;
  // Textures, sprites, sounds and music are made at build time, next to the program.
  config.extraResourceRoots.push_back(std::filesystem::path(ARTILLERY_GENERATED_DIR) / "Resources");
  engine::Engine engine(config);
  engine::InstallEngineModules(engine);
  if (const auto& error = engine.buildListError()) {
    std::cerr << "artillery: bad scene list: " << *error << "\n";
    return 1;
  }
  if (engine::Scenes::sceneCountInBuildSettings() == 0) {
    std::cerr << "artillery: " << buildJson.string() << " lists no scenes\n";
    return 1;
  }
  // Every scene is checked now, not when the player first reaches it.
  bool scenesMissing = false;
  for (const auto& entry : engine::Scenes::buildList()) {
    if (!entry.build && !std::filesystem::is_regular_file(entry.file)) {
      std::cerr << "artillery: " << buildJson.string() << " names the scene \"" << entry.name
                << "\", but " << entry.file.string() << " does not exist\n";
      scenesMissing = true;
    }
  }
  if (scenesMissing) return 1;
  // Subscribed before the host of scene 0 exists, so the host reads the changed record. The
  // bridges' debug lines are what a tester watches in the console.
  if (options.debugMenu) {
    ZQConfigsParser::ZQParseJsonConfig::isParseEnd([] {
      ZQConfigsParser::ZQProjectInfoInside::customCodeDebug = "True";
      ZQConfigsParser::ZQProjectInfoInside::debugModeForPlugins.push_back("ZQEvents");
    });
    Tallyo::NativeBridge::SetDebugMode(true);
  }
  if (auto error = engine::Scenes::LoadSceneNow(0)) {
    std::cerr << "artillery: cannot open the first scene: " << *error << "\n";
    return 1;
  }
  // A headless run is a test or a script: a scene that fails to load later ends it with an error
  // (the log has named the file and the fault); a player in a window keeps the current scene.
  std::optional<std::string> sceneFailure;
  if (backend->headless()) {
    engine::Scenes::sceneLoadFailed().Subscribe([&sceneFailure](const std::string& message) {
      if (!sceneFailure) sceneFailure = message;
      engine::Application::Quit();
    });
  }
  // A capture without a frame budget ends the run with the captured frame.
  if (options.atFrame && !options.frames) options.frames = *options.atFrame;
  GuiScript guiScript(options, dynamic_cast<engine::DesktopBackend*>(backend.get()));
  guiScript.Install(engine);
  std::optional<AutoPlayer> autoPlayer;
  if (options.autoplay) {
    autoPlayer.emplace();
    autoPlayer->Install(engine);
  }
  if (options.remoteConfig) CustomCode::CustomResourcesManager::isInitPlugin(FetchRemoteConfig);
  const auto frames = engine::RunFrameLoop(engine, *backend, options.frames);
  engine::Log::Info("Stopped after " + std::to_string(frames) + " frames" +
                    (engine::Application::quitRequested() ? " (quit requested)" : ""));
  if (sceneFailure) {
    std::cerr << "artillery: " << *sceneFailure << "\n";
    return 1;
  }
  // A bad configuration file has already logged its message and asked to quit.
  if (ZQConfigsParser::ZQParseJsonConfig::buildParamsError ||
      ZQConfigsParser::ZQParseJsonConfig::projectInfoError) {
    std::cerr << "artillery: the build's configuration is bad; see the log above\n";
    return 1;
  }
  if (auto error = guiScript.Finish(frames)) {
    std::cerr << "artillery: " << *error << "\n";
    return 1;
  }
  if (autoPlayer && autoPlayer->outcome() != AutoPlayer::Outcome::Won) {
    std::cerr << "artillery: --autoplay: "
              << (autoPlayer->outcome() != AutoPlayer::Outcome::Playing
                      ? autoPlayer->summary()
                      : "the run stopped after " + std::to_string(frames) +
                            " frames, before a win after " + std::to_string(autoPlayer->shots()) +
                            " shots")
              << "\n";
    return 1;
  }
  return 0;
}
