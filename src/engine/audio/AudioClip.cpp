/*
 * Turns WAV and Ogg Vorbis bytes into clips and, for WAV files, can put the sample decoding off
 * until a sample is first needed. ParseWav checks a RIFF header and locates the samples; both
 * DecodeWav and FromFileOnFirstUse go through it, so a header is judged by the same rules either
 * way. A deferred clip starts with its shape (channels, rate, frames) and a file path, and
 * DecodeOnce later fills the sample storage behind a once-flag. Fail carries decoding errors out
 * as null plus a reason.
 */
#include "engine/audio/AudioClip.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <string_view>

// Only the declarations; the implementation is compiled once for the engine.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "engine/assets/Resources.hpp"
#include "engine/audio/OggVorbisCheck.hpp"
#include "engine/platform/Log.hpp"

namespace engine {
namespace {

// Little-endian assembly from single bytes, so `p` needs no alignment. Each byte is widened to
// unsigned before its shift; a top byte of 0x80 or more would otherwise reach the sign bit of an
// int. Bytes 44 AC 00 00 (hex) give 44100.
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Compares exactly four bytes: the caller must have checked that four are readable at `p`, and
// `tag` must hold at least four characters.
bool Tag(const std::uint8_t* p, std::string_view tag) { return std::memcmp(p, tag.data(), 4) == 0; }

// A decoded Ogg Vorbis value in 16 bits, rounded exactly as the decoder's own 16-bit output
// rounds it (adding 384 + 2^-16 leaves the value's nearest multiple of 2^-15 in the float's low
// bits) but clamped in wide integers: the decoder's own conversion overflows an int on the huge
// values of a damaged stream.
std::int16_t OggSample(float value) {
  const float shifted = value + (384.0f + 1.0f / 65536.0f);
  std::int32_t bits = 0;
  std::memcpy(&bits, &shifted, sizeof bits);
  // The subtracted constant is the bit pattern of 384.0f, so what remains counts steps of 2^-15:
  // 0.0 gives 0, 0.5 gives 16384, and 1.0 gives 32768, which the clamp lowers to 32767.
  const std::int64_t scaled = std::int64_t{bits} - ((std::int64_t{135} << 23) + (1 << 22));
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(scaled, -32768, 32767));
}

// Chunk names come from the file, so bytes outside printable ASCII become '?' before they reach an
// error message.
std::string TagText(const std::uint8_t* p) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>(p[i]);
    text += (c >= 32 && c < 127) ? c : '?';
  }
  return text;
}

std::shared_ptr<AudioClip> Fail(std::string* error, std::string why) {
  if (error != nullptr) *error = std::move(why);
  return nullptr;
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

struct WavFormat {
  std::uint16_t format = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  // Bytes of one frame across all channels, such as 4 for 16-bit stereo.
  int blockAlign = 0;
};

/// Samples of at most 16 bits, which 16-bit storage keeps exactly.
bool Narrow(const WavFormat& f) { return f.format == kFormatPcm && f.bits <= 16; }

// Expects a format that passed ParseWav and Narrow(), which leaves 8 or 16 bits. The 8-bit values
// are centred on 128 and scaled to the 16-bit range: 0 becomes -32768, 128 becomes 0 and 255
// becomes 32512.
std::int16_t DecodeNarrowSample(const std::uint8_t* p, const WavFormat& f) {
  // 8-bit WAV is unsigned.
  if (f.bits == 8) return static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) * 256);
  return static_cast<std::int16_t>(U16(p));
}

