#pragma once
// A copy of the build parameters that a caller may keep and change freely.

#include <string>
#include <vector>

namespace ZQConfigsParser {

class ZQBuildParams {
 public:
  /// Copies ZQBuildParamsInside as it is now.
  ZQBuildParams();

  std::string bundle;
  std::string innerID;
  std::string platform;
  std::vector<std::string> language;
  std::string payment;
  bool unlock = false;
  bool hasBanner = false;
  std::string build_type;
  bool _loaded = false;
};

}  // namespace ZQConfigsParser
