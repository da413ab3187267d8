/*
 * Keeps a drawing target and a plain picture as GL objects. Drawing goes between Bind and Resolve;
 * after that BlitToWindow or Read takes the picture from frame_. With multisampling draw_ and
 * frame_ are two objects and Resolve copies one into the other; without it they are the same
 * object and the copy is skipped. Build and Release manage all the GL names together.
 */
#include "engine/backend/GlFrameBuffer.hpp"

#include <stb/stb_image_write.h>

#include <algorithm>

#include "engine/backend/GlApi.hpp"

namespace engine {

Color32 FramePixels::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)) *
                 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

bool FramePixels::WritePng(const std::filesystem::path& path) const {
  if (width <= 0 || height <= 0) return false;
  return stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

// GL hands rows over bottom first, so they are read into a scratch buffer and copied in reverse.
// The sizes must not be negative.
FramePixels ReadBoundPixels(int width, int height) {
  FramePixels pixels;
  pixels.width = width;
  pixels.height = height;
  const auto rowBytes = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  pixels.rgba.resize(bottomUp.size());
  for (int y = 0; y < height; ++y) {
    // With height 3, output row 0 comes from GL row 2 and output row 2 from GL row 0.
    const auto from = bottomUp.begin() + static_cast<std::ptrdiff_t>(
                                             rowBytes * static_cast<std::size_t>(height - 1 - y));
    std::copy(
        from, from + static_cast<std::ptrdiff_t>(rowBytes),
        pixels.rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y)));
  }
  return pixels;
}

std::unique_ptr<GlFrameBuffer> GlFrameBuffer::Create(int width, int height) {
  // Framebuffer objects are core from GL 3.0; below that the extension has to supply them.
  if (gl::Version() < 30 && !gl::HasExtension("GL_ARB_framebuffer_object")) return nullptr;
  std::unique_ptr<GlFrameBuffer> frame(new GlFrameBuffer());
  frame->width_ = std::max(width, 1);
  frame->height_ = std::max(height, 1);
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // A driver that refuses the samples still gets a plain frame.
  if (maxSamples >= 2 && frame->Build(std::min(4, static_cast<int>(maxSamples)))) return frame;
  if (frame->Build(1)) return frame;
  return nullptr;
}

GlFrameBuffer::~GlFrameBuffer() { Release(); }

// Makes all the objects for one sample count. On failure everything is released again, so Create
// can call it a second time with 1.
bool GlFrameBuffer::Build(int samples) {
  samples_ = samples;
  auto storage = [&](GLenum format) {
    if (samples > 1) {
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width_, height_);
    } else {
      glRenderbufferStorage(GL_RENDERBUFFER, format, width_, height_);
    }
  };
  glGenFramebuffers(1, &frame_);
  glGenRenderbuffers(2, color_);
  glGenRenderbuffers(1, &depth_);
  draw_ = frame_;
  // A multisampled buffer has to be resolved before it can be scaled or read, so frame_ gets its
  // own plain colour buffer, color_[1]. It needs no depth, as nothing is drawn into it directly.
  if (samples > 1) {
    glGenFramebuffers(1, &draw_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, frame_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_[1]);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, draw_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_[0]);
  storage(GL_RGBA8);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_[0]);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  storage(GL_DEPTH_COMPONENT24);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Both objects must be complete, or Resolve would have no valid target.
  if (complete && frame_ != draw_) {
    glBindFramebuffer(GL_FRAMEBUFFER, frame_);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  if (!complete) Release();
  return complete;
}

void GlFrameBuffer::Release() {
  // A zero frame_ means nothing is held, which lets the destructor run after a failed Build.
  if (frame_ == 0) return;
  // Without multisampling both names are the same object, deleted just below.
  if (draw_ != frame_) glDeleteFramebuffers(1, &draw_);
  glDeleteFramebuffers(1, &frame_);
  glDeleteRenderbuffers(2, color_);
  glDeleteRenderbuffers(1, &depth_);
  draw_ = frame_ = depth_ = 0;
  color_[0] = color_[1] = 0;
}

void GlFrameBuffer::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, draw_); }

void GlFrameBuffer::Resolve() const {
  if (draw_ != frame_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, draw_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame_);
    // A multisampled source requires equal source and target sizes, so scaling is left to
    // BlitToWindow.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Takes its pixels from frame_, so with multisampling Resolve must come first or an earlier
// picture is shown.
void GlFrameBuffer::BlitToWindow(int x0, int y0, int x1, int y1) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width_, height_, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

FramePixels GlFrameBuffer::Read() const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_);
  FramePixels pixels = ReadBoundPixels(width_, height_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return pixels;
}

}  // namespace engine
