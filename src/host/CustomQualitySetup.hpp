#pragma once
// The memory-based quality setup's scene component. Under the start-up host it takes its
// custom mode from the hosted setting `ccCustomMode`, which the host fills every frame.
// The statics are per process; `ResetStatics()` puts them back for test fixtures.

#include "engine/core/Component.hpp"

namespace CustomQualitySetup {

class CustomQualitySetup : public engine::Component {
 public:
  /// Hosted setting: custom mode (the texture size reduction is left alone).
  static inline bool ccCustomMode = false;
  /// The quality setup runs under the host.
  static inline bool customCodeEnable = false;

  /// Back to the start of the process (test fixtures).
  static void ResetStatics();
};

}  // namespace CustomQualitySetup
