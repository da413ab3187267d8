#pragma once
// Registers the analytics plug-in's component types for scene files.

namespace Tallyo {
/// Registers EventManager.
void RegisterAnalyticsComponents();
}  // namespace Tallyo
