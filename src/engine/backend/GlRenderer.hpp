#pragma once
// The desktop backend's OpenGL 2.1 renderer: the main camera's view of the mesh and sprite
// renderers (one directional light, Lambert shading), then a GUI draw list on top.
//
// Textures go to the GPU when first drawn and again whenever Texture2D::version() changes;
// the cache holds weak pointers, so a texture that is gone loses its GPU copy on the next frame.
// Under a master texture limit (Quality) each level halves the uploaded copy's sides; a change
// of the limit uploads every texture again as it is next drawn.
// Text is drawn from one glyph atlas per font, style and size, filled from Font::Rasterize.
// Every call needs the GL context that was current when the renderer was made.

#include <memory>
#include <string>

namespace engine {

class DrawList;

class GlRenderer {
 public:
  /// Compiles the shader and builds the primitive meshes in the current GL context; null with
  /// `error` set when the context cannot run them.
  static std::unique_ptr<GlRenderer> Create(std::string* error);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// Clears the frame with the main camera's background (black without a camera) and draws its
  /// scene. `drawableWidth` x `drawableHeight` is the frame buffer in pixels.
  void DrawScene(int drawableWidth, int drawableHeight);
  /// Draws `list` over the frame in list order, which the GUI leaves back to front, with the
  /// geometry of DrawGeometry (a Box without a texture is a solid box of its tint, as in
  /// DrawListRasterizer); GUI coordinates span `screenWidth` x `screenHeight`, origin top-left,
  /// stretched over the whole frame buffer.
  void DrawGui(const DrawList& list, int screenWidth, int screenHeight, int drawableWidth,
               int drawableHeight);
  /// Forgets GPU copies of textures and fonts that no longer exist.
  void DropStale();

  /// GPU textures held (images and glyph atlases); for tests of the cache.
  std::size_t textureCount() const;

 private:
  struct State;
  GlRenderer();
  std::unique_ptr<State> s_;
};

}  // namespace engine
