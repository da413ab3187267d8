// Writes small, valid files of every binary format the engine decodes into the given folder, as
// fixtures for the decoder tests and as seeds for the fuzz targets: Ogg Vorbis (libvorbisenc),
// PNG, BMP, TGA and JPEG (stb_image_write), and a TrueType font of four glyphs built table by
// table. Fixed inputs, so the files are the same on every build.

#include <stb/stb_image_write.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

fs::path gRoot;

void Save(const std::string& name, const Bytes& bytes) {
  std::ofstream out(gRoot / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::cerr << "SampleFileGenerator: cannot write " << (gRoot / name).string() << "\n";
    std::exit(1);
  }
}

// --- Ogg Vorbis ------------------------------------------------------------------------------

void Append(Bytes& out, const unsigned char* data, long size) {
  out.insert(out.end(), data, data + size);
}

/// `seconds` of a sine per channel (440 Hz, a fifth higher on the second), VBR quality 0.
Bytes EncodeTone(int channels, int rate, double seconds) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.0f) != 0) {
    std::cerr << "SampleFileGenerator: the Vorbis encoder refuses " << channels << " x " << rate
              << " Hz\n";
    std::exit(1);
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  Bytes out;
  ogg_page page;
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  while (ogg_stream_flush(&stream, &page) != 0) {
    Append(out, page.header, page.header_len);
    Append(out, page.body, page.body_len);
  }
  const auto drain = [&] {
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          Append(out, page.header, page.header_len);
          Append(out, page.body, page.body_len);
        }
      }
    }
  };
  const long frames = static_cast<long>(seconds * rate);
  constexpr long kChunk = 1024;
  for (long at = 0; at < frames; at += kChunk) {
    const long count = std::min(kChunk, frames - at);
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
    for (int c = 0; c < channels; ++c) {
      const double hz = c == 0 ? 440.0 : 660.0;
      for (long i = 0; i < count; ++i)
        buffer[c][i] = static_cast<float>(
            0.5 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(at + i) / rate));
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(count));
    drain();
  }
  vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
  drain();
  while (ogg_stream_flush(&stream, &page) != 0) {
    Append(out, page.header, page.header_len);
    Append(out, page.body, page.body_len);
  }
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

// --- Images ----------------------------------------------------------------------------------

void CollectBytes(void* context, void* data, int size) {
  Append(*static_cast<Bytes*>(context), static_cast<const unsigned char*>(data), size);
}

void Images() {
  constexpr int kWidth = 12, kHeight = 8;
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x * 21), static_cast<std::uint8_t>(y * 32),
                               static_cast<std::uint8_t>((x + y) % 2 * 255),
                               static_cast<std::uint8_t>(255 - x * 10)});
    }
  }
  const auto write = [&](const std::string& name, auto&& writer) {
    Bytes out;
    if (writer(&out) == 0) {
      std::cerr << "SampleFileGenerator: cannot encode " << name << "\n";
      std::exit(1);
    }
    Save(name, out);
  };
  write("gradient.png", [&](Bytes* out) {
    return stbi_write_png_to_func(CollectBytes, out, kWidth, kHeight, 4, rgba.data(), kWidth * 4);
  });
  write("gradient.bmp", [&](Bytes* out) {
    return stbi_write_bmp_to_func(CollectBytes, out, kWidth, kHeight, 4, rgba.data());
  });
  write("gradient.tga", [&](Bytes* out) {
    return stbi_write_tga_to_func(CollectBytes, out, kWidth, kHeight, 4, rgba.data());
  });
  write("gradient.jpg", [&](Bytes* out) {
    return stbi_write_jpg_to_func(CollectBytes, out, kWidth, kHeight, 4, rgba.data(), 80);
  });
}

// --- TrueType --------------------------------------------------------------------------------

void U16(Bytes& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}
void U32(Bytes& out, std::uint32_t v) {
  U16(out, static_cast<int>(v >> 16));
  U16(out, static_cast<int>(v & 0xFFFF));
}

