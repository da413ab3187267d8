#pragma once
// An off-screen frame in the current GL context: colour and depth render buffers, four samples
// per pixel where the driver has them (resolved into a plain picture), that the renderer draws
// into and that is then scaled into a window or read back. Every call needs the GL context
// that was current when it was made.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/math/Color.hpp"

namespace engine {

/// A copy of a frame: RGBA8, rows top-down (row 0 is the top of the picture).
struct FramePixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  /// Pixel at (x, y), origin top-left; transparent black outside the image.
  Color32 At(int x, int y) const;
  /// Writes the picture as a PNG file; false when it cannot be written.
  bool WritePng(const std::filesystem::path& path) const;
};

/// Reads width x height pixels from the bound read buffer (from its bottom-left corner).
FramePixels ReadBoundPixels(int width, int height);

class GlFrameBuffer {
 public:
  /// A width x height frame; null when the context has no framebuffer objects or refuses both
  /// the multisampled and the plain frame.
  static std::unique_ptr<GlFrameBuffer> Create(int width, int height);
  ~GlFrameBuffer();
  GlFrameBuffer(const GlFrameBuffer&) = delete;
  GlFrameBuffer& operator=(const GlFrameBuffer&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  /// Samples per pixel (1 = none).
  int samples() const { return samples_; }

  /// Makes the frame the target of drawing.
  void Bind() const;
  /// Resolves the samples into the picture; the window's frame buffer is bound afterwards.
  void Resolve() const;
  /// Scales the resolved picture into the window's frame buffer between (x0, y0) and (x1, y1),
  /// GL pixels with y up, filtered linearly.
  void BlitToWindow(int x0, int y0, int x1, int y1) const;
  /// The resolved picture.
  FramePixels Read() const;

 private:
  GlFrameBuffer() = default;
  bool Build(int samples);
  void Release();

  int width_ = 0, height_ = 0, samples_ = 1;
  // Drawn into `draw_` (multisampled when samples_ > 1), resolved into `frame_`; the same
  // object without multisampling.
  unsigned draw_ = 0, frame_ = 0;
  unsigned color_[2] = {0, 0};
  unsigned depth_ = 0;
};

}  // namespace engine
