#pragma once
// The render module's start-up: resource loaders for textures (.png .jpg .jpeg .bmp .tga) and
// sprites (an image file as one sprite of its full rectangle), and the scene components
// (MeshRenderer, SpriteRenderer, Camera, Light) in the component registry.

namespace engine {

class Engine;

/// Registers the loaders and components (again on each call: registering replaces).
void RegisterRenderTypes();
/// RegisterRenderTypes(), for an engine about to run. Data only: nothing is drawn headless.
void InstallRender(Engine& engine);

}  // namespace engine
