/*
 * Tests decoding of WAV and Ogg Vorbis data into interleaved float samples, both from memory and
 * from files. Small writers build WAV images byte by byte, which are then decoded, damaged at
 * known offsets or written to a temporary folder. Bad input must give null and a reason, never a
 * partial clip. FromFileOnFirstUse reads a WAV header at once and the samples only when they are
 * needed, so the later tests change the file between those two moments. The Ogg tests start from
 * generated sample files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/Resources.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/platform/Log.hpp"
#include "support/TestFolder.hpp"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, as RIFF requires: 8000 (0x1F40) becomes 40 1F 00 00.
void Put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Takes exactly four characters, so shorter tags need their padding, as in "fmt " with its space.
void PutTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// The tables below fill this by position, as in {1, 2, 8000, 16, data, true}, so the order of the
// fields must not change.
struct WavSpec {
  std::uint16_t format = 1;
  std::uint16_t channels = 1;
  std::uint32_t rate = 8000;
  std::uint16_t bits = 16;
  Bytes data;
  bool extraChunk = false;  // an odd-sized chunk before "fmt "
};

// Without the extra chunk the layout is fixed, and Patched depends on it: RIFF size at 4, fmt size
// at 16, block align at 32, bits at 34, data size at 40, samples from 44.
Bytes MakeWav(const WavSpec& s) {
  Bytes body;
  PutTag(body, "WAVE");
  if (s.extraChunk) {
    PutTag(body, "LIST");
    // The size field says 3 while four bytes follow. A reader that does not skip the pad byte
    // would look for "fmt " one byte too early.
    Put32(body, 3);
    body.insert(body.end(), {'a', 'b', 'c', 0});  // padded to an even size
  }
  PutTag(body, "fmt ");
  Put32(body, 16);
  Put16(body, s.format);
  Put16(body, s.channels);
  Put32(body, s.rate);
  // Bytes per second: 8000 Hz in 16-bit stereo gives 32000, and the block align after it is 4. Odd
  // widths round down, so 12-bit mono gets a block align of 1.
  Put32(body, s.rate * s.channels * s.bits / 8);
  Put16(body, static_cast<std::uint16_t>(s.channels * s.bits / 8));
  Put16(body, s.bits);
  PutTag(body, "data");
  Put32(body, static_cast<std::uint32_t>(s.data.size()));
  body.insert(body.end(), s.data.begin(), s.data.end());
  Bytes wav;
  PutTag(wav, "RIFF");
  Put32(wav, static_cast<std::uint32_t>(body.size()));
  wav.insert(wav.end(), body.begin(), body.end());
  return wav;
}

Bytes Pcm16(std::initializer_list<std::int16_t> values) {
  Bytes b;
  // The cast keeps the two's complement bits, so -2 is stored as FE FF.
  for (auto v : values) Put16(b, static_cast<std::uint16_t>(v));
  return b;
}

TEST(AudioClipTest, DecodesPcmOfEveryWidthAndFloat) {
  struct Case {
    const char* what;
    WavSpec spec;
    std::vector<float> expected;
  };
  float f32[2] = {0.5f, -0.25f};
  Bytes floats(8);
  // Copies the machine's own bytes, which match the file's order on a little-endian host.
  std::memcpy(floats.data(), f32, 8);
  double f64[1] = {-0.75};
  Bytes doubles(8);
  std::memcpy(doubles.data(), f64, 8);
  // Integers are divided by half their range, so -1 is reached but +1 is not. 8-bit is centred on
  // 128: 255 gives 127/128. In 24 bits 00 00 40 is 0x400000, or 0.5, and in 32 bits 0xC0000000 is
  // -0.5. Stereo samples stay interleaved, left before right.
  const std::vector<Case> cases = {
      {"8-bit unsigned", {1, 1, 8000, 8, {0, 128, 255}}, {-1.0f, 0.0f, 127 / 128.0f}},
      {"16-bit", {1, 1, 8000, 16, Pcm16({-32768, 0, 16384})}, {-1.0f, 0.0f, 0.5f}},
      {"24-bit", {1, 1, 8000, 24, {0x00, 0x00, 0x80, 0x00, 0x00, 0x40}}, {-1.0f, 0.5f}},
      {"32-bit", {1, 1, 8000, 32, {0, 0, 0, 0xC0}}, {-0.5f}},
      {"float", {3, 1, 8000, 32, floats}, {0.5f, -0.25f}},
      {"double", {3, 1, 8000, 64, doubles}, {-0.75f}},
      {"stereo with an extra chunk",
       {1, 2, 8000, 16, Pcm16({100, -100, 200, -200}), true},
       {100 / 32768.0f, -100 / 32768.0f, 200 / 32768.0f, -200 / 32768.0f}},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto clip = AudioClip::DecodeWav(MakeWav(c.spec), "clip", &error);
    ASSERT_TRUE(clip) << c.what << ": " << error;
    ASSERT_EQ(clip->samples().size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_NEAR(clip->samples()[i], c.expected[i], 1e-6) << c.what;
    EXPECT_EQ(clip->channels(), c.spec.channels);
  }
}

TEST(AudioClipTest, LengthFollowsFramesAndFrequency) {
  WavSpec spec;
  spec.channels = 2;
  spec.rate = 1000;
  spec.data = Bytes(1500 * 4, 0);  // 1500 stereo frames
  const auto clip = AudioClip::DecodeWav(MakeWav(spec), "beep");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "beep");
  EXPECT_EQ(clip->frames(), 1500u);
  // Length is frames divided by frequency: 1500 / 1000 = 1.5 s, although the clip holds 3000
  // samples.
  EXPECT_FLOAT_EQ(clip->length(), 1.5f);
  EXPECT_EQ(clip->frequency(), 1000);
  // A frame or channel outside the clip gives 0: frame 5000 of 1500, then channel 7 of 2.
  EXPECT_EQ(clip->Sample(5000, 0), 0.0f);
  EXPECT_EQ(clip->Sample(0, 7), 0.0f);
}

struct BadWav {
  const char* name;
  Bytes bytes;
  const char* reason;  // a piece of the message
};

// Takes the bytes by value, so the caller's image stays intact and can be patched again for the
// next row.
Bytes Patched(Bytes bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  return bytes;
}

std::vector<BadWav> BadWavs() {
  // 44 header bytes plus four 16-bit samples make 52 bytes, with a RIFF size of 44.
  const Bytes good = MakeWav({1, 1, 8000, 16, Pcm16({1, 2, 3, 4})});
  Bytes truncated(good.begin(), good.end() - 3);
  Bytes noFmt;
  PutTag(noFmt, "RIFF");
  // The size counts WAVE, the data tag and its size field, 4 bytes each, so that the missing "fmt
  // " is the only fault.
  Put32(noFmt, 12);
  PutTag(noFmt, "WAVE");
  PutTag(noFmt, "data");
  Put32(noFmt, 0);
  Bytes noData;
  PutTag(noData, "RIFF");
  Put32(noData, 4);
  PutTag(noData, "WAVE");
  Bytes shortFmt = good;
  shortFmt = Patched(shortFmt, 16, 8);  // "fmt " of 8 bytes
  // ChunkSizeHuge would wrap 32-bit arithmetic: 20 + 0xFFFFFFF0 is 4. TooManyChannels has 18
  // bytes, one whole frame of nine 16-bit samples, so only the count is wrong. BadBlockAlign
  // writes four bytes at 32: the low half sets block align 7, and the high half 0x0010 puts the 16
  // bits per sample back.
  return {
      {"Empty", {}, "truncated"},
      {"NotRiff", Bytes{'O', 'g', 'g', 'S', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a RIFF/WAVE"},
      {"Truncated", truncated, "truncated"},
      {"RiffSizeTooLarge", Patched(good, 4, 100000), "RIFF size"},
      {"DataSizeTooLarge", Patched(good, 40, 5000), "chunk 'data'"},
      {"ChunkSizeHuge", Patched(good, 16, 0xFFFFFFF0u), "chunk 'fmt '"},
      {"ShortFmt", shortFmt, ""},
      {"NoFmt", noFmt, "no 'fmt '"},
      {"NoData", noData, "no 'data'"},
      {"Adpcm", MakeWav({2, 1, 8000, 4, {0, 0}}), "unsupported sample format 2"},
      {"Pcm12", MakeWav({1, 1, 8000, 12, {0, 0, 0}}), "12-bit"},
      {"Float16", MakeWav({3, 1, 8000, 16, {0, 0}}), "16-bit"},
      {"NoChannels", MakeWav({1, 0, 8000, 16, {}}), ""},
      {"TooManyChannels", MakeWav({1, 9, 8000, 16, Bytes(18, 0)}), "channel count 9"},
      {"ZeroRate", MakeWav({1, 1, 0, 16, Pcm16({1})}), "sample rate 0"},
      {"BadBlockAlign", Patched(good, 32, 0x00100007u), "block align 7"},
  };
}

class BadWavTest : public ::testing::TestWithParam<BadWav> {};

TEST_P(BadWavTest, IsNullWithAReason) {
  std::string error;
  // The reason is checked on DecodeWav because Decode accepts Ogg data too, and the NotRiff row
  // begins with OggS.
  EXPECT_EQ(AudioClip::DecodeWav(GetParam().bytes, "bad", &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
  EXPECT_EQ(AudioClip::Decode(GetParam().bytes, "bad"), nullptr);  // without a place for the reason
}

// The header read of a file goes through the same checks as the whole file.
TEST_P(BadWavTest, IsRefusedFromItsFileForTheSameReason) {
  const test_support::TestFolder folder("engine-audio");
  std::string fromBytes, fromFile;
  EXPECT_EQ(AudioClip::Decode(GetParam().bytes, "bad", &fromBytes), nullptr);
  EXPECT_EQ(AudioClip::FromFileOnFirstUse(folder.Write("bad.wav", GetParam().bytes), &fromFile),
            nullptr);
  // Whole messages are compared. Both routes use the name bad, the file's stem in one case, so the
  // name cannot make them differ.
  EXPECT_EQ(fromFile, fromBytes);
}

INSTANTIATE_TEST_SUITE_P(Table, BadWavTest, ::testing::ValuesIn(BadWavs()),
                         [](const ::testing::TestParamInfo<BadWav>& info) {
                           // Test names accept letters, digits and underscores only, so a row's
                           // name may hold no spaces or dashes.
                           return std::string(info.param.name);
                         });

TEST(AudioClipTest, BadOggIsNullWithAReason) {
  std::string error;
  // The signature is right but the data ends after ten bytes. The second input lacks the signature
  // and gets a different reason, which must replace the first in error.
  EXPECT_EQ(AudioClip::DecodeOgg(Bytes{'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0}, "x", &error),
            nullptr);
  EXPECT_NE(error.find("Ogg Vorbis"), std::string::npos) << error;
  EXPECT_EQ(AudioClip::DecodeOgg(Bytes{1, 2, 3}, "x", &error), nullptr);
  EXPECT_NE(error.find("not an Ogg"), std::string::npos) << error;
}

Bytes Sample(const char* name) {
  const auto bytes =
      Resources::ReadFile(std::filesystem::path(ARTILLERY_GENERATED_DIR) / "samples" / name);
  // EXPECT and not ASSERT, because a fatal assertion can only return from a void function. A
  // missing file yields empty bytes, and the caller's own checks then fail as well.
  EXPECT_TRUE(bytes) << name;
  return bytes ? *bytes : Bytes{};
}

TEST(AudioClipTest, OggVorbisDecodes) {
  struct Case {
    const char* file;
    int channels;
    int rate;
    float seconds;
  };
  for (const Case& c : {Case{"tone.ogg", 1, 22050, 0.5f}, Case{"stereo.ogg", 2, 44100, 0.25f}}) {
    std::string error;
    const auto clip = AudioClip::Decode(Sample(c.file), c.file, &error);
    ASSERT_TRUE(clip) << c.file << ": " << error;
    EXPECT_EQ(clip->channels(), c.channels) << c.file;
    EXPECT_EQ(clip->frequency(), c.rate) << c.file;
    // The length is compared loosely, within 0.05 s.
    EXPECT_NEAR(clip->length(), c.seconds, 0.05f) << c.file;
    float peak = 0;
    for (float v : clip->samples()) peak = std::max(peak, std::abs(v));
    EXPECT_NEAR(peak, 0.5f, 0.1f) << c.file;  // the sine's amplitude survives the round trip
  }
}

// The first codebook of the setup header made to claim 16 million entries of 65535 dimensions:
// the decoder would allocate its tables from that claim.
TEST(AudioClipTest, OggWhoseHeadersAskForAbsurdTablesIsRefused) {
  Bytes ogg = Sample("tone.ogg");
  const std::string sync = "BCV";
  const auto at = std::search(ogg.begin(), ogg.end(), sync.begin(), sync.end());
  ASSERT_NE(at, ogg.end());
  // Five bytes of FF set both fields to their maximum, 65535 and 16777215, whose product is about
  // 1.1 million million values. The refusal therefore has to come before any table is allocated.
  std::fill(at + 3, at + 8, 0xFF);  // dimensions (16 bits), then entries (24 bits)
  std::string error;
  EXPECT_EQ(AudioClip::Decode(ogg, "absurd", &error), nullptr);
  // Ogg pages carry checksums and the edit does not update them, so this message shows that the
  // size of the tables was the ground for refusal.
  EXPECT_NE(error.find("MB of decoder memory"), std::string::npos) << error;
}

// The decoder sizes its copies of the comment strings from their length fields, in int.
TEST(AudioClipTest, OggCommentLengthsBeyondTheirPacketAreRefused) {
  const Bytes good = Sample("tone.ogg");
  const std::string comment = "\x03vorbis";
  const auto header = std::search(good.begin(), good.end(), comment.begin(), comment.end());
  ASSERT_NE(header, good.end());
  // Skips the packet type byte and the six letters of vorbis, and so lands on the 32-bit length of
  // the vendor string.
  const std::size_t vendor = static_cast<std::size_t>(header - good.begin()) + 7;
  struct Case {
    const char* label;
    std::size_t at;
    std::uint32_t value;
    const char* reason;
  };
  // Joins only the two low bytes of the length, which is enough for a vendor string shorter than
  // 65536 bytes.
  const std::uint32_t vendorLength = good[vendor] | good[vendor + 1] << 8;
  // The comment count follows the vendor string, hence the offset of 4 for the length field plus
  // the length itself. 0xFFFFFFFF is -1 when read as a signed int, and the message must show it as
  // 4294967295.
  const Case cases[] = {
      {"vendor length -1", vendor, 0xFFFFFFFFu, "vendor string of 4294967295 bytes runs past"},
      {"vendor length past the packet", vendor, 5000, "runs past its packet"},
      {"comment count beyond the packet", vendor + 4 + vendorLength, 0x20000000u,
       "counts more comments than it holds"},
  };
  for (const Case& c : cases) {
    Bytes bad = good;
    for (int i = 0; i < 4; ++i)
      bad[c.at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.value >> (8 * i));
    std::string error;
    EXPECT_EQ(AudioClip::Decode(bad, "bad", &error), nullptr) << c.label;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.label << ": " << error;
  }
}

TEST(AudioClipTest, DamagedOggIsRefusedOrDecodesWithinRange) {
  const Bytes good = Sample("tone.ogg");
  ASSERT_GT(good.size(), 200u);
  // Every 7th byte in turn overwritten, and the file cut at a few points: never a crash.
  for (std::size_t i = 0; i < good.size(); i += 7) {
    Bytes bad = good;
    // The XOR flips four bits, so the byte is sure to change whatever it was. Each round damages a
    // single byte of a fresh copy.
    bad[i] ^= 0x5A;
    std::string error;
    if (const auto clip = AudioClip::Decode(bad, "damaged", &error)) {
      // Written as two comparisons joined by &&, which a NaN fails as well.
      for (float v : clip->samples()) ASSERT_TRUE(v >= -1.0f && v <= 1.0f) << "byte " << i;
    } else {
      EXPECT_FALSE(error.empty()) << "byte " << i;
    }
  }
  // The cuts run from the bare four-byte signature to a file that lacks only its last byte. Either
  // outcome passes, but a null clip must come with a reason.
  for (std::size_t cut : {std::size_t{4}, std::size_t{30}, good.size() / 3, good.size() - 1}) {
    std::string error;
    const auto clip = AudioClip::Decode(Bytes(good.begin(), good.begin() + cut), "cut", &error);
    EXPECT_TRUE(clip || !error.empty()) << "cut at " << cut;
  }
}

TEST(AudioClipTest, GeneratedClipsDecode) {
  const auto dir = std::filesystem::path(ARTILLERY_GENERATED_DIR) / "Resources";
  for (const char* name :
       {"Sounds/click.wav", "Sounds/explosion.wav", "Music/Menu/MenuTheme1.wav"}) {
    const auto bytes = Resources::ReadFile(dir / name);
    ASSERT_TRUE(bytes) << name;
    std::string error;
    const auto clip = AudioClip::Decode(*bytes, name, &error);
    ASSERT_TRUE(clip) << name << ": " << error;
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->channels(), 1);
    // Only a lower bound, so the generated sounds may change their duration without breaking the
    // test.
    EXPECT_GT(clip->length(), 0.01f);
  }
}

// Of a WAV file only the header is read at first; the samples come from the file on first use,
// decoded as DecodeWav decodes them.
TEST(AudioClipTest, AWavFileIsReadOnTheFirstUseOfItsSamples) {
  float f32[2] = {0.5f, -0.25f};
  Bytes floats(8);
  std::memcpy(floats.data(), f32, 8);
  // The second spec has the extra chunk, which moves its samples from offset 44 to 56. The later
  // read must use the position found in the header, not a fixed one.
  const WavSpec specs[] = {
      {1, 1, 8000, 8, {0, 128, 255}},
      {1, 2, 22050, 16, Pcm16({100, -100, 200, -200}), true},
      {1, 1, 8000, 24, {0x00, 0x00, 0x80, 0x00, 0x00, 0x40}},
      {3, 1, 8000, 32, floats},
  };
  const test_support::TestFolder folder("engine-audio");
  for (const WavSpec& spec : specs) {
    const Bytes wav = MakeWav(spec);
    // Every spec overwrites the same file. That works because the samples of one clip are read
    // before the next round writes.
    const auto clip = AudioClip::FromFileOnFirstUse(folder.Write("first-use.wav", wav));
    const auto whole = AudioClip::DecodeWav(wav, "whole");
    ASSERT_TRUE(clip && whole) << spec.bits << "-bit";
    // The clip is named after the file, without folder or extension.
    EXPECT_EQ(clip->name(), "first-use");
    EXPECT_EQ(clip->channels(), whole->channels());
    EXPECT_EQ(clip->frequency(), whole->frequency());
    EXPECT_EQ(clip->frames(), whole->frames());
    // Exact equality is intended: both routes must convert the samples in the same way.
    EXPECT_EQ(clip->samples(), whole->samples()) << spec.bits << "-bit";
  }
}

// The file is read when the samples are first needed: what is there then is what plays, and a
// file that no longer fits the header read at first plays as silence of that length, with a line
// in the log.
TEST(AudioClipTest, AWavFileChangedBeforeItsFirstUsePlaysWhatFitsOrSilence) {
  const Bytes first = MakeWav({1, 1, 8000, 16, Pcm16({1000, 2000, 3000})});
  struct Case {
    const char* label;
    Bytes then;          // the file's bytes at the first use; empty: removed
    float sample;        // frame 1 at the first use
    const char* logged;  // a piece of the log line; empty: none
  };
  // Keeps 20 of 50 bytes. The RIFF size field still claims 42 bytes after it while only 12 are
  // left, hence the expected reason.
  const Bytes damaged(first.begin(), first.begin() + 20);
  const Case cases[] = {
      {"same shape, new samples", MakeWav({1, 1, 8000, 16, Pcm16({-1, -2, -3})}), -2 / 32768.0f,
       ""},
      {"another rate", MakeWav({1, 1, 11025, 16, Pcm16({1, 2, 3})}), 0, "no longer matches"},
      {"more frames", MakeWav({1, 1, 8000, 16, Pcm16({1, 2, 3, 4})}), 0, "no longer matches"},
      {"damaged", damaged, 0, "RIFF size"},
      {"removed", {}, 0, "cannot read"},
  };
  const test_support::TestFolder folder("engine-audio");
  for (const Case& c : cases) {
    // Rewritten for each case, so the header is always read from the intact three-frame file
    // before the change.
    const auto file = folder.Write("changed.wav", first);
    const auto clip = AudioClip::FromFileOnFirstUse(file);
    ASSERT_TRUE(clip) << c.label;
    if (c.then.empty()) {
      std::filesystem::remove(file);
    } else {
      folder.Write("changed.wav", c.then);
    }
    // Done after the clip is made and the file changed, so that only lines from the first use are
    // left to inspect.
    Log::ClearCaptured();
    // This call triggers the read of the file, so it has to stay ahead of the log check.
    EXPECT_EQ(clip->Sample(1, 0), c.sample) << c.label;
    // Frames and length remain those of the header read at first, even when the file now holds
    // four frames or another rate: the length is 3 / 8000, not 3 / 11025.
    EXPECT_EQ(clip->frames(), 3u) << c.label;
    EXPECT_FLOAT_EQ(clip->length(), 3 / 8000.0f) << c.label;
    std::string lines;
    for (const auto& entry : Log::Captured()) lines += entry.message + "\n";
    if (*c.logged == '\0') {
      EXPECT_EQ(lines, "") << c.label;
    } else {
      EXPECT_NE(lines.find(c.logged), std::string::npos) << c.label << ": " << lines;
      EXPECT_NE(lines.find("plays as silence"), std::string::npos) << c.label << ": " << lines;
    }
  }
}

// Chunks before the samples longer than the header read, and Ogg Vorbis files, are decoded at
// once: the same clip either way.
TEST(AudioClipTest, LongHeadersAndOggFilesLoadWhole) {
  Bytes longHeader;
  PutTag(longHeader, "WAVE");
  PutTag(longHeader, "LIST");
  // The size is even, so no pad byte has to follow the chunk.
  Put32(longHeader, 200000);
  longHeader.resize(longHeader.size() + 200000, 'x');
  const Bytes plain = MakeWav({1, 1, 8000, 16, Pcm16({7, 8})});
  // Skips the 12 bytes of RIFF, size and WAVE, which this image already has, and appends only the
  // fmt and data chunks.
  longHeader.insert(longHeader.end(), plain.begin() + 12, plain.end());
  Bytes wav;
  PutTag(wav, "RIFF");
  // 4 for WAVE, 200008 for the long chunk and 36 for the appended chunks give 200048.
  Put32(wav, static_cast<std::uint32_t>(longHeader.size()));
  wav.insert(wav.end(), longHeader.begin(), longHeader.end());

  const test_support::TestFolder folder("engine-audio");
  std::string error;
  const auto clip = AudioClip::FromFileOnFirstUse(folder.Write("long.wav", wav), &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->samples(), (std::vector<float>{7 / 32768.0f, 8 / 32768.0f}));

  const Bytes ogg = Sample("tone.ogg");
  const auto fromFile = AudioClip::FromFileOnFirstUse(folder.Write("tone.ogg", ogg), &error);
  const auto fromBytes = AudioClip::Decode(ogg, "tone");
  ASSERT_TRUE(fromFile && fromBytes) << error;
  // The Ogg file goes through the same decoder by either route, so the samples must be identical
  // and not merely close.
  EXPECT_EQ(fromFile->samples(), fromBytes->samples());
}

}  // namespace
}  // namespace engine
