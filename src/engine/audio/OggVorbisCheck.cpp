/*
 * Walks the start of an Ogg file the way a Vorbis decoder would, without decoding sound, and
 * reports the first fault as text. HeaderPackets joins the page segments into the three header
 * packets, Fault checks their type and signature, and then CheckComments and CheckCodebooks follow
 * the length and size fields. Codebooks are packed bit by bit with no length of their own, so each
 * field has to be read or skipped exactly, or all that follows is misread.
 */
#include "engine/audio/OggVorbisCheck.hpp"

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace engine {
namespace {

using Packet = std::vector<std::uint8_t>;

/// The first `count` packets of the stream, joined across segments and pages; fewer when the
/// file ends first.
std::vector<Packet> HeaderPackets(std::span<const std::uint8_t> bytes, std::size_t count) {
  // An Ogg page is a 27-byte header whose last byte counts the segments, a table with one length
  // byte per segment, then the segments' data.
  std::vector<Packet> packets;
  Packet current;
  std::size_t at = 0;
  while (packets.size() < count && at + 27 <= bytes.size()) {
    if (std::memcmp(bytes.data() + at, "OggS", 4) != 0) break;
    const std::size_t segments = bytes[at + 26];
    const std::size_t table = at + 27;
    if (table + segments > bytes.size()) break;
    std::size_t body = table + segments;
    for (std::size_t s = 0; s < segments && packets.size() < count; ++s) {
      const std::size_t length = bytes[table + s];
      if (body + length > bytes.size()) return packets;
      current.insert(current.end(), bytes.begin() + static_cast<std::ptrdiff_t>(body),
                     bytes.begin() + static_cast<std::ptrdiff_t>(body + length));
      body += length;
      // A segment of 255 bytes means the packet goes on, even into the next page, which is why
      // `current` outlives the page loop. A packet of 600 bytes comes as 255, 255, 90; one of 510
      // ends with a segment of 0.
      if (length < 255) {
        packets.push_back(std::move(current));
        current.clear();
      }
    }
    at = body;
  }
  return packets;
}

/// Bits of a packet, least significant first, as the decoder reads them; zeros past the end.
class Bits {
 public:
  explicit Bits(const Packet& packet, std::size_t startByte)
      : packet_(packet), bit_(startByte * 8) {}

  std::uint32_t Read(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++bit_) {
      const std::size_t byte = bit_ / 8;
      // The position moves on past the end too, so Past() can tell real zeros from missing ones.
      if (byte < packet_.size() && (packet_[byte] >> (bit_ % 8) & 1)) value |= 1u << i;
    }
    return value;
  }
  void Skip(std::uint64_t count) { bit_ += count; }
  bool Past() const { return bit_ > packet_.size() * 8; }

 private:
  const Packet& packet_;
  std::uint64_t bit_;
};

// Bits needed to write n: 0 gives 0, 4 gives 3, 8 gives 4.
int ILog(std::int32_t n) {
  int bits = 0;
  for (; n > 0; n >>= 1) ++bits;
  return bits;
}

/// The decoder's own float arithmetic for a lookup-1 codebook's value count: -1 where it refuses
/// the codebook, -2 where its powers would not fit the int it converts them to.
int Lookup1Values(int entries, int dimensions) {
  // Looks for the largest r whose power `dimensions` is at most `entries`. For 10 entries in 2
  // dimensions the root is 3.16, so r is 3: 16 is too many and 9 fits. The step up below makes
  // good a root that rounding left just under a whole number.
  int r = static_cast<int>(std::floor(std::exp(
      static_cast<float>(std::log(static_cast<float>(entries))) / static_cast<float>(dimensions))));
  // Has to come before the cast below, since converting a float beyond int's range is undefined.
  if (std::pow(static_cast<float>(r) + 1, dimensions) >= 2147483648.0) return -2;
  if (static_cast<int>(std::floor(std::pow(static_cast<float>(r) + 1, dimensions))) <= entries) ++r;
  if (std::pow(static_cast<float>(r) + 1, dimensions) <= entries) return -1;
  if (std::pow(static_cast<float>(r), dimensions) >= 2147483648.0) return -2;
  if (static_cast<int>(std::floor(std::pow(static_cast<float>(r), dimensions))) > entries)
    return -1;
  return r;
}

// The caller makes sure that four bytes are left at `at`.
std::uint32_t Le32(const Packet& p, std::size_t at) {
  return static_cast<std::uint32_t>(p[at]) | static_cast<std::uint32_t>(p[at + 1]) << 8 |
         static_cast<std::uint32_t>(p[at + 2]) << 16 | static_cast<std::uint32_t>(p[at + 3]) << 24;
}

std::optional<std::string> CheckComments(const Packet& p) {
  // type, "vorbis", vendor length, vendor, comment count, then each comment's length and text
  std::size_t at = 7;
  const auto length = [&](const char* what) -> std::optional<std::string> {
    if (at + 4 > p.size()) return std::string("the comment header ends inside the ") + what;
    const std::uint32_t n = Le32(p, at);
    at += 4;
    // Compared with what is left instead of adding n to `at`, which keeps `at` within the packet
    // and the subtraction from wrapping.
    if (n > p.size() - at) {
      return std::string("the comment header's ") + what + " of " + std::to_string(n) +
             " bytes runs past its packet";
    }
    at += n;
    return std::nullopt;
  };
  if (auto fault = length("vendor string")) return fault;
  if (at + 4 > p.size()) return "the comment header ends before its comment count";
  const std::uint32_t comments = Le32(p, at);
  at += 4;
  // Each comment takes at least its 4 length bytes, so 40 bytes left can hold 10 at most. This
  // also bounds the loop below.
  if (comments > (p.size() - at) / 4)
    return "the comment header counts more comments than it holds";
  for (std::uint32_t i = 0; i < comments; ++i) {
    if (auto fault = length("comment")) return fault;
  }
  return std::nullopt;
}

// Text comes back only for sizes beyond the limits; an early nullopt leaves a malformed book to
// the decoder's own refusal.
std::optional<std::string> CheckCodebooks(const Packet& p) {
  Bits bits(p, 7);  // after the packet type and "vorbis"
  const int count = static_cast<int>(bits.Read(8)) + 1;
  for (int i = 0; i < count && !bits.Past(); ++i) {
    if (bits.Read(24) != 0x564342) return std::nullopt;  // the decoder refuses it itself
    const std::int32_t dimensions = static_cast<std::int32_t>(bits.Read(16));
    const std::int32_t entries = static_cast<std::int32_t>(bits.Read(24));
    const bool ordered = bits.Read(1) != 0;
    // The sparse flag is in the stream only for unordered books, so the short circuit also keeps
    // the bit position right.
    const bool sparse = !ordered && bits.Read(1) != 0;
    if (dimensions == 0 && entries != 0) return std::nullopt;
    if (ordered) {
      std::int32_t current = 0;
      int length = static_cast<int>(bits.Read(5)) + 1;
      while (current < entries) {
        // Each number says how many entries share the current code length, and its width shrinks
        // with the entries left: 4 bits while 8 remain, 2 bits once 5 of them are done.
        const auto n = static_cast<std::int32_t>(bits.Read(ILog(entries - current)));
        if (length >= 32 || current + n > entries) return std::nullopt;
        current += n;
        ++length;
        if (bits.Past()) break;
      }
    } else {
      for (std::int32_t j = 0; j < entries; ++j) {
        // A dense book has a 5-bit length per entry; a sparse one has a flag first, and the length
        // only where the flag is set.
        if (!sparse || bits.Read(1)) bits.Skip(5);
      }
    }
    const std::uint32_t lookup = bits.Read(4);
    if (lookup > 2) return std::nullopt;
    if (lookup == 0) continue;
    bits.Skip(64);  // minimum and delta
    const int valueBits = static_cast<int>(bits.Read(4)) + 1;
    bits.Skip(1);  // sequence flag
    // 16 bits times 24 bits can need 40, hence the 64-bit product. 4096 entries of 4096 dimensions
    // are exactly 2^24 and still pass.
    const std::uint64_t values = std::uint64_t(entries) * std::uint64_t(dimensions);
    if (values > OggVorbisCheck::kMaxCodebookValues) {
      return "codebook " + std::to_string(i) + " has " + std::to_string(entries) + " entries of " +
             std::to_string(dimensions) + " dimensions, more than " +
             std::to_string(OggVorbisCheck::kMaxCodebookValues) + " values";
    }
    const int lookup1 = lookup == 1 ? Lookup1Values(entries, dimensions) : 0;
    if (lookup1 == -2) {
      return "codebook " + std::to_string(i) + " of " + std::to_string(entries) + " entries in " +
             std::to_string(dimensions) + " dimensions has a lookup table beyond range";
    }
    if (lookup1 < 0) return std::nullopt;
    // Type 1 stores one shared set of values, type 2 a value per entry and dimension: 3 against 20
    // for 10 entries of 2 dimensions.
    const std::uint64_t stored = lookup == 1 ? static_cast<std::uint64_t>(lookup1) : values;
    bits.Skip(stored * static_cast<std::uint64_t>(valueBits));
  }
  return std::nullopt;
}

}  // namespace

std::string OggVorbisCheck::Fault(std::span<const std::uint8_t> bytes) {
  const auto packets = HeaderPackets(bytes, 3);
  if (packets.size() < 3) return "the Ogg Vorbis headers are incomplete (truncated file?)";
  const char* names[3] = {"identification", "comment", "setup"};
  for (int i = 0; i < 3; ++i) {
    const Packet& p = packets[static_cast<std::size_t>(i)];
    // The header types are 1, 3 and 5. The 7 bytes required here are what both checks below skip
    // without looking.
    if (p.size() < 7 || p[0] != 2 * i + 1 || std::memcmp(p.data() + 1, "vorbis", 6) != 0)
      return std::string("no Ogg Vorbis ") + names[i] + " header where one belongs";
  }
  if (auto fault = CheckComments(packets[1])) return *fault;
  if (auto fault = CheckCodebooks(packets[2])) return *fault;
  return {};
}

}  // namespace engine
