// The image decoder on arbitrary bytes: null with a reason, or a texture within the pixel cap whose
// pixel buffer matches its size. The bytes are tried as they come and as the file type their
// signature does not promise, so the format check is exercised on both sides.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/render/Texture2D.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  for (const char* extension : {"", ".png", ".tga"}) {
    std::string error;
    const auto texture = engine::Texture2D::FromImage(bytes, "fuzz", &error, extension);
    if (!texture) {
      if (error.empty()) std::abort();  // a refusal says why
      continue;
    }
    const std::int64_t pixels = std::int64_t{texture->width()} * texture->height();
    if (pixels <= 0 || pixels > engine::Texture2D::kMaxPixels) std::abort();
    if (texture->rgba().size() != static_cast<std::size_t>(pixels) * 4) std::abort();
  }
  return 0;
}
