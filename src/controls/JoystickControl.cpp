/*
 * Turns the position of the first owned touch into a stick deflection. OnStart fixes the centre
 * and pixel radius that OnUpdate measures against, so OnStart has to run first. OnGui draws the
 * image into the same rectangle that catches the touches.
 */
#include "controls/JoystickControl.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/assets/ResourceField.hpp"
#include "engine/core/FieldBinder.hpp"
#include "engine/gui/GUI.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Screen.hpp"
#include "screens/Interface.hpp"

void JoystickControl::BindFields(engine::FieldBinder& binder) {
  Control::BindFields(binder);
  engine::ResourceField<engine::Texture2D>(binder, "joyTexture", joyTexture);
  binder.Field("joyCenter", joyCenter);
  binder.Field("radius", radius);
}

void JoystickControl::OnStart() {
  Control::OnStart();
  const auto w = static_cast<float>(engine::Screen::width());
  auto h = static_cast<float>(engine::Screen::height());
  Interface::EnsureInitialized();
  if (Interface::BannerShow) h -= Interface::bannerSizeY();
  jCenter = {joyCenter.x * w, h - h * joyCenter.y};
  // The shorter side sets the size: 1920 by 1080 without a banner and radius 0.1 give 108 pixels.
  rad = std::min(h, w) * radius;
  SetControlRect({jCenter.x - rad, h - jCenter.y - rad, 2 * rad, 2 * rad});
}

void JoystickControl::OnUpdate() {
  Control::OnUpdate();
  if (engine::Application::isEditor()) {
    joyPosition = {engine::Input::GetAxis("Horizontal"), engine::Input::GetAxis("Vertical")};
    return;
  }
  if (!hasTouches()) {
    joyPosition = {0, 0};
    return;
  }
  const engine::Vector2 t = GetTouch(0).position;
  auto axis = [this](float offset) {
    // With rad 108, an offset of 54 gives 0.5 and one of 200 gives 1. The axes are clamped
    // separately, so a corner can reach (1, 1).
    return std::clamp(offset / (rad * 0.01f) * 0.01f, -1.0f, 1.0f);
  };
  joyPosition = {axis(t.x - jCenter.x), axis(t.y - jCenter.y)};
}

void JoystickControl::OnGui() { engine::GUI::DrawTexture(ControlRect(), joyTexture); }
