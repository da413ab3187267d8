/*
 * Covers the screen at start, then overwrites delta in each update, from the mouse axes in the
 * editor or else from the first owned touch.
 */
#include "controls/DeltaView.hpp"

#include "engine/core/FieldBinder.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Screen.hpp"

void DeltaView::BindFields(engine::FieldBinder& binder) {
  Control::BindFields(binder);
  binder.Field("sense", sense);
}

void DeltaView::OnStart() {
  Control::OnStart();
  SetControlRect({0, 0, static_cast<float>(engine::Screen::width()),
                  static_cast<float>(engine::Screen::height())});
}

void DeltaView::OnUpdate() {
  Control::OnUpdate();
  if (engine::Application::isEditor()) {
    delta = {engine::Input::GetAxis("Mouse X"), -engine::Input::GetAxis("Mouse Y")};
    return;
  }
  if (!hasTouches()) {
    delta = {0, 0};
    return;
  }
  const engine::Vector2 d = GetTouch(0).deltaPosition;
  // The minus turns the upward touch y downwards: with sense 2, a drag of (3, 4) gives (6, -8).
  delta = {d.x * sense, -(d.y * sense)};
}
