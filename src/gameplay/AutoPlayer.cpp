/*
 * Runs as a state machine on the end-of-frame hook: a phase queues its input and returns, and the
 * next call sees what the engine made of it. One shot goes through Ready, PressThumb, DragThumb,
 * ReleaseThumb, TapButton, LiftFinger and Flying, then back to Ready for the next power. The frame
 * limit, the win and the loss are tested ahead of that switch, so they end the run whatever the
 * shot is doing. The slider is worked by the mouse and the button by a touch, and both share the
 * GUI-to-device conversion.
 */
#include "gameplay/AutoPlayer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.hpp"
#include "engine/core/Scenes.hpp"
#include "engine/gui/GUI.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Screen.hpp"
#include "gameplay/WarGameController.hpp"
#include "screens/InterfaceMode.hpp"
#include "screens/UserInterface.hpp"

namespace {

// The finger the player uses for the fire button.
constexpr int kFinger = 0;

void Say(const std::string& line) { engine::Log::Info("Autoplay: " + line); }

std::string Decimal(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  return text;
}

// GUI coordinates (top-left origin) to the device's bottom-left origin.
engine::Vector2 ToDevice(engine::Vector2 gui) {
  // Only y is flipped: on a screen 720 high, GUI y 100 becomes 620.
  return {gui.x, static_cast<float>(engine::Screen::height()) - gui.y};
}

// Where the pointer must be, in GUI coordinates, for the slider's thumb centre to sit at
// `value`: the thumb is as long as its fixed size (or the track's width) and its travel is the
// track's length minus that.
engine::Vector2 ThumbCentre(const Slider& slider, float value) {
  const engine::Rect r = slider.ControlRect();
  const bool horizontal = slider.orientation == Slider::Orientation::Horizontal;
  const auto& skin = engine::GUI::Skin();
  const engine::GUIStyle& thumb = slider.thumbStyle.value_or(horizontal ? skin.horizontalSliderThumb
                                                                        : skin.verticalSliderThumb);
  // Width and height may be negative, so lengths are taken with fabs and x0, y0 below pick the
  // smaller edge.
  const float along = horizontal ? std::fabs(r.width) : std::fabs(r.height);
  float size = horizontal ? (thumb.fixedWidth > 0 ? thumb.fixedWidth : std::fabs(r.height))
                          : (thumb.fixedHeight > 0 ? thumb.fixedHeight : std::fabs(r.width));
  // A thumb longer than its track is cut to the track, which keeps the travel from going negative.
  size = std::min(size, along);
  const float range = along - size;
  const float span = slider.maxValue - slider.minValue;
  // A slider with equal ends would divide by zero, so its thumb stays at the start. Otherwise, for
  // a track at x 100, 200 wide, with a 20 wide thumb and values 0 to 1, the value 0.25 gives 100 +
  // 10 + 0.25 * 180 = 155.
  const float t = span == 0.0f ? 0.0f : std::clamp((value - slider.minValue) / span, 0.0f, 1.0f);
  const float x0 = std::min(r.x, r.x + r.width), y0 = std::min(r.y, r.y + r.height);
  if (horizontal) return {x0 + size / 2 + t * range, y0 + std::fabs(r.height) / 2};
  return {x0 + std::fabs(r.width) / 2, y0 + size / 2 + t * range};
}

// Entries that no longer refer to an enemy are skipped, so the list's size is not the answer.
int EnemiesLeft(const WarGameController& controller) {
  int left = 0;
  for (const auto& enemy : controller.enemies) left += enemy ? 1 : 0;
  return left;
}

}  // namespace

// The list must not be empty, because the choice of a power takes the shot count modulo its size.
AutoPlayer::AutoPlayer(Options options) : options_(std::move(options)) {
  if (options_.powers.empty()) options_.powers.push_back(0.5f);
}

// The hook holds a plain pointer to this object, so a copy made later is not the one being driven.
// Installing twice would run two phases in each frame.
void AutoPlayer::Install(engine::Engine& engine) {
  engine.hooks().endFrame.push_back([this] { OnEndFrame(); });
}

// Setting Done makes later hook calls return at once, so frames that still run after the quit
// request cannot report a second outcome.
void AutoPlayer::Finish(Outcome outcome, std::string summary) {
  outcome_ = outcome;
  phase_ = Phase::Done;
  summary_ = std::move(summary);
  Say(summary_);
  engine::Application::Quit();
}

