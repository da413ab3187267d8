#pragma once
// Registers the configuration's component types for scene files.

namespace ZQConfigsParser {
/// Registers ZQParseJsonConfig.
void RegisterConfigComponents();
}  // namespace ZQConfigsParser
