/*
 * Empties the process-wide build record and lowers its loaded flag, its state before parsing.
 */
#include "config/ZQBuildParamsInside.hpp"

namespace ZQConfigsParser {

void ZQBuildParamsInside::Reset() {
  bundle.clear();
  innerID.clear();
  platform.clear();
  language.clear();
  payment.clear();
  unlock = false;
  hasBanner = false;
  build_type.clear();
  _loaded = false;
}

}  // namespace ZQConfigsParser
