// The game runner: loads the build's scene list, opens scene 0 and runs the frame loop.
// Without a display (or with --headless) it runs on the headless backend.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/RegisterComponents.hpp"
#include "engine/backend/FrameLoop.hpp"
#include "engine/backend/HeadlessBackend.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Device.hpp"
#include "engine/platform/Log.hpp"

namespace {

struct Options {
  std::optional<std::int64_t> frames;
  bool headless = false;
  std::filesystem::path content;
  std::filesystem::path dataDir;
  int width = 1280;
  int height = 720;
  std::optional<std::string> platform;
  std::optional<std::string> language;
  std::optional<int> memoryMb;
};

constexpr std::string_view kUsage =
    "usage: artillery [--headless] [--frames N] [--content DIR] [--data-dir DIR] [--size WxH]\n"
    "                 [--platform NAME] [--lang LANGUAGE] [--memory MB]\n";

bool ParseInt(std::string_view text, long long& out) {
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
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
    } else if (arg == "--frames" || arg == "--memory") {
      auto v = value();
      long long n = 0;
      if (!v || !ParseInt(*v, n) || n < 0) return std::string(arg) + " needs a whole number >= 0";
      if (arg == "--frames") options.frames = n; else options.memoryMb = static_cast<int>(n);
    } else if (arg == "--content" || arg == "--data-dir" || arg == "--platform" || arg == "--lang") {
      auto v = value();
      if (!v || v->empty()) return std::string(arg) + " needs a value";
      if (arg == "--content") options.content = std::string(*v);
      else if (arg == "--data-dir") options.dataDir = std::string(*v);
      else if (arg == "--platform") options.platform = std::string(*v);
      else options.language = std::string(*v);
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
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      std::exit(0);
    } else {
      return "unknown option " + std::string(arg);
    }
  }
  return std::nullopt;
}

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
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (auto error = ParseArguments(argc, argv, options)) {
    std::cerr << "artillery: " << *error << "\n" << kUsage;
    return 2;
  }
  if (options.content.empty()) options.content = std::filesystem::path(ARTILLERY_SOURCE_DIR) / "content";
  if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
  const auto buildJson = options.content / "build.json";
  if (!std::filesystem::is_regular_file(buildJson)) {
    std::cerr << "artillery: no content: " << buildJson.string() << " does not exist\n";
    return 1;
  }
  if (auto error = ApplyDeviceOverrides(options)) {
    std::cerr << "artillery: " << *error << "\n";
    return 2;
  }
  if (!options.headless && std::getenv("DISPLAY") == nullptr) options.headless = true;
  if (!options.headless) {
    std::cerr << "artillery: no window backend in this build yet; running headless\n";
  }

  app::RegisterComponents();
  engine::HeadlessBackend backend(options.width, options.height);
  engine::EngineConfig config;
  config.contentRoot = options.content;
  config.dataDir = options.dataDir;
  engine::Engine engine(config);
  if (const auto& error = engine.buildListError()) {
    std::cerr << "artillery: bad scene list: " << *error << "\n";
    return 1;
  }
  if (engine::Scenes::sceneCountInBuildSettings() == 0) {
    std::cerr << "artillery: " << buildJson.string() << " lists no scenes\n";
    return 1;
  }
  if (auto error = engine::Scenes::LoadSceneNow(0)) {
    std::cerr << "artillery: cannot open the first scene: " << *error << "\n";
    return 1;
  }
  const auto frames = engine::RunFrameLoop(engine, backend, options.frames);
  engine::Log::Info("Stopped after " + std::to_string(frames) + " frames" +
                    (engine::Application::quitRequested() ? " (quit requested)" : ""));
  return 0;
}
