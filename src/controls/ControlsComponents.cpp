/*
 * Ties component classes to the name strings they are registered under, and resets state that
 * outlives a scene. OrbitControl is left out: the two views built on it are registered instead.
 */
#include "controls/ControlsComponents.hpp"

#include "controls/ButtonControl.hpp"
#include "controls/ControlExample.hpp"
#include "controls/DeltaView.hpp"
#include "controls/JoystickControl.hpp"
#include "controls/OrbitView.hpp"
#include "controls/RepeatButtonControl.hpp"
#include "controls/Slider.hpp"
#include "controls/SmartButton.hpp"
#include "controls/SteeringWheel.hpp"
#include "controls/TouchController.hpp"
#include "controls/WarOrbitView.hpp"
#include "engine/core/ComponentRegistry.hpp"

void RegisterControlsComponents() {
  engine::ComponentRegistry::Register<TouchController>("TouchController");
  engine::ComponentRegistry::Register<ControlExample>("ControlExample");
  engine::ComponentRegistry::Register<ButtonControl>("ButtonControl");
  engine::ComponentRegistry::Register<RepeatButtonControl>("RepeatButtonControl");
  engine::ComponentRegistry::Register<SmartButton>("SmartButton");
  engine::ComponentRegistry::Register<Slider>("Slider");
  engine::ComponentRegistry::Register<JoystickControl>("JoystickControl");
  engine::ComponentRegistry::Register<DeltaView>("DeltaView");
  engine::ComponentRegistry::Register<OrbitView>("OrbitView");
  engine::ComponentRegistry::Register<WarOrbitView>("WarOrbitView");
  engine::ComponentRegistry::Register<SteeringWheel>("SteeringWheel");
}

// Covers the dispatcher reference and the wheel angle, both static and so not tied to one
// component's life. A new static needs its reset added here, or its value carries over from one
// test to the next.
void ResetControlsStatics() {
  TouchController::ResetStatics();
  SteeringWheel::ResetStatics();
}
