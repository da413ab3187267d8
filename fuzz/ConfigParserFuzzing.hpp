#pragma once
// What both configuration-file fuzz targets check: a parse of arbitrary text ends with its record
// either loaded, or unloaded with its error flag set and a quit requested; never a crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "QuietLog.hpp"
#include "config/ZQParseJsonConfig.hpp"
#include "engine/platform/Application.hpp"

template <class Parse>
void FuzzConfigParser(const std::uint8_t* data, std::size_t size, Parse parse, const bool& loaded,
                      const bool& errorFlag) {
  QuietLog();
  ZQConfigsParser::ZQParseJsonConfig::ResetStatics();
  engine::Application::Reset();
  parse(std::string(reinterpret_cast<const char*>(data), size));
  if (loaded == errorFlag) std::abort();
  if (errorFlag != engine::Application::quitRequested()) std::abort();
}
