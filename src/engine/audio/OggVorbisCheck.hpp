#pragma once
// Checks the three Vorbis header packets of an Ogg file before the decoder opens it. The decoder
// sizes its allocations from header fields in plain int arithmetic: comment lengths read past the
// end of their packet, or codebooks whose entries times dimensions overflow, give allocations
// smaller than what it then writes. Those fields are checked here against the packets that hold
// them.

#include <cstdint>
#include <span>
#include <string>

namespace engine {

class OggVorbisCheck {
 public:
  /// Most entries times dimensions of one codebook (real encoders stay below 2^16).
  static constexpr std::uint64_t kMaxCodebookValues = std::uint64_t{1} << 24;

  /// Empty when the headers can be handed to the decoder; otherwise what is wrong.
  static std::string Fault(std::span<const std::uint8_t> bytes);
};

}  // namespace engine
