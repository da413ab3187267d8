#pragma once
// The advertising and services plug-in's scene component. Under the start-up host it takes its
// switches from the hosted settings (the `cc...` statics), which the host fills every frame.
// The statics are per process; `ResetStatics()` puts them back for test fixtures.

#include <memory>

#include "ads/AutoInterstitialScene.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"

namespace ZQEvents {

class ZQEvents : public engine::Component {
 public:
  using AutoInterstitialScene = ::ZQEvents::AutoInterstitialScene;

  // Hosted settings, filled by the start-up host.
  /// The plug-in runs under the host.
  static inline bool customCodeEnable = false;
  /// Scenes of the automatic interstitial; the host's own list object (compared by identity).
  static inline std::shared_ptr<AutoInterstitialScene::List> ccAutoInterstitialScenes;
  static inline bool ccDebugMode = false;
  static inline bool ccDebugMenu = false;
  static inline bool ccHandleController = false;
  static inline bool ccAutoInterstitial = false;
  static inline bool ccCrossAd = false;
  static inline bool ccAdAtStart = false;
  /// Opacity of the start screen, 0..1.
  static inline float ccStartScreenOpacity = 0.95f;
  static inline bool ccAutoPause = false;
  /// Seconds between interstitials.
  static inline int ccInterstitialDelay = 60;

  /// Raised by `OnApplicationInactive`.
  static inline engine::Event<> ApplicationInactiveEvent;

  /// Raises `ApplicationInactiveEvent`.
  static void OnApplicationInactive();

  /// Back to the start of the process (test fixtures).
  static void ResetStatics();
};

}  // namespace ZQEvents
