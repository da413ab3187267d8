#pragma once
// A 2D texture: RGBA pixels in memory that the GUI and the renderer draw. Pixel (0, 0) is the
// bottom-left corner, as texture coordinates go. Changes to pixels reach a renderer after
// `Apply()` (which bumps `version()`); headless runs only keep the data.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.hpp"

namespace engine {

class Texture2D {
 public:
  /// A width x height texture, every pixel transparent black.
  Texture2D(int width, int height);

  /// Most pixels an image may decode to (64 MB of RGBA); larger headers are refused unread.
  static constexpr std::int64_t kMaxPixels = std::int64_t{4096} * 4096;

  /// Decodes PNG, JPEG, BMP, TGA or GIF bytes; null when the bytes are no image, are larger
  /// than kMaxPixels, or are not of the format `extension` (".png", ".jpg", ...; empty: any)
  /// names. The reason goes to `error` when given.
  static std::shared_ptr<Texture2D> FromImage(std::span<const std::uint8_t> bytes,
                                              std::string name = {}, std::string* error = nullptr,
                                              std::string_view extension = {});
  /// Like FromImage, but only the header is read now (format, size, pixel limit); the pixels
  /// are decoded on their first use. Bytes whose body then fails to decode give transparent
  /// pixels of the header's size and a log line. For loaders: most textures of a screen are
  /// not drawn in its first frame, many never.
  static std::shared_ptr<Texture2D> FromImageOnFirstUse(std::vector<std::uint8_t> bytes,
                                                        std::string name,
                                                        std::string* error = nullptr,
                                                        std::string_view extension = {});
  /// Replaces size and pixels with the decoded image; false (texture unchanged) on bad bytes.
  [[nodiscard]] bool LoadImage(std::span<const std::uint8_t> bytes);

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int width() const { return width_; }
  int height() const { return height_; }

  /// Out-of-range coordinates are clamped to the edge.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& color);
  /// Every pixel, rows bottom-up, left to right.
  std::vector<Color> GetPixels() const;
  /// Sets every pixel (size must be width * height; otherwise nothing changes and false).
  [[nodiscard]] bool SetPixels(const std::vector<Color>& pixels);
  /// Resizes, clearing to transparent black.
  void Resize(int width, int height);
  /// Marks the pixels as changed for renderers.
  void Apply() { ++version_; }
  std::uint64_t version() const { return version_; }
  /// Raw RGBA8 bytes, rows bottom-up; 4 bytes per pixel.
  const std::vector<std::uint8_t>& rgba() const {
    Decoded();
    return rgba_;
  }

  /// A copy at 1 / 2^levels of the size (each side at least 1 pixel), every pixel the average
  /// of the block of pixels it covers; `levels` <= 0 gives a plain copy. The renderer uploads
  /// this under a master texture limit.
  Texture2D Reduced(int levels) const;

 private:
  /// Decodes the pixels still waiting in `encoded_`. Main thread only, as every user of
  /// textures is.
  void Decoded() const {
    if (encoded_) DecodeNow();
  }
  void DecodeNow() const;

  std::string name_;
  int width_ = 0;
  int height_ = 0;
  mutable std::vector<std::uint8_t> rgba_;
  // The image file, until its pixels are first needed (see FromImageOnFirstUse).
  mutable std::shared_ptr<const std::vector<std::uint8_t>> encoded_;
  std::uint64_t version_ = 0;
};

using TexturePtr = std::shared_ptr<const Texture2D>;

}  // namespace engine
