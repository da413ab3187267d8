/*
 * Copies each static field of the process-wide build record by value, the loaded flag included, so
 * that later changes on either side do not reach the other.
 */
#include "config/ZQBuildParams.hpp"

#include "config/ZQBuildParamsInside.hpp"

namespace ZQConfigsParser {

ZQBuildParams::ZQBuildParams()
    : bundle(ZQBuildParamsInside::bundle),
      innerID(ZQBuildParamsInside::innerID),
      platform(ZQBuildParamsInside::platform),
      language(ZQBuildParamsInside::language),
      payment(ZQBuildParamsInside::payment),
      unlock(ZQBuildParamsInside::unlock),
      hasBanner(ZQBuildParamsInside::hasBanner),
      build_type(ZQBuildParamsInside::build_type),
      _loaded(ZQBuildParamsInside::_loaded) {}

}  // namespace ZQConfigsParser