void AutoPlayer::OnEndFrame() {
  if (phase_ == Phase::Done) return;
  ++frames_;
  // The count includes the start-up frames and is tested before anything else, so a level that
  // never opens also ends the run.
  if (frames_ > options_.maxFrames) {
    const WarGameController* controller = WarGameController::Instance.get();
    Finish(Outcome::GaveUp,
           "no win within " + std::to_string(options_.maxFrames) + " frames; " +
               std::to_string(shots_) + " shots fired, " +
               (controller ? std::to_string(EnemiesLeft(*controller)) : std::string("?")) +
               " enemies left");
    return;
  }
  if (phase_ == Phase::Starting) {
    if (engine::Scenes::GetActiveScene().buildIndex != options_.levelIndex) {
      // The request is made once; after that the calls wait here until the active scene has the
      // wanted index. If the level is already active, startFrames is not waited for.
      if (!levelRequested_ && frames_ >= options_.startFrames && !engine::Scenes::IsLoading()) {
        levelRequested_ = true;
        Say("opening level " + std::to_string(options_.levelIndex));
        engine::Scenes::LoadScene(options_.levelIndex);
      }
      return;
    }
    phase_ = Phase::Ready;
    readyFrames_ = 0;
  }
  WarGameController* controller = WarGameController::Instance.get();
  const UserInterface* hud = UserInterface::Instance.get();
  if (hud != nullptr && hud->Mode == InterfaceMode::Win) {
    Finish(Outcome::Won, "level " + std::to_string(options_.levelIndex) + " won after " +
                             std::to_string(shots_) + (shots_ == 1 ? " shot" : " shots"));
    return;
  }
  if (hud != nullptr && hud->Mode == InterfaceMode::Loose) {
    Finish(Outcome::Lost, "level " + std::to_string(options_.levelIndex) + " lost after " +
                              std::to_string(shots_) + (shots_ == 1 ? " shot" : " shots"));
    return;
  }
  if (controller == nullptr || !controller->slider || !controller->button || hud == nullptr ||
      hud->Mode != InterfaceMode::Game) {
    return;  // not a playable level (yet): the start steps of its controls are still to come
  }
  Slider& slider = *controller->slider;
  SmartButton& button = *controller->button;
  switch (phase_) {
    // The state is tested first, so readyFrames_ grows only in frames where it is the player's
    // turn.
    case Phase::Ready:
      // The controls register with the dispatcher in their start steps; give them two frames.
      if (controller->state != WarGameController::State::Player || ++readyFrames_ < 2) return;
      // With 11 powers, shot count 11 wraps to index 0. A tap that did not fire leaves shots_
      // unchanged, so the retry uses the same power.
      targetPower_ = options_.powers[static_cast<std::size_t>(shots_) % options_.powers.size()];
      // The move is queued before the press so that the button goes down on the thumb where it now
      // stands, which is what lets the next phase drag it.
      engine::Input::QueueMouseMove(ToDevice(ThumbCentre(slider, slider.value)));
      engine::Input::QueueMouseButton(0, true);
      phase_ = Phase::PressThumb;
      return;
    case Phase::PressThumb:
      engine::Input::QueueMouseMove(ToDevice(ThumbCentre(slider, targetPower_)));
      phase_ = Phase::DragThumb;
      return;
    case Phase::DragThumb:
      engine::Input::QueueMouseButton(0, false);
      phase_ = Phase::ReleaseThumb;
      return;
    case Phase::ReleaseThumb: {
      // A slider that missed its target by more than 0.02 is only logged; the shot is still fired
      // with the power it has.
      if (std::fabs(slider.value - targetPower_) > 0.02f) {
        Say("the slider shows " + Decimal(slider.value) + " instead of " + Decimal(targetPower_));
      }
      const engine::Rect r = button.ControlRect();
      engine::Input::QueueTouchBegin(kFinger, ToDevice(r.center()));
      phase_ = Phase::TapButton;
      return;
    }
    case Phase::TapButton:
      engine::Input::QueueTouchEnd(kFinger, ToDevice(button.ControlRect().center()));
      phase_ = Phase::LiftFinger;
      return;
    case Phase::LiftFinger:
      // Firing is recognised by the controller having gone to Wait. Only then does shots_ grow, so
      // it counts shots and not taps.
      if (controller->state != WarGameController::State::Wait) {
        Say("the fire button did not fire; trying again");
        phase_ = Phase::Ready;
        readyFrames_ = 0;
        return;
      }
      ++shots_;
      Say("shot " + std::to_string(shots_) + " at power " + Decimal(controller->power));
      phase_ = Phase::Flying;
      return;
    // Only the return of the player's turn is handled here; a game that ends in flight is caught
    // by the HUD checks above.
    case Phase::Flying:
      if (controller->state == WarGameController::State::Player) {
        Say("turn back after shot " + std::to_string(shots_) + ": " +
            std::to_string(EnemiesLeft(*controller)) + " enemies left");
        phase_ = Phase::Ready;
        readyFrames_ = 0;
      }
      return;
    default:
      return;
  }
}
