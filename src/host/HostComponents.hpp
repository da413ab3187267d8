#pragma once
// Registers the start-up host's component types for scene files.

namespace CustomCode {
/// Registers CustomResourcesManager, CustomResourcesManagerAssetBundles and CustomQualitySetup.
void RegisterHostComponents();
}  // namespace CustomCode