float DecodeWideSample(const std::uint8_t* p, const WavFormat& f) {
  if (f.format == kFormatFloat) {
    if (f.bits == 32) {
      float v;
      std::memcpy(&v, p, 4);  // little-endian host
      // NaN and infinity become silence, since a clamp would let NaN through into the mix.
      return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
    double v;
    std::memcpy(&v, p, 8);
    // Clamped while still a double, so a value too large for a float is never converted.
    return std::isfinite(v) ? static_cast<float>(std::clamp(v, -1.0, 1.0)) : 0.0f;
  }
  if (f.bits == 24) {
    std::int32_t v = p[0] | p[1] << 8 | p[2] << 16;
    // Sign extension from 24 bits: FF FF FF reads as 16777215, and taking away 16777216 gives -1.
    if (v & 0x800000) v -= 0x1000000;
    return static_cast<float>(v) / 8388608.0f;
  }
  // What is left is 32-bit PCM. The division runs in double, which holds every 32-bit integer
  // exactly, so rounding happens just once, on the way to float.
  return static_cast<float>(static_cast<std::int32_t>(U32(p)) / 2147483648.0);
}

std::string TooLong() {
  return "longer than the limit of " + std::to_string(AudioClip::kMaxSamples) + " samples";
}

// `dataOffset` counts from the start of the file, and `frames` counts whole frames only.
struct WavLayout {
  WavFormat format;
  std::size_t dataOffset = 0;
  std::size_t dataSize = 0;
  std::size_t frames = 0;
};

// Doubles as a signal: FromFileOnFirstUse compares the result with this text and then reads the
// whole file. It cannot come up when ParseWav is given all the bytes, because every chunk is first
// checked against the end of the RIFF data.
constexpr char kIncomplete[] = "the header goes on beyond the bytes read";

// Bytes of a WAV file read for its header: the chunks before the samples are small.
constexpr std::size_t kHeaderBytes = std::size_t{64} << 10;

// The format and the place of the samples of a WAV file of `fileSize` bytes, of which `bytes`
// are the first; empty when the file is fine, else what is wrong. kIncomplete when the samples
// begin beyond `bytes`.
std::string ParseWav(std::span<const std::uint8_t> bytes, std::size_t fileSize, WavLayout& out) {
  if (fileSize < 12) return "truncated: " + std::to_string(fileSize) + " bytes, no RIFF header";
  if (bytes.size() < 12) return kIncomplete;
  if (!Tag(bytes.data(), "RIFF") || !Tag(bytes.data() + 8, "WAVE")) return "not a RIFF/WAVE file";
  // Held in 64 bits so that adding 8 cannot wrap. The RIFF size leaves out its own 8-byte header
  // but counts the "WAVE" tag, hence the minimum of 4. Bytes after the RIFF end are tolerated and
  // ignored.
  const std::uint64_t riffSize = U32(bytes.data() + 4);
  if (riffSize < 4 || riffSize + 8 > fileSize) {
    return "RIFF size " + std::to_string(riffSize) + " does not fit the file of " +
           std::to_string(fileSize) + " bytes (truncated?)";
  }
  const std::size_t end = static_cast<std::size_t>(riffSize + 8);
  std::optional<WavFormat> format;
  bool haveData = false;
  std::size_t at = 12;
  while (at + 8 <= end) {
    if (at + 8 > bytes.size()) return kIncomplete;
    const std::uint8_t* header = bytes.data() + at;
    const std::uint64_t size = U32(header + 4);
    // Measured against the RIFF end, not against `bytes`: the body of the 'data' chunk normally
    // lies beyond the part read for the header.
    if (at + 8 + size > end) {
      return "chunk '" + TagText(header) + "' at offset " + std::to_string(at) + " says " +
             std::to_string(size) + " bytes but only " + std::to_string(end - at - 8) + " remain";
    }
    const std::uint8_t* body = header + 8;
    if (Tag(header, "fmt ")) {
      // No field past the first 40 bytes of the chunk is used, so a longer one need not be fully
      // in memory; a shorter one must be there only up to its own size.
      if (at + 8 + std::min<std::uint64_t>(size, 40) > bytes.size()) return kIncomplete;
      if (size < 16)
        return "'fmt ' chunk of " + std::to_string(size) + " bytes (at least 16 expected)";
      WavFormat f;
      f.format = U16(body);
      f.channels = U16(body + 2);
      // Capped before the cast, so a rate above INT_MAX stays positive and is turned down by the
      // range check below.
      f.rate = static_cast<int>(std::min<std::uint32_t>(U32(body + 4), INT_MAX));
      f.blockAlign = U16(body + 12);
      f.bits = U16(body + 14);
      if (f.format == kFormatExtensible) {
        if (size < 40)
          return "extensible 'fmt ' chunk of " + std::to_string(size) + " bytes (40 expected)";
        f.format = U16(body + 24);  // the sub-format GUID starts with the plain format code
      }
      format = f;
    } else if (Tag(header, "data")) {
      out.dataOffset = at + 8;
      out.dataSize = static_cast<std::size_t>(size);
      haveData = true;
      break;  // everything the decoder needs is known once the samples are reached
    }
    // A 5-byte chunk advances by 8 + 5 + 1 = 14. The pad byte may carry `at` past `end`, which
    // simply ends the loop.
    at += 8 + static_cast<std::size_t>(size) + (size & 1);  // chunks are padded to even sizes
  }
  if (!haveData) return "no 'data' chunk";
  if (!format) return "no 'fmt ' chunk before the samples";
  const WavFormat& f = *format;
  if (f.format != kFormatPcm && f.format != kFormatFloat) {
    return "unsupported sample format " + std::to_string(f.format) + " (PCM and float only)";
  }
  const bool bitsOk = f.format == kFormatPcm
                          ? (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32)
                          : (f.bits == 32 || f.bits == 64);
  if (!bitsOk) return "unsupported " + std::to_string(f.bits) + "-bit samples";
  if (f.channels < 1 || f.channels > 8)
    return "unsupported channel count " + std::to_string(f.channels);
  if (f.rate < 1 || f.rate > 384000) return "unsupported sample rate " + std::to_string(f.rate);
  // The decoder steps by channels times bytes per sample, so this equality keeps its reads inside
  // the 'data' chunk; 24-bit stereo must say 6. It also rules out zero, by which the next step
  // would divide.
  if (f.blockAlign != f.channels * f.bits / 8) {
    return "block align " + std::to_string(f.blockAlign) + " does not match " +
           std::to_string(f.channels) + " channels of " + std::to_string(f.bits) + " bits";
  }
  out.format = f;
  // Integer division drops a trailing partial frame: 10 bytes at 4 per frame make 2 frames.
  out.frames = out.dataSize / static_cast<std::size_t>(f.blockAlign);
  if (out.frames * static_cast<std::size_t>(f.channels) > AudioClip::kMaxSamples) return TooLong();
  return {};
}

}  // namespace

