// Writes the game's sound effects and music as 22050 Hz mono 16-bit WAV files below the given
// resources folder: "Sounds/..." (effects by name) and "Music/Menu", "Music/Game" (two short
// tracks each). Everything is synthesised from fixed seeds, so the files are the same each time.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

#include "Canvas.hpp"  // tools::Random

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 2 * std::numbers::pi;

fs::path gRoot;
int gWritten = 0;
std::uintmax_t gBytes = 0;

using Samples = std::vector<float>;

Samples Silence(double seconds) { return Samples(static_cast<std::size_t>(seconds * kRate), 0.0f); }

void PutU32(std::ofstream& out, std::uint32_t v) {
  const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
  out.write(b, 4);
}
void PutU16(std::ofstream& out, std::uint16_t v) {
  const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
  out.write(b, 2);
}

/// Normalises to `peak` and writes <root>/<path>.wav.
void Save(Samples samples, const std::string& path, float peak = 0.85f) {
  float max = 0;
  for (float s : samples) max = std::max(max, std::abs(s));
  if (max > 0)
    for (float& s : samples) s *= peak / max;
  const fs::path file = gRoot / (path + ".wav");
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  PutU32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, 1);  // mono
  PutU32(out, kRate);
  PutU32(out, kRate * 2);
  PutU16(out, 2);
  PutU16(out, 16);
  out.write("data", 4);
  PutU32(out, dataBytes);
  for (float s : samples)
    PutU16(out, static_cast<std::uint16_t>(
                    static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
  if (!out) {
    std::cerr << "SoundGenerator: cannot write " << file << "\n";
    std::exit(1);
  }
  ++gWritten;
  gBytes += 44 + dataBytes;
}

/// Adds `source` into `mix` starting at `at` seconds.
void AddAt(Samples& mix, const Samples& source, double at, float gain = 1.0f) {
  const auto start = static_cast<std::size_t>(at * kRate);
  if (mix.size() < start + source.size()) mix.resize(start + source.size(), 0.0f);
  for (std::size_t i = 0; i < source.size(); ++i) mix[start + i] += gain * source[i];
}

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

enum class Wave { Sine, Triangle, Square, Saw };

double Oscillator(Wave wave, double phase) {
  const double p = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTau * p);
    case Wave::Triangle:
      return 4 * std::abs(p - 0.5) - 1;
    case Wave::Square:
      return p < 0.5 ? 0.6 : -0.6;  // quieter: squares sound loud
    case Wave::Saw:
      return 2 * p - 1;
  }
  return 0;
}

/// One note with an attack / exponential release envelope; `slide` multiplies the frequency
/// over the note's length (1 = steady).
Samples Tone(Wave wave, double hz, double seconds, double attack = 0.01, double decay = 4.0,
             double slide = 1.0) {
  Samples out(static_cast<std::size_t>(seconds * kRate));
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double f = hz * std::pow(slide, t / seconds);
    phase += f / kRate;
    const double env =
        std::min(1.0, t / attack) * std::exp(-decay * t) * std::min(1.0, (seconds - t) / 0.01);
    out[i] = static_cast<float>(Oscillator(wave, phase) * env);
  }
  return out;
}

/// Noise through a one-pole low-pass whose cut-off falls from `from` to `to` Hz.
Samples Noise(tools::Random& random, double seconds, double from, double to, double decay) {
  Samples out(static_cast<std::size_t>(seconds * kRate));
  double low = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double cutoff = from * std::pow(to / from, t / seconds);
    const double k = 1 - std::exp(-kTau * cutoff / kRate);
    low += k * (random.Range(-1, 1) - low);
    out[i] = static_cast<float>(low * std::exp(-decay * t) * std::min(1.0, t / 0.003));
  }
  return out;
}

void Effects() {
  tools::Random random(1234);
  {
    Samples s = Tone(Wave::Sine, 1800, 0.05, 0.001, 90);
    AddAt(s, Noise(random, 0.02, 8000, 3000, 200), 0, 0.5f);
    Save(s, "Sounds/click", 0.7f);
  }
  {
    Samples s;
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
      AddAt(s, Tone(Wave::Square, NoteHz(notes[i]), 0.18, 0.005, 3), i * 0.14);
      AddAt(s, Tone(Wave::Sine, NoteHz(notes[i] - 12), 0.18, 0.005, 3), i * 0.14, 0.5f);
    }
    for (int n : {72, 76, 79, 84})
      AddAt(s, Tone(Wave::Triangle, NoteHz(n), 1.0, 0.01, 2.5), 0.56, 0.6f);
    Save(s, "Sounds/win");
  }
  {
    Samples s = Noise(random, 0.45, 6000, 300, 9);
    AddAt(s, Tone(Wave::Sine, 320, 0.35, 0.002, 8, 0.25), 0, 0.9f);
    Save(s, "Sounds/shot");
  }
  for (int variant = 0; variant < 2; ++variant) {
    const double length = variant == 0 ? 1.4 : 1.1;
    Samples s = Noise(random, length, 4000, 120, variant == 0 ? 3.0 : 4.0);
    AddAt(s, Tone(Wave::Sine, variant == 0 ? 55 : 70, length, 0.005, 3.5, 0.6), 0, 0.8f);
    AddAt(s, Noise(random, 0.08, 9000, 2000, 30), 0, 0.6f);
    Save(s, variant == 0 ? "Sounds/explosion" : "Sounds/explosion2");
  }
  for (int variant = 0; variant < 2; ++variant) {
    Samples s =
        Tone(Wave::Sine, variant == 0 ? 150 : 190, variant == 0 ? 0.25 : 0.2, 0.002, 14, 0.45);
    AddAt(s, Noise(random, 0.05, 5000, 1000, 50), 0, 0.5f);
    Save(s, variant == 0 ? "Sounds/hit" : "Sounds/hit2");
  }
  {
    Samples s = Tone(Wave::Square, 600, 0.7, 0.005, 2.5, 0.25);
    AddAt(s, Tone(Wave::Triangle, 300, 0.7, 0.005, 2.5, 0.25), 0, 0.6f);
    Save(s, "Sounds/death");
  }
}

