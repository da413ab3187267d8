#include "engine/render/Texture2D.hpp"

#include <stb/stb_image.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <optional>

#include "engine/platform/Log.hpp"

namespace engine {
namespace {

std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows bottom-up
};

bool StartsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

/// The format the bytes announce, by their leading signature; empty for none (TGA has none).
std::string_view Signature(std::span<const std::uint8_t> bytes) {
  if (StartsWith(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) return "PNG";
  if (StartsWith(bytes, {0xFF, 0xD8, 0xFF})) return "JPEG";
  if (StartsWith(bytes, {'B', 'M'})) return "BMP";
  if (StartsWith(bytes, {'G', 'I', 'F', '8'})) return "GIF";
  return {};
}

/// The format a file extension promises; empty when it promises none we know.
std::string_view ExpectedFormat(std::string_view extension) {
  std::string lower(extension);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == ".png") return "PNG";
  if (lower == ".jpg" || lower == ".jpeg") return "JPEG";
  if (lower == ".bmp") return "BMP";
  if (lower == ".gif") return "GIF";
  if (lower == ".tga") return "TGA";
  return {};
}

/// JPEG Huffman tables whose code counts add up to more than the 256 symbols a table holds; the
/// decoder writes them into fixed arrays unchecked. Walks every marker segment, also the ones
/// between the scans of a progressive file, the way the decoder meets them.
bool HasOversizedHuffmanTable(std::span<const std::uint8_t> bytes) {
  const auto at = [&](std::size_t i) -> int { return i < bytes.size() ? bytes[i] : 0; };
  std::size_t i = 0;
  while (i + 1 < bytes.size()) {
    const int marker = at(i + 1);
    if (at(i) != 0xFF || marker == 0xFF || marker == 0x00 || marker == 0x01 ||
        (marker >= 0xD0 && marker <= 0xD8)) {
      ++i;  // scan data, fill bytes, start of image and the other markers without a length
      continue;
    }
    if (marker == 0xD9) break;  // end of image
    const std::size_t length = static_cast<std::size_t>(at(i + 2) << 8 | at(i + 3));
    if (marker == 0xC4) {
      std::size_t table = i + 4;
      for (long left = static_cast<long>(length) - 2; left > 0;) {
        int symbols = 0;
        for (int k = 1; k <= 16; ++k) symbols += at(table + static_cast<std::size_t>(k));
        if (symbols > 256) return true;
        table += 17 + static_cast<std::size_t>(symbols);
        left -= 17 + symbols;
      }
    }
    i += 2 + std::max<std::size_t>(length, 2);
  }
  return false;
}

/// The PNG without its empty image-data chunks, or nothing when it has none. An empty first data
/// chunk is valid, but the decoder then copies it to a buffer it has not allocated yet.
std::optional<std::vector<std::uint8_t>> WithoutEmptyPngData(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kSignature = 8, kFrame = 12;  // length, type, then the CRC after the data
  const auto length = [&](std::size_t at) {
    return std::size_t{bytes[at]} << 24 | std::size_t{bytes[at + 1]} << 16 |
           std::size_t{bytes[at + 2]} << 8 | std::size_t{bytes[at + 3]};
  };
  const auto emptyData = [&](std::size_t at) {
    return length(at) == 0 && std::memcmp(bytes.data() + at + 4, "IDAT", 4) == 0;
  };
  std::optional<std::vector<std::uint8_t>> kept;
  std::size_t copied = 0;  // bytes before this are in kept, or were dropped
  for (std::size_t at = kSignature; at + kFrame <= bytes.size();) {
    const std::size_t end = std::min(bytes.size(), at + kFrame + length(at));
    if (emptyData(at)) {
      if (!kept) kept.emplace();
      kept->insert(kept->end(), bytes.begin() + static_cast<long>(copied),
                   bytes.begin() + static_cast<long>(at));
      copied = end;
    }
    at = end;
  }
  if (kept) kept->insert(kept->end(), bytes.begin() + static_cast<long>(copied), bytes.end());
  return kept;
}

std::optional<Decoded> Fail(std::string* error, std::string why) {
  if (error != nullptr) *error = std::move(why);
  return std::nullopt;
}

/// Checks what can be told without decoding: the format the name promises, the header, the
/// pixel limit. Gives the size, without pixels.
std::optional<Decoded> CheckHeader(std::span<const std::uint8_t> bytes, std::string_view extension,
                                   std::string* error) {
  if (bytes.empty()) return Fail(error, "empty file");
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return Fail(error, "file too large");
  // Checked before decoding: the decoder trusts the file's own idea of what it is.
  const std::string_view expected = ExpectedFormat(extension);
  const std::string_view found = Signature(bytes);
  if (!expected.empty() && expected != found && !(expected == "TGA" && found.empty())) {
    return Fail(error, "a " + std::string(extension) + " file that is not " +
                           std::string(expected) +
                           (found.empty() ? "" : " (it is " + std::string(found) + ")"));
  }
  // The decoder takes any file that starts with a marker for a JPEG, not only the signature.
  if (bytes[0] == 0xFF && HasOversizedHuffmanTable(bytes))
    return Fail(error, "a JPEG Huffman table of more than 256 symbols");
  const int size = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  if (stbi_info_from_memory(bytes.data(), size, &width, &height, &channels) == 0 || width <= 0 ||
      height <= 0) {
    return Fail(error, "no image header that can be read");
  }
  if (static_cast<std::int64_t>(width) * height > Texture2D::kMaxPixels) {
    return Fail(error, "the image claims " + std::to_string(width) + "x" + std::to_string(height) +
                           " pixels, more than the limit of " +
                           std::to_string(Texture2D::kMaxPixels));
  }
  Decoded out;
  out.width = width;
  out.height = height;
  return out;
}

/// Decodes bytes that passed CheckHeader.
std::optional<Decoded> DecodePixels(std::span<const std::uint8_t> bytes, std::string* error) {
  std::optional<std::vector<std::uint8_t>> cleaned;
  if (Signature(bytes) == "PNG" && (cleaned = WithoutEmptyPngData(bytes))) bytes = *cleaned;
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                          &height, &channels, 4);
  if (pixels == nullptr) {
    const char* reason = stbi_failure_reason();
    return Fail(error, std::string("cannot be decoded: ") + (reason != nullptr ? reason : "?"));
  }
  Decoded out;
  out.width = width;
  out.height = height;
  out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  // Image files store the top row first; textures keep the bottom row first.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    std::memcpy(out.rgba.data() + static_cast<std::size_t>(height - 1 - y) * row, pixels + y * row,
                row);
  }
  stbi_image_free(pixels);
  return out;
}