// The file of a clip whose samples are decoded on first use, and the header it was made from.
struct AudioClip::Deferred {
  std::filesystem::path file;
  // Set after a failed decode too, so a bad file is read and logged once and not on every sample.
  std::once_flag once;
};

// Sets the shape without any samples: used directly for deferred clips and as the first step of
// the two public constructors. Keeping channels and frequency at 1 or more protects the divisions
// by them elsewhere.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::size_t frames)
    : name_(std::move(name)),
      channels_(std::max(channels, 1)),
      frequency_(std::max(frequency, 1)),
      frames_(frames) {}

// Divides by the clamped `channels_`, not by the argument, which may be zero. Seven stereo samples
// give 3 frames, and the vector is cut to 6.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : AudioClip(std::move(name), channels, frequency, std::size_t{0}) {
  frames_ = samples.size() / static_cast<std::size_t>(channels_);
  samples.resize(frames_ * static_cast<std::size_t>(channels_));
  float_ = std::move(samples);
}

AudioClip::AudioClip(std::string name, int channels, int frequency,
                     std::vector<std::int16_t> samples)
    : AudioClip(std::move(name), channels, frequency, std::size_t{0}) {
  frames_ = samples.size() / static_cast<std::size_t>(channels_);
  samples.resize(frames_ * static_cast<std::size_t>(channels_));
  pcm16_ = std::move(samples);
}

