// zq_builds.txt parser on arbitrary text.

#include "ConfigParserFuzzing.hpp"
#include "config/ZQBuildParamsInside.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using ZQConfigsParser::ZQParseJsonConfig;
  // Both flags are passed by reference, so FuzzConfigParser compares the values the parse leaves
  // behind, not those from before its reset.
  FuzzConfigParser(
      data, size, [](const std::string& text) { ZQParseJsonConfig::parseBuildParams(text); },
      ZQConfigsParser::ZQBuildParamsInside::_loaded, ZQParseJsonConfig::buildParamsError);
  return 0;
}
