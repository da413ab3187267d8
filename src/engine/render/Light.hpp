#pragma once
// A directional light: parallel rays along its object's forward (+z), like the sun.

#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"

namespace engine {

class Light : public Component {
 public:
  Color color = Color::white();
  /// Brightness multiplier; 1 by default.
  float intensity = 1.0f;
  /// Light every surface gets regardless of direction (0..1 of `color`); 0.25 by default.
  float ambient = 0.25f;

  /// The first enabled light on an active object, or null. Transient.
  static Light* main();

  /// Scene fields: "color", "intensity", "ambient".
  void BindFields(FieldBinder& binder) override;

 protected:
  const std::type_info* ListedAs() const override { return &typeid(Light); }
};

}  // namespace engine