struct Track {
  std::string path;
  std::uint64_t seed;
  double bpm;
  int root;                      // MIDI note of the key
  std::vector<int> progression;  // chord roots as scale degrees (0 = I)
  bool drums;
  Wave lead;
  double seconds;
};

/// A simple arrangement: pad chords per bar, a bass on the beats, a lead walking the major
/// pentatonic scale in eighth notes, optional kick and hat.
void Music(const Track& track) {
  tools::Random random(track.seed);
  const int major[] = {0, 2, 4, 5, 7, 9, 11};
  const int pentatonic[] = {0, 2, 4, 7, 9};
  const double beat = 60.0 / track.bpm;
  const double bar = 4 * beat;
  const int bars = static_cast<int>(track.seconds / bar);
  Samples mix = Silence(bars * bar + 1.0);
  int melody = 2;  // index into the pentatonic ladder
  for (int b = 0; b < bars; ++b) {
    const int degree = track.progression[static_cast<std::size_t>(b) % track.progression.size()];
    const int chordRoot = track.root + major[degree % 7];
    const double t0 = b * bar;
    for (int third : {0, 2, 4}) {
      const int d = degree + third;
      const int note = track.root + major[d % 7] + 12 * (d / 7);
      AddAt(mix, Tone(Wave::Sine, NoteHz(note), bar, 0.3, 0.4), t0, 0.16f);
    }
    for (int k = 0; k < 4; ++k) {
      AddAt(mix,
            Tone(Wave::Triangle, NoteHz(chordRoot - 12 + (k == 2 ? 7 : 0)), beat * 0.9, 0.01, 3),
            t0 + k * beat, 0.35f);
    }
    for (int e = 0; e < 8; ++e) {
      // Rests now and then, longer on the last eighth of a phrase.
      if (random.Unit() < (e == 7 ? 0.6f : 0.18f)) continue;
      melody = std::clamp(melody + random.Below(5) - 2, 0, 9);
      const int note = track.root + 12 + pentatonic[melody % 5] + 12 * (melody / 5);
      AddAt(mix, Tone(track.lead, NoteHz(note), beat * 0.48, 0.01, 5), t0 + e * beat / 2, 0.22f);
    }
    if (track.drums) {
      for (int k = 0; k < 4; ++k) {
        if (k % 2 == 0)
          AddAt(mix, Tone(Wave::Sine, 110, 0.18, 0.001, 18, 0.4), t0 + k * beat, 0.6f);
        else
          AddAt(mix, Noise(random, 0.12, 3000, 1500, 25), t0 + k * beat, 0.35f);
      }
      for (int e = 0; e < 8; ++e)
        AddAt(mix, Noise(random, 0.03, 9000, 7000, 80), t0 + e * beat / 2, 0.12f);
    }
  }
  mix.resize(static_cast<std::size_t>(bars * bar * kRate));
  // Fades, so a track neither clicks in nor stops dead.
  const std::size_t fade = kRate;
  const std::size_t fadeIn = kRate / 20;  // whole samples of the 50 ms fade-in
  for (std::size_t i = 0; i < mix.size(); ++i) {
    float g = 1.0f;
    if (i < fadeIn) g = static_cast<float>(i) / static_cast<float>(fadeIn);
    if (i + fade > mix.size()) g *= static_cast<float>(mix.size() - i) / fade;
    mix[i] = static_cast<float>(std::tanh(mix[i] * 1.2)) * g;  // soft clip of the rare peaks
  }
  Save(std::move(mix), track.path, 0.8f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: SoundGenerator RESOURCES_DIR\n";
    return 2;
  }
  gRoot = argv[1];
  Effects();
  Music({"Music/Menu/MenuTheme1", 11, 92, 60, {0, 4, 5, 3}, false, Wave::Triangle, 26});
  Music({"Music/Menu/MenuTheme2", 12, 80, 65, {0, 5, 3, 4}, false, Wave::Sine, 24});
  Music({"Music/Game/GameTheme1", 21, 124, 62, {0, 3, 4, 4}, true, Wave::Square, 24});
  Music({"Music/Game/GameTheme2", 22, 132, 57, {5, 3, 0, 4}, true, Wave::Saw, 24});
  std::cout << "SoundGenerator: " << gWritten << " clips, " << gBytes / 1024 << " KiB in "
            << gRoot.string() << "\n";
  return 0;
}
