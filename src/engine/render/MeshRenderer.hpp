#pragma once
// Draws one of the primitive meshes with a material at its object's transform. Data only on
// the headless backend; the desktop renderer reads it.

#include "engine/core/Component.hpp"
#include "engine/render/Material.hpp"

namespace engine {

/// Primitive meshes, unit sized and centred on the object (the plane is 10 x 10 units, y up;
/// the quad 1 x 1 facing -z, as a sprite would).
enum class PrimitiveMesh { Cube, Sphere, Capsule, Plane, Quad };

class MeshRenderer : public Component {
 public:
  PrimitiveMesh mesh = PrimitiveMesh::Cube;
  Material material;

  /// The material, for changes (colour, texture offset...).
  Material& sharedMaterial() { return material; }

  /// Scene fields: "mesh" (name or number), "color", "texture" (resource path or null),
  /// "textureOffset", "textureScale".
  void BindFields(FieldBinder& binder) override;

 protected:
  const std::type_info* ListedAs() const override { return &typeid(MeshRenderer); }
};

}  // namespace engine
