/*
 * Connects image files and render components to the engine's registries. Both image loaders go
 * through one helper, which reads the file, checks its header and leaves pixel decoding to the
 * texture's first use.
 */
#include "engine/render/Rendering.hpp"

#include "engine/assets/Resources.hpp"
#include "engine/core/ComponentRegistry.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace engine {
namespace {

const std::vector<std::string> kImageExtensions{".png", ".jpg", ".jpeg", ".bmp", ".tga"};

std::shared_ptr<Texture2D> LoadTextureFile(const std::filesystem::path& file) {
  auto bytes = Resources::ReadFile(file);
  if (!bytes) {
    Log::Error("Texture2D: cannot read " + file.string());
    return nullptr;
  }
  std::string error;
  // The stem becomes the name, so "ui/logo.png" gives "logo"; the extension lets the header check
  // refuse a file of another format. A body that fails to decode is not noticed here but logged
  // later by the texture.
  auto texture = Texture2D::FromImageOnFirstUse(std::move(*bytes), file.stem().string(), &error,
                                                file.extension().string());
  if (!texture)
    Log::Error("Texture2D: " + file.string() + " is no image that can be decoded: " + error);
  return texture;
}

}  // namespace

void RegisterRenderTypes() {
  ResourceLoaders::RegisterLoader<Texture2D>(
      kImageExtensions, [](const std::filesystem::path& file) -> std::shared_ptr<const Texture2D> {
        return LoadTextureFile(file);
      });
  ResourceLoaders::RegisterLoader<Sprite>(
      kImageExtensions, [](const std::filesystem::path& file) -> std::shared_ptr<const Sprite> {
        // Builds its own texture instead of sharing the Texture2D loader's. A failed load passes
        // null through FromTexture.
        return Sprite::FromTexture(LoadTextureFile(file));
      });
  ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
  ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
  ComponentRegistry::Register<Camera>("Camera");
  ComponentRegistry::Register<Light>("Light");
}

void InstallRender(Engine&) { RegisterRenderTypes(); }

}  // namespace engine
