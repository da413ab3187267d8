// zq_project.txt parser on arbitrary text: it must end with the record either loaded or its
// error flag set, never crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/ZQParseJsonConfig.hpp"
#include "config/ZQProjectInfoInside.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::Log::SetEchoToStderr(false);
    engine::Log::SetCaptureLimit(0);
    return true;
  }();
  (void)quiet;
  ZQConfigsParser::ZQParseJsonConfig::ResetStatics();
  engine::Application::Reset();
  ZQConfigsParser::ZQParseJsonConfig::parseProjectInfo(std::string(reinterpret_cast<const char*>(data), size));
  if (ZQConfigsParser::ZQProjectInfoInside::_loaded == ZQConfigsParser::ZQParseJsonConfig::projectInfoError) std::abort();
  if (ZQConfigsParser::ZQParseJsonConfig::projectInfoError != engine::Application::quitRequested()) std::abort();
  return 0;
}
