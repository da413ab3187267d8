#pragma once
// Registers the ads plug-in's component types for scene files.

namespace ZQEvents {
/// Registers ZQEvents.
void RegisterAdsComponents();
}  // namespace ZQEvents
