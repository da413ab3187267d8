// The sound decoders (WAV and Ogg Vorbis) on arbitrary bytes: null with a reason, or a clip
// whose samples are all finite and within -1..1.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/audio/AudioClip.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto clip =
      engine::AudioClip::Decode(std::span<const std::uint8_t>(data, size), "fuzz", &error);
  if (!clip) {
    if (error.empty()) std::abort();
    return 0;
  }
  for (float sample : clip->samples()) {
    if (!std::isfinite(sample) || sample < -1.0f || sample > 1.0f) std::abort();
  }
  return 0;
}
