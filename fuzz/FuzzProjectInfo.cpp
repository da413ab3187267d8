// zq_project.txt parser on arbitrary text.

#include "ConfigParserFuzzing.hpp"
#include "config/ZQProjectInfoInside.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using ZQConfigsParser::ZQParseJsonConfig;
  // Exactly one flag may be true after the parse: both or neither aborts, and so does a quit
  // request that differs from projectInfoError.
  FuzzConfigParser(
      data, size, [](const std::string& text) { ZQParseJsonConfig::parseProjectInfo(text); },
      ZQConfigsParser::ZQProjectInfoInside::_loaded, ZQParseJsonConfig::projectInfoError);
  return 0;
}