std::optional<Decoded> Decode(std::span<const std::uint8_t> bytes, std::string_view extension,
                              std::string* error) {
  if (!CheckHeader(bytes, extension, error)) return std::nullopt;
  return DecodePixels(bytes, error);
}

}  // namespace

Texture2D::Texture2D(int width, int height) { Resize(width, height); }

std::shared_ptr<Texture2D> Texture2D::FromImage(std::span<const std::uint8_t> bytes,
                                                std::string name, std::string* error,
                                                std::string_view extension) {
  auto decoded = Decode(bytes, extension, error);
  if (!decoded) return nullptr;
  auto texture = std::make_shared<Texture2D>(0, 0);
  texture->width_ = decoded->width;
  texture->height_ = decoded->height;
  texture->rgba_ = std::move(decoded->rgba);
  texture->name_ = std::move(name);
  texture->Apply();
  return texture;
}

std::shared_ptr<Texture2D> Texture2D::FromImageOnFirstUse(std::vector<std::uint8_t> bytes,
                                                          std::string name, std::string* error,
                                                          std::string_view extension) {
  auto header = CheckHeader(bytes, extension, error);
  if (!header) return nullptr;
  auto texture = std::make_shared<Texture2D>(0, 0);
  texture->width_ = header->width;
  texture->height_ = header->height;
  texture->encoded_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  texture->name_ = std::move(name);
  texture->Apply();
  return texture;
}

