#include "host/CustomResourcesManagerAssetBundles.hpp"

namespace CustomCode {

void CustomResourcesManagerAssetBundles::ResetStatics() { nextSceneName.clear(); }

}  // namespace CustomCode
