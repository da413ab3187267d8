/*
 * Starts one reading task per configuration file and announces when both records are filled. The
 * first loader to start claims `instance`, and each of its tasks fetches a text, hands it to its
 * parser and then calls EndInit. EndInit looks at both loaded flags, so the files may finish in
 * either order and the later one raises `Init`.
 */
#include "config/ZQParseJsonConfig.hpp"

#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include "config/ZQBuildParamsInside.hpp"
#include "config/ZQProjectInfoInside.hpp"
#include "engine/assets/StreamingAssets.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/net/WebRequest.hpp"
#include "engine/platform/Application.hpp"

namespace ZQConfigsParser {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace

// --- Loader ----------------------------------------------------------------------------------

std::string ZQParseJsonConfig::ReadWholeFile(const std::string& path) {
  // A folder opens like a file here but reads as nothing; it is a reading error, not an empty file.
  std::error_code ec;
  // The error_code overload does not throw: a missing path gives false here and gets the "Could
  // not open" message below.
  if (std::filesystem::is_directory(path, ec))
    throw std::runtime_error("Could not read file \"" + path + "\": it is a folder");
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("Could not open file \"" + path + "\"");
  std::ostringstream text;
  // An empty file sets failbit on `text`, not badbit on `file`, so it passes the next check and
  // returns an empty string.
  text << file.rdbuf();
  if (file.bad()) throw std::runtime_error("Could not read file \"" + path + "\"");
  std::string result = std::move(text).str();
  if (result.starts_with(kUtf8Bom)) result.erase(0, kUtf8Bom.size());
  return result;
}

void ZQParseJsonConfig::OnStart() {
  // A second loader removes its own scene object and returns before it can read the files again.
  if (instance) {
    engine::Destroy(&sceneObject());
    return;
  }
  instance = engine::Ref<ZQParseJsonConfig>(this);
  engine::DontDestroyOnLoad(&sceneObject());
  StartTask(ReadFile(std::string(ZQBuildParamsInside::ZQ_BUILDS_FILE_NAME), &parseBuildParams,
                     &buildParamsError));
  StartTask(ReadFile(std::string(ZQProjectInfoInside::ZQ_PROJECT_FILE_NAME), &parseProjectInfo,
                     &projectInfoError));
}

// `fileName` is taken by value so that the coroutine owns it after the caller's temporary is gone.
engine::Task ZQParseJsonConfig::ReadFile(std::string fileName, Parser parser, bool* errorFlag) {
  const std::string path = engine::StreamingAssets::Combine(fileName);
  if (path.find("://") != std::string::npos) {
    auto request = engine::WebRequest::GetStreamingAsset(path);
    request->options().timeoutMs = urlReadTimeoutMs;
    co_await request->Wait();
    // A failed request is a failed read: its error page or nothing is no configuration text.
    if (request->error().empty()) {
      parser(request->text());
    } else {
      ReadingFailed(path + ": " + request->error(), errorFlag);
    }
  } else {
    std::string text;
    bool read = false;
    try {
      text = ReadWholeFile(path);
      read = true;
    } catch (const std::exception& e) {
      ReadingFailed(e.what(), errorFlag);
    }
    // The parser runs outside the try block, so its exceptions are not reported as reading errors.
    if (read) parser(text);
  }
  EndInit();
}

void ZQParseJsonConfig::ReadingFailed(const std::string& message, bool* errorFlag) {
  zqLogger.LogError("File reading error! Message: " + message);
  *errorFlag = true;
  engine::Application::Quit();
}

void ZQParseJsonConfig::isParseEnd(std::function<void()> callback) {
  if (!callback) return;
  if (isInit) {
    callback();
  } else {
    Init.Subscribe(std::move(callback));
  }
}

void ZQParseJsonConfig::EndInit() {
  if (!ZQBuildParamsInside::_loaded || !ZQProjectInfoInside::_loaded) return;
  // Set before the event, so a subscriber that calls isParseEnd from its callback is served at
  // once.
  isInit = true;
  if (Init.HasSubscribers()) Init.Invoke();
}

std::optional<ZQBuildParams> ZQParseJsonConfig::GetZQBuildParams() {
  if (!ZQBuildParamsInside::_loaded) return std::nullopt;
  return ZQBuildParams();
}

std::optional<ZQProjectInfo> ZQParseJsonConfig::GetZQProjectInfo() {
  if (!ZQProjectInfoInside::_loaded) return std::nullopt;
  return ZQProjectInfo();
}

}  // namespace ZQConfigsParser
