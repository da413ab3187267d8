/*
 * Enters the host's four component types in the engine's registry, each under its own type name.
 */
#include "host/HostComponents.hpp"

#include "engine/core/ComponentRegistry.hpp"
#include "host/AssetBundleLoadingScreen.hpp"
#include "host/CustomQualitySetup.hpp"
#include "host/CustomResourcesManager.hpp"
#include "host/CustomResourcesManagerAssetBundles.hpp"

namespace CustomCode {

void RegisterHostComponents() {
  // The string is the name the type is registered under, so renaming the class alone leaves that
  // name as it was.
  engine::ComponentRegistry::Register<CustomResourcesManager>("CustomResourcesManager");
  engine::ComponentRegistry::Register<CustomResourcesManagerAssetBundles>(
      "CustomResourcesManagerAssetBundles");
  engine::ComponentRegistry::Register<CustomQualitySetup::CustomQualitySetup>("CustomQualitySetup");
  engine::ComponentRegistry::Register<AssetBundleLoadingScreen>("AssetBundleLoadingScreen");
}

}  // namespace CustomCode
