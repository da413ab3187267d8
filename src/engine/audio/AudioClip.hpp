#pragma once
// Decoded audio: interleaved samples (-1..1), `channels` per frame, `frequency` frames per
// second. Samples from 8- and 16-bit sources (most WAV files, every Ogg Vorbis stream) are kept
// as 16-bit integers, the rest as floats; both read as floats. Decoders parse outside data
// defensively: bad bytes give null and a reason, never a crash. Immutable once made (a clip
// decoded on first use fills in its samples once, thread-safely); share it as `AudioClipPtr`.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  /// `samples` are interleaved; a trailing partial frame is dropped. Channels and frequency are
  /// clamped to at least 1.
  AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);
  /// The same for 16-bit samples, kept as they are (full scale is 32768).
  AudioClip(std::string name, int channels, int frequency, std::vector<std::int16_t> samples);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  /// Most samples (all channels) a clip may decode to: ten minutes of 48 kHz stereo, 230 MB.
  static constexpr std::size_t kMaxSamples = std::size_t{48000} * 2 * 600;
  /// Most memory the Ogg Vorbis decoder may take for its tables and work buffers, in bytes.
  static constexpr std::size_t kMaxOggDecoderBytes = std::size_t{4} << 20;

  /// WAV (RIFF/WAVE): PCM 8, 16, 24 or 32-bit, float 32 or 64-bit, also in the extensible format.
  /// Null on anything else or beyond kMaxSamples, with the reason in `error` when given.
  [[nodiscard]] static std::shared_ptr<AudioClip> DecodeWav(std::span<const std::uint8_t> bytes,
                                                            std::string name,
                                                            std::string* error = nullptr);
  /// Ogg Vorbis. Null when the bytes cannot be decoded, when the decoder would need more than
  /// kMaxOggDecoderBytes or the clip more than kMaxSamples, with the reason in `error`.
  [[nodiscard]] static std::shared_ptr<AudioClip> DecodeOgg(std::span<const std::uint8_t> bytes,
                                                            std::string name,
                                                            std::string* error = nullptr);
  /// WAV or Ogg Vorbis, told apart by the first bytes.
  [[nodiscard]] static std::shared_ptr<AudioClip> Decode(std::span<const std::uint8_t> bytes,
                                                         std::string name,
                                                         std::string* error = nullptr);
  /// The clip of a WAV or Ogg file, named after it. Of a WAV file only the header is read now
  /// and checked as DecodeWav checks it; the samples are read through DecodeWav on their first
  /// use, and a file that then fails or no longer matches its header plays as silence of the
  /// header's length, with a log line. For loaders: of a folder of music one track plays.
  /// Ogg files are decoded at once. Null when the file cannot be read or decoded, with the
  /// reason in `error`.
  [[nodiscard]] static std::shared_ptr<AudioClip> FromFileOnFirstUse(
      const std::filesystem::path& file, std::string* error = nullptr);

  /// Asset name (file name without extension).
  const std::string& name() const { return name_; }
  /// Seconds of audio.
  float length() const { return static_cast<float>(lengthSeconds()); }
  double lengthSeconds() const { return static_cast<double>(frames()) / frequency_; }
  int channels() const { return channels_; }
  /// Frames per second (Hz).
  int frequency() const { return frequency_; }
  /// Frames (samples per channel).
  std::size_t frames() const { return frames_; }
  /// A copy of every sample as a float, interleaved, -1..1. For checks: players read Sample().
  std::vector<float> samples() const;
  /// One sample; 0 outside the clip.
  float Sample(std::size_t frame, int channel) const {
    if (channel < 0 || channel >= channels_ || frame >= frames_) return 0.0f;
    Decoded();
    const std::size_t i =
        frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel);
    if (i < pcm16_.size()) return static_cast<float>(pcm16_[i]) / 32768.0f;
    return i < float_.size() ? float_[i] : 0.0f;
  }
  /// Reads and decodes samples still waiting in their file now, instead of on their first use.
  /// Any thread.
  void Decoded() const {
    if (deferred_) DecodeOnce();
  }

 private:
  struct Deferred;
  AudioClip(std::string name, int channels, int frequency, std::size_t frames);
  void DecodeOnce() const;

  std::string name_;
  int channels_;
  int frequency_;
  std::size_t frames_ = 0;
  // One of the two holds the samples (none while they wait in `deferred_`'s file, or when that
  // file turned out bad: silence).
  mutable std::vector<std::int16_t> pcm16_;
  mutable std::vector<float> float_;
  std::unique_ptr<Deferred> deferred_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