// Defined here because destroying the unique_ptr needs the complete Deferred type, which the
// header only declares.
AudioClip::~AudioClip() = default;

// Goes through Sample(), so a deferred clip is decoded here if it was not yet; one whose file
// failed gives zeros at full length.
std::vector<float> AudioClip::samples() const {
  std::vector<float> all(frames_ * static_cast<std::size_t>(channels_));
  for (std::size_t i = 0; i < all.size(); ++i)
    all[i] = Sample(i / static_cast<std::size_t>(channels_),
                    static_cast<int>(i % static_cast<std::size_t>(channels_)));
  return all;
}

// Call only with `deferred_` set. Threads that arrive during the decode wait in call_once until it
// is done, so none reads the vectors while they are being filled. `deferred_` stays in place
// afterwards, and later calls pass straight through the flag.
void AudioClip::DecodeOnce() const {
  std::call_once(deferred_->once, [this] {
    const auto bytes = Resources::ReadFile(deferred_->file);
    std::string error = "cannot read it";
    auto clip = bytes ? DecodeWav(*bytes, name_, &error) : nullptr;
    // Length, rate and channels were already visible to users of this clip, so a file replaced
    // since then must agree on all three before its samples are taken.
    if (clip && (clip->channels_ != channels_ || clip->frequency_ != frequency_ ||
                 clip->frames_ != frames_)) {
      error = "it no longer matches the header read at first";
      clip = nullptr;
    }
    if (!clip) {
      Log::Error("AudioClip: " + deferred_->file.string() + ": " + error + "; it plays as silence");
      return;
    }
    pcm16_ = std::move(clip->pcm16_);
    float_ = std::move(clip->float_);
  });
}

