#pragma once
// Decoded audio: interleaved float samples (-1..1), `channels` per frame, `frequency` frames per
// second. Decoders parse outside data defensively: bad bytes give null and a reason, never a
// crash. Immutable once made; share it as `AudioClipPtr`.

#include <cstddef>
#include <cstdint>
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

  /// Asset name (file name without extension).
  const std::string& name() const { return name_; }
  /// Seconds of audio.
  float length() const { return static_cast<float>(lengthSeconds()); }
  double lengthSeconds() const { return static_cast<double>(frames()) / frequency_; }
  int channels() const { return channels_; }
  /// Frames per second (Hz).
  int frequency() const { return frequency_; }
  /// Frames (samples per channel).
  std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  /// Interleaved samples, -1..1.
  const std::vector<float>& samples() const { return samples_; }
  /// One sample; 0 outside the clip.
  float Sample(std::size_t frame, int channel) const;

 private:
  std::string name_;
  int channels_;
  int frequency_;
  std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