void Texture2D::DecodeNow() const {
  auto encoded = std::move(encoded_);
  encoded_.reset();
  std::string error;
  auto decoded = DecodePixels(*encoded, &error);
  if (decoded && decoded->width == width_ && decoded->height == height_) {
    rgba_ = std::move(decoded->rgba);
    return;
  }
  // The header promised an image the body does not hold: transparent pixels of that size.
  Log::Error("Texture2D: " + name_ + " is no image that can be decoded: " +
             (decoded ? "its size differs from its header" : error));
  rgba_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes) {
  auto decoded = Decode(bytes, {}, nullptr);
  if (!decoded) return false;
  encoded_.reset();
  width_ = decoded->width;
  height_ = decoded->height;
  rgba_ = std::move(decoded->rgba);
  Apply();
  return true;
}

Color Texture2D::GetPixel(int x, int y) const {
  if (width_ <= 0 || height_ <= 0) return Color::clear();
  Decoded();
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const std::uint8_t* p = rgba_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Decoded();
  std::uint8_t* p = rgba_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
  p[0] = ToByte(color.r);
  p[1] = ToByte(color.g);
  p[2] = ToByte(color.b);
  p[3] = ToByte(color.a);
}

std::vector<Color> Texture2D::GetPixels() const {
  Decoded();
  std::vector<Color> pixels;
  pixels.reserve(static_cast<std::size_t>(width_) * height_);
  for (std::size_t i = 0; i + 3 < rgba_.size(); i += 4) {
    pixels.push_back(
        {rgba_[i] / 255.0f, rgba_[i + 1] / 255.0f, rgba_[i + 2] / 255.0f, rgba_[i + 3] / 255.0f});
  }
  return pixels;
}

bool Texture2D::SetPixels(const std::vector<Color>& pixels) {
  if (pixels.size() != static_cast<std::size_t>(width_) * height_) return false;
  Decoded();
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    rgba_[i * 4] = ToByte(pixels[i].r);
    rgba_[i * 4 + 1] = ToByte(pixels[i].g);
    rgba_[i * 4 + 2] = ToByte(pixels[i].b);
    rgba_[i * 4 + 3] = ToByte(pixels[i].a);
  }
  return true;
}

void Texture2D::Resize(int width, int height) {
  encoded_.reset();
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  rgba_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
}

Texture2D Texture2D::Reduced(int levels) const {
  if (levels <= 0 || width_ <= 0 || height_ <= 0) return *this;
  Decoded();
  levels = std::min(levels, 30);  // beyond that every side is 1 pixel anyway
  Texture2D out(std::max(1, width_ >> levels), std::max(1, height_ >> levels));
  out.name_ = name_;
  // Block edges by proportion, so odd sizes spread their last row and column over the blocks
  // instead of dropping them.
  for (int y = 0; y < out.height_; ++y) {
    const int y0 = static_cast<int>(static_cast<long long>(y) * height_ / out.height_);
    const int y1 = static_cast<int>(static_cast<long long>(y + 1) * height_ / out.height_);
    for (int x = 0; x < out.width_; ++x) {
      const int x0 = static_cast<int>(static_cast<long long>(x) * width_ / out.width_);
      const int x1 = static_cast<int>(static_cast<long long>(x + 1) * width_ / out.width_);
      std::uint64_t sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy) {
        const std::uint8_t* p = rgba_.data() + (static_cast<std::size_t>(sy) * width_ + x0) * 4;
        for (int sx = x0; sx < x1; ++sx, p += 4) {
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
        }
      }
      const auto count = static_cast<std::uint64_t>(y1 - y0) * static_cast<std::uint64_t>(x1 - x0);
      std::uint8_t* q = out.rgba_.data() + (static_cast<std::size_t>(y) * out.width_ + x) * 4;
      for (int c = 0; c < 4; ++c) q[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
    }
  }
  out.version_ = version_;
  return out;
}

}  // namespace engine
