/*
 * Ties the ad events to the engine's time scale and audio pause. Init hooks PauseApp and ResumeApp
 * to the events; PauseApp sets the values that ResumeApp puts back, and needToPause links both to
 * the SetPauseIfNecessery loop, which ends once it is false.
 */
#include "ads/PauseController.hpp"

#include "ads/Ad.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/core/Time.hpp"

namespace ZQEvents {

void PauseController::Init() {
  Ad::Interstitial::Impression.Subscribe(&PauseApp);
  Ad::Interstitial::Closed.Subscribe(&ResumeApp);
  Ad::InnerInApp::Impression.Subscribe(&PauseApp);
  Ad::InnerInApp::Closed.Subscribe(&ResumeApp);
  Ad::InnerInApp::Success.Subscribe(&ResumeApp);
}

void PauseController::PauseApp() {
  needToPause = true;
  // A repeated pause finds the scale already at 0; saving that would make ResumeApp restore a
  // frozen game.
  if (engine::Time::timeScale() > 0) previousTimeScale = engine::Time::timeScale();
  if (!engine::AudioListener::pause()) previousAudioListenerPauseState = false;
  engine::Time::SetTimeScale(0);
  engine::AudioListener::SetPause(true);
}

void PauseController::ResumeApp() {
  needToPause = false;
  engine::Time::SetTimeScale(previousTimeScale);
  engine::AudioListener::SetPause(previousAudioListenerPauseState);
}

engine::Task PauseController::SetPauseIfNecessery() {
  while (needToPause) {
    if (engine::Time::timeScale() > 0) PauseApp();
    co_await engine::NextFrame();
  }
}

void PauseController::ResetStatics() {
  needToPause = false;
  previousTimeScale = 1;
  previousAudioListenerPauseState = false;
}

}  // namespace ZQEvents