/// A simple glyph: one closed contour through the given on-curve points (font units).
Bytes SimpleGlyph(const std::vector<std::pair<int, int>>& points) {
  int minX = points[0].first, maxX = minX, minY = points[0].second, maxY = minY;
  for (const auto& [x, y] : points) {
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  Bytes g;
  U16(g, 1);  // one contour
  U16(g, minX), U16(g, minY), U16(g, maxX), U16(g, maxY);
  U16(g, static_cast<int>(points.size()) - 1);                        // its last point
  U16(g, 0);                                                          // no instructions
  for (std::size_t i = 0; i < points.size(); ++i) g.push_back(0x01);  // on curve, 16-bit deltas
  int last = 0;
  for (const auto& p : points) U16(g, p.first - last), last = p.first;
  last = 0;
  for (const auto& p : points) U16(g, p.second - last), last = p.second;
  return g;
}

/// A composite glyph: `component` moved by (dx, dy).
Bytes CompositeGlyph(int component, int dx, int dy) {
  Bytes g;
  U16(g, 0xFFFF);  // numberOfContours -1: composite
  U16(g, 0), U16(g, 0), U16(g, 1000), U16(g, 1000);
  U16(g, 0x0001 | 0x0002);  // ARG_1_AND_2_ARE_WORDS | ARGS_ARE_XY_VALUES; the last component
  U16(g, component);
  U16(g, dx), U16(g, dy);
  return g;
}

/// Glyphs: 0 .notdef (empty), 1 'A' a triangle, 2 'B' a square, 3 'C' the square moved; a kerning
/// pair A-B. Enough of every table the rasterizer reads.
Bytes TinyFont() {
  std::vector<Bytes> glyphs = {{},
                               SimpleGlyph({{50, 0}, {650, 0}, {350, 700}}),
                               SimpleGlyph({{100, 0}, {600, 0}, {600, 600}, {100, 600}}),
                               CompositeGlyph(2, 50, 50)};
  for (auto& g : glyphs) g.resize((g.size() + 3) / 4 * 4, 0);
  const int numGlyphs = static_cast<int>(glyphs.size());
  std::map<std::string, Bytes> tables;

  Bytes& glyf = tables["glyf"];
  Bytes& loca = tables["loca"];
  for (const auto& g : glyphs) {
    U32(loca, static_cast<std::uint32_t>(glyf.size()));
    glyf.insert(glyf.end(), g.begin(), g.end());
  }
  U32(loca, static_cast<std::uint32_t>(glyf.size()));

  Bytes& head = tables["head"];
  U32(head, 0x00010000), U32(head, 0x00010000);  // version, fontRevision
  U32(head, 0), U32(head, 0x5F0F3CF5);           // checkSumAdjustment, magicNumber
  U16(head, 0x000B), U16(head, 1000);            // flags, unitsPerEm
  for (int i = 0; i < 4; ++i) U32(head, 0);      // created, modified
  U16(head, 0), U16(head, 0), U16(head, 1000), U16(head, 1000);
  U16(head, 0), U16(head, 8), U16(head, 2);  // macStyle, lowestRecPPEM, fontDirectionHint
  U16(head, 1), U16(head, 0);                // indexToLocFormat long, glyphDataFormat

  Bytes& hhea = tables["hhea"];
  U32(hhea, 0x00010000);
  U16(hhea, 800), U16(hhea, 0x10000 - 200), U16(hhea, 90);  // ascender, descender, lineGap
  U16(hhea, 750), U16(hhea, 0), U16(hhea, 0), U16(hhea, 700);
  U16(hhea, 1), U16(hhea, 0), U16(hhea, 0);
  for (int i = 0; i < 4; ++i) U16(hhea, 0);
  U16(hhea, 0), U16(hhea, numGlyphs);  // metricDataFormat, numberOfHMetrics

  Bytes& hmtx = tables["hmtx"];
  for (int i = 0; i < numGlyphs; ++i) U16(hmtx, i == 0 ? 500 : 700), U16(hmtx, 50);

  Bytes& maxp = tables["maxp"];
  U32(maxp, 0x00005000), U16(maxp, numGlyphs);  // version 0.5: only the glyph count

  // cmap: one Windows Unicode BMP subtable of format 4 mapping 'A'..'C' to glyphs 1..3.
  Bytes& cmap = tables["cmap"];
  U16(cmap, 0), U16(cmap, 1);
  U16(cmap, 3), U16(cmap, 1), U32(cmap, 12);
  const int segments = 2;
  U16(cmap, 4), U16(cmap, 16 + segments * 8), U16(cmap, 0);
  U16(cmap, segments * 2), U16(cmap, 4), U16(cmap, 1), U16(cmap, 0);
  U16(cmap, 'C'), U16(cmap, 0xFFFF);  // endCode
  U16(cmap, 0);                       // reservedPad
  U16(cmap, 'A'), U16(cmap, 0xFFFF);  // startCode
  U16(cmap, 1 - 'A'), U16(cmap, 1);   // idDelta
  U16(cmap, 0), U16(cmap, 0);         // idRangeOffset

  Bytes& kern = tables["kern"];
  U16(kern, 0), U16(kern, 1);                        // version, one subtable
  U16(kern, 0), U16(kern, 6 + 8 + 6), U16(kern, 1);  // format 0, length, horizontal coverage
  U16(kern, 1), U16(kern, 0), U16(kern, 0), U16(kern, 0);
  U16(kern, 1), U16(kern, 2), U16(kern, 0x10000 - 80);  // A B: -80 units

  Bytes font;
  const int count = static_cast<int>(tables.size());
  U32(font, 0x00010000), U16(font, count), U16(font, 64), U16(font, 2), U16(font, count * 16 - 64);
  std::uint32_t offset = 12 + 16 * static_cast<std::uint32_t>(count);
  for (const auto& [tag, data] : tables) {  // std::map: tags in the sorted order fonts require
    font.insert(font.end(), tag.begin(), tag.end());
    U32(font, 0);  // checksum: not verified by readers
    U32(font, offset), U32(font, static_cast<std::uint32_t>(data.size()));
    offset += static_cast<std::uint32_t>((data.size() + 3) / 4 * 4);
  }
  for (const auto& [tag, data] : tables) {
    font.insert(font.end(), data.begin(), data.end());
    font.resize((font.size() + 3) / 4 * 4, 0);
  }
  return font;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: SampleFileGenerator DIR\n";
    return 2;
  }
  gRoot = argv[1];
  fs::create_directories(gRoot);
  Save("tone.ogg", EncodeTone(1, 22050, 0.5));
  Save("stereo.ogg", EncodeTone(2, 44100, 0.25));
  Images();
  Save("tiny.ttf", TinyFont());
  std::cout << "SampleFileGenerator: samples in " << gRoot.string() << "\n";
  return 0;
}