std::shared_ptr<AudioClip> AudioClip::FromFileOnFirstUse(const std::filesystem::path& file,
                                                         std::string* error) {
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (!in || ec) return Fail(error, "cannot read the file");
  std::vector<std::uint8_t> head(
      static_cast<std::size_t>(std::min<std::uintmax_t>(size, kHeaderBytes)));
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // Cut to what was really read, so the parser never takes unfilled zero bytes for header data.
  head.resize(static_cast<std::size_t>(in.gcount()));
  WavLayout layout;
  const bool ogg = head.size() >= 4 && Tag(head.data(), "OggS");
  // An Ogg file borrows the incomplete signal to take the whole-file path below.
  const std::string fault =
      ogg ? std::string(kIncomplete) : ParseWav(head, static_cast<std::size_t>(size), layout);
  if (fault == kIncomplete) {
    // Ogg Vorbis is compact already, and a header this long is rare: decoded at once.
    const auto bytes = Resources::ReadFile(file);
    if (!bytes) return Fail(error, "cannot read the file");
    return Decode(*bytes, file.stem().string(), error);
  }
  if (!fault.empty()) return Fail(error, fault);
  // Plain `new`, since make_shared cannot reach the private constructor. `deferred_` is set before
  // the clip is returned, so no other thread sees it half made.
  std::shared_ptr<AudioClip> clip(new AudioClip(file.stem().string(), layout.format.channels,
                                                layout.format.rate, layout.frames));
  clip->deferred_ = std::make_unique<Deferred>();
  clip->deferred_->file = file;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::DecodeWav(std::span<const std::uint8_t> bytes,
                                                std::string name, std::string* error) {
  WavLayout layout;
  // The span is the entire file here, so its size serves as both the bytes at hand and the file
  // size.
  if (const std::string fault = ParseWav(bytes, bytes.size(), layout); !fault.empty())
    return Fail(error, fault);
  const WavFormat& f = layout.format;
  const std::span<const std::uint8_t> data = bytes.subspan(layout.dataOffset, layout.dataSize);
  const std::size_t count = layout.frames * static_cast<std::size_t>(f.channels);
  const std::size_t bytesPerSample = static_cast<std::size_t>(f.bits / 8);
  // The vector's element type picks the constructor, and with it the storage: two bytes a sample
  // here, four for the wide formats below.
  if (Narrow(f)) {
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
      samples[i] = DecodeNarrowSample(data.data() + i * bytesPerSample, f);
    return std::make_shared<AudioClip>(std::move(name), f.channels, f.rate, std::move(samples));
  }
  std::vector<float> samples(count);
  for (std::size_t i = 0; i < count; ++i)
    samples[i] = DecodeWideSample(data.data() + i * bytesPerSample, f);
  return std::make_shared<AudioClip>(std::move(name), f.channels, f.rate, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::DecodeOgg(std::span<const std::uint8_t> bytes,
                                                std::string name, std::string* error) {
  if (bytes.size() < 4 || !Tag(bytes.data(), "OggS")) return Fail(error, "not an Ogg file");
  // The decoder takes its length as an int.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return Fail(error, "file too large");
  if (const std::string fault = OggVorbisCheck::Fault(bytes); !fault.empty())
    return Fail(error, fault);
  // Every allocation of the decoder comes out of this arena, so a header that asks for absurd
  // tables fails to open instead of reaching the heap.
  std::vector<char> arena(kMaxOggDecoderBytes);
  const stb_vorbis_alloc alloc{arena.data(), static_cast<int>(arena.size())};
  int code = 0;
  // Declared after `arena`, so it is destroyed first: the decoder's state lives inside that buffer
  // and must be closed while the buffer still exists.
  std::unique_ptr<stb_vorbis, void (*)(stb_vorbis*)> vorbis(
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, &alloc),
      stb_vorbis_close);
  if (!vorbis) {
    if (code == VORBIS_outofmem) {
      return Fail(error, "the Ogg Vorbis headers need more than " +
                             std::to_string(kMaxOggDecoderBytes >> 20) + " MB of decoder memory");
    }
    return Fail(error, "cannot decode the Ogg Vorbis stream (error " + std::to_string(code) + ")");
  }
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
  const int channels = info.channels;
  const int rate = static_cast<int>(std::min<unsigned>(info.sample_rate, INT_MAX));
  if (channels < 1 || channels > 8)
    return Fail(error, "unsupported channel count " + std::to_string(channels));
  if (rate < 1 || rate > 384000)
    return Fail(error, "unsupported sample rate " + std::to_string(rate));
  std::vector<std::int16_t> samples;
  for (;;) {
    float** output = nullptr;
    // `output` is pointed at the decoder's own buffers, one per channel, so the samples are copied
    // out before the next call. The cap keeps the frame count within the stream's stated maximum.
    const int got =
        std::min(stb_vorbis_get_frame_float(vorbis.get(), nullptr, &output), info.max_frame_size);
    if (got <= 0) break;
    const std::size_t frames = static_cast<std::size_t>(got);
    const std::size_t count = frames * static_cast<std::size_t>(channels);
    // Checked before the resize, so a small file that expands enormously is refused without its
    // excess being allocated.
    if (samples.size() + count > kMaxSamples) return Fail(error, TooLong());
    const std::size_t at = samples.size();
    samples.resize(at + count);
    // Interleaves the separate channel buffers: in stereo, frame 3 of channel 1 lands at `at` + 7.
    for (std::size_t i = 0; i < frames; ++i) {
      for (int c = 0; c < channels; ++c)
        samples[at + i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
            OggSample(output[c][i]);
    }
  }
  return std::make_shared<AudioClip>(std::move(name), channels, rate, std::move(samples));
}

// Whatever does not begin with "OggS", empty input included, goes to the WAV parser, whose message
// then gives the reason.
std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const std::uint8_t> bytes, std::string name,
                                             std::string* error) {
  if (bytes.size() >= 4 && Tag(bytes.data(), "OggS"))
    return DecodeOgg(bytes, std::move(name), error);
  return DecodeWav(bytes, std::move(name), error);
}

}  // namespace engine
