// zq_builds.txt parser on arbitrary text: it must end with the record either loaded or its
// error flag set, never crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/ZQBuildParamsInside.hpp"
#include "config/ZQParseJsonConfig.hpp"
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
  ZQConfigsParser::ZQParseJsonConfig::parseBuildParams(std::string(reinterpret_cast<const char*>(data), size));
  if (ZQConfigsParser::ZQBuildParamsInside::_loaded == ZQConfigsParser::ZQParseJsonConfig::buildParamsError) std::abort();
  if (ZQConfigsParser::ZQParseJsonConfig::buildParamsError != engine::Application::quitRequested()) std::abort();
  return 0;
}
