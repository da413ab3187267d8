/*
 * Binds a mesh renderer's shape and its material's values to scene field names.
 */
#include "engine/render/MeshRenderer.hpp"

#include <nlohmann/json.hpp>

#include "engine/assets/ResourceField.hpp"
#include "engine/core/FieldBinder.hpp"

namespace engine {

void MeshRenderer::BindFields(FieldBinder& binder) {
  // Names follow the order of PrimitiveMesh, so "Sphere" is value 1; change both together.
  binder.Field("mesh", mesh, {"Cube", "Sphere", "Capsule", "Plane", "Quad"});
  binder.Field("color", material.color);
  ResourceField<Texture2D>(binder, "texture", material.mainTexture);
  binder.Field("textureOffset", material.mainTextureOffset);
  binder.Field("textureScale", material.mainTextureScale);
}

}  // namespace engine
