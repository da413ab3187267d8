#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/Log.hpp"
#include "engine/render/Texture2D.hpp"

namespace engine {
namespace {

// A 2 x 3 PNG whose top row (as image files store it) is red, middle green, bottom blue; the
// right column is half transparent.
std::vector<std::uint8_t> StripesPng() {
  std::vector<std::uint8_t> rgba;
  const std::uint8_t rows[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (const auto& row : rows) {
    for (int x = 0; x < 2; ++x)
      rgba.insert(rgba.end(), {row[0], row[1], row[2], static_cast<std::uint8_t>(x ? 128 : 255)});
  }
  std::vector<std::uint8_t> png;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        out->insert(out->end(), static_cast<std::uint8_t*>(data),
                    static_cast<std::uint8_t*>(data) + size);
      },
      &png, 2, 3, 4, rgba.data(), 2 * 4);
  return png;
}

TEST(Texture2DTest, DecodesPngWithTheBottomRowFirst) {
  const auto texture = Texture2D::FromImage(StripesPng(), "stripes");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->name(), "stripes");
  EXPECT_EQ(texture->width(), 2);
  EXPECT_EQ(texture->height(), 3);
  EXPECT_EQ(texture->GetPixel(0, 0).b, 1.0f);  // y = 0 is the bottom: blue
  EXPECT_EQ(texture->GetPixel(0, 2).r, 1.0f);  // the top row: red
  EXPECT_NEAR(texture->GetPixel(1, 1).a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(texture->rgba().size(), 2u * 3u * 4u);
  EXPECT_GT(texture->version(), 0u);  // decoded pixels are ready for renderers
}

TEST(Texture2DTest, GarbageIsNoImage) {
  const std::vector<std::vector<std::uint8_t>> bad = {{},
                                                      {0x89, 'P', 'N', 'G'},
                                                      std::vector<std::uint8_t>(64, 0xAB),
                                                      {'G', 'I', 'F', '8', '9', 'a', 1, 0}};
  for (const auto& bytes : bad)
    EXPECT_EQ(Texture2D::FromImage(bytes), nullptr) << bytes.size() << " bytes";
  auto png = StripesPng();
  png.resize(png.size() / 2);  // truncated in the middle of the pixel data
  EXPECT_EQ(Texture2D::FromImage(png), nullptr);
}

TEST(Texture2DTest, DecodingOnFirstUseGivesTheSamePixelsAndRefusesTheSameHeaders) {
  // Loaders defer the pixels; what they give must not differ from an eager decode, and bad
  // headers must still be refused at once.
  Log::Reset();
  Log::SetEchoToStderr(false);
  const auto eager = Texture2D::FromImage(StripesPng(), "stripes");
  const auto lazy = Texture2D::FromImageOnFirstUse(StripesPng(), "stripes");
  ASSERT_TRUE(eager && lazy);
  EXPECT_EQ(lazy->width(), 2);
  EXPECT_EQ(lazy->height(), 3);
  EXPECT_EQ(lazy->GetPixel(0, 2).r, 1.0f);
  EXPECT_EQ(lazy->rgba(), eager->rgba());
  EXPECT_EQ(Texture2D::FromImageOnFirstUse(StripesPng(), "p")->Reduced(1).rgba(),
            eager->Reduced(1).rgba());

  std::string error;
  EXPECT_EQ(Texture2D::FromImageOnFirstUse(std::vector<std::uint8_t>(64, 0xAB), "g", &error),
            nullptr);
  EXPECT_EQ(error, "no image header that can be read");
  EXPECT_EQ(Texture2D::FromImageOnFirstUse(StripesPng(), "p", &error, ".jpg"), nullptr);
  EXPECT_NE(error.find("is not JPEG"), std::string::npos) << error;

  // A body cut short: the header's size, transparent pixels, and a line naming the texture.
  auto png = StripesPng();
  png.resize(png.size() / 2);
  const auto cut = Texture2D::FromImageOnFirstUse(png, "cut");
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->rgba(), std::vector<std::uint8_t>(2 * 3 * 4, 0));
  const auto lines = Log::Captured();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].type, LogType::Error);
  EXPECT_NE(lines[0].message.find("Texture2D: cut is no image that can be decoded"),
            std::string::npos)
      << lines[0].message;
  Log::Reset();
}

// An empty image-data chunk is valid PNG; before the first real one it used to reach the decoder
// as a copy into a buffer not yet allocated (caught by the sanitizers).
TEST(Texture2DTest, EmptyPngDataChunksAreSkipped) {
  const auto plain = StripesPng();
  const std::uint8_t empty[] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
  const std::string idat = "IDAT";
  const auto firstData = std::search(plain.begin(), plain.end(), idat.begin(), idat.end()) - 4;
  std::vector<std::uint8_t> png(plain.begin(), firstData);
  png.insert(png.end(), std::begin(empty), std::end(empty));
  png.insert(png.end(), firstData, plain.end());
  png.insert(png.end() - 12, std::begin(empty), std::end(empty));  // and one before the end
  std::string error;
  const auto texture = Texture2D::FromImage(png, "stripes", &error, ".png");
  ASSERT_TRUE(texture) << error;
  EXPECT_EQ(texture->rgba(), Texture2D::FromImage(plain, "stripes")->rgba());
}

std::vector<std::uint8_t> Sample(const std::string& name) {
  std::ifstream in(std::filesystem::path(ARTILLERY_GENERATED_DIR) / "samples" / name,
                   std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Texture2DTest, EachPromisedFormatDecodes) {
  for (const char* extension : {".png", ".bmp", ".tga", ".jpg"}) {
    std::string error;
    const auto texture =
        Texture2D::FromImage(Sample(std::string("gradient") + extension), "g", &error, extension);
    ASSERT_TRUE(texture) << extension << ": " << error;
    EXPECT_EQ(texture->width(), 12) << extension;
    EXPECT_EQ(texture->height(), 8) << extension;
  }
}

// The decoder fills a JPEG Huffman table of 257 entries from the counts in the file, unchecked.
TEST(Texture2DTest, RefusesJpegHuffmanTablesOfMoreSymbolsThanFit) {
  auto jpeg = Sample("gradient.jpg");
  const std::uint8_t dht[2] = {0xFF, 0xC4};
  auto at = std::search(jpeg.begin(), jpeg.end(), dht, dht + 2);
  ASSERT_NE(at, jpeg.end());
  std::fill(at + 5, at + 5 + 16, 0x40);  // 16 code lengths of 64 codes each: 1024 symbols
  std::string error;
  EXPECT_EQ(Texture2D::FromImage(jpeg, "j", &error, ".jpg"), nullptr);
  EXPECT_NE(error.find("Huffman table of more than 256 symbols"), std::string::npos) << error;
  jpeg.insert(jpeg.begin(), 0xFF);  // a fill byte first: still taken for a JPEG by the decoder
  EXPECT_EQ(Texture2D::FromImage(jpeg, "j", &error), nullptr);
  EXPECT_NE(error.find("Huffman table"), std::string::npos) << error;
}

// The header is believed only up to the pixel cap; the bytes must be what the file name says.
TEST(Texture2DTest, RefusesHugeHeadersAndFormatsTheNameDoesNotPromise) {
  auto huge = StripesPng();  // IHDR's width and height are big-endian at bytes 16 and 20
  const std::uint8_t side[4] = {0x00, 0x00, 0x27, 0x10};  // 10000
  std::copy(side, side + 4, huge.begin() + 16);
  std::copy(side, side + 4, huge.begin() + 20);
  std::vector<std::uint8_t> bmp = {'B', 'M'};
  bmp.resize(64, 0);
  struct Case {
    const char* label;
    std::vector<std::uint8_t> bytes;
    const char* extension;
    const char* message;  // empty: decodes
  };
  const Case cases[] = {
      {"huge header", huge, ".png", "claims 10000x10000 pixels, more than the limit"},
      {"huge header without a name", huge, "", "more than the limit"},
      {"png named jpg", StripesPng(), ".jpg", "a .jpg file that is not JPEG (it is PNG)"},
      {"png named tga", StripesPng(), ".tga", "not TGA (it is PNG)"},
      {"bmp named png", bmp, ".png", "not PNG (it is BMP)"},
      {"junk named png", std::vector<std::uint8_t>(64, 0xAB), ".png", "not PNG"},
      {"png", StripesPng(), ".png", ""},
      {"png in capitals", StripesPng(), ".PNG", ""},
      {"png of unknown extension", StripesPng(), ".img", ""},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto texture = Texture2D::FromImage(c.bytes, "t", &error, c.extension);
    if (*c.message == '\0') {
      EXPECT_NE(texture, nullptr) << c.label << ": " << error;
    } else {
      EXPECT_EQ(texture, nullptr) << c.label;
      EXPECT_NE(error.find(c.message), std::string::npos) << c.label << ": " << error;
    }
  }
  Texture2D texture(1, 1);
  EXPECT_FALSE(texture.LoadImage(huge));
  EXPECT_EQ(texture.width(), 1);
}

TEST(Texture2DTest, LoadImageKeepsTheTextureOnBadBytes) {
  Texture2D texture(4, 4);
  texture.SetPixel(1, 1, Color::red());
  EXPECT_FALSE(texture.LoadImage(std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(texture.width(), 4);
  EXPECT_EQ(texture.GetPixel(1, 1).r, 1.0f);
  ASSERT_TRUE(texture.LoadImage(StripesPng()));
  EXPECT_EQ(texture.width(), 2);
  EXPECT_EQ(texture.height(), 3);
}

TEST(Texture2DTest, PixelsRoundTripAndClampAtTheEdges) {
  Texture2D texture(3, 2);
  EXPECT_EQ(texture.GetPixel(2, 1).a, 0.0f);  // transparent black at start
  texture.SetPixel(2, 1, {0.2f, 0.4f, 0.6f, 0.8f});
  texture.SetPixel(9, 9, Color::white());  // outside: ignored
  const Color c = texture.GetPixel(7, 5);  // clamped to (2, 1)
  EXPECT_NEAR(c.g, 0.4f, 1.0f / 255);
  EXPECT_NEAR(c.a, 0.8f, 1.0f / 255);
  EXPECT_EQ(texture.GetPixel(-3, -3).a, 0.0f);

  const auto before = texture.version();
  texture.Apply();
  EXPECT_EQ(texture.version(), before + 1);

  std::vector<Color> pixels(6, Color::green());
  pixels[0] = {2.0f, -1.0f, 0.5f, 1.0f};  // out-of-range channels are clamped
  EXPECT_TRUE(texture.SetPixels(pixels));
  EXPECT_EQ(texture.GetPixel(0, 0).r, 1.0f);
  EXPECT_EQ(texture.GetPixel(0, 0).g, 0.0f);
  EXPECT_EQ(texture.GetPixels().size(), 6u);
  EXPECT_EQ(texture.GetPixels()[5].g, 1.0f);
  EXPECT_FALSE(texture.SetPixels(std::vector<Color>(5)));

  texture.Resize(1, 1);
  EXPECT_EQ(texture.GetPixel(0, 0).a, 0.0f);
  EXPECT_EQ(texture.rgba().size(), 4u);
}

TEST(Texture2DTest, ReducedAveragesEachBlockAndHalvesPerLevel) {
  // 4 x 2: the left half red and white, the right half black and blue (by column).
  Texture2D texture(4, 2);
  texture.SetName("checker");
  const Color columns[4] = {Color::red(), Color::white(), Color::clear(), Color::blue()};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) texture.SetPixel(x, y, columns[x]);
  }
  texture.Apply();

  struct Case {
    int levels;
    int width, height;
  };
  const Case sizes[] = {{-1, 4, 2}, {0, 4, 2}, {1, 2, 1}, {2, 1, 1}, {40, 1, 1}};
  for (const auto& c : sizes) {
    const Texture2D reduced = texture.Reduced(c.levels);
    EXPECT_EQ(reduced.width(), c.width) << "levels " << c.levels;
    EXPECT_EQ(reduced.height(), c.height) << "levels " << c.levels;
    EXPECT_EQ(reduced.name(), "checker");
    EXPECT_EQ(reduced.version(), texture.version());
  }
  const Texture2D half = texture.Reduced(1);
  const Color left = half.GetPixel(0, 0);  // red + white
  EXPECT_NEAR(left.r, 1.0f, 1.0f / 255);
  EXPECT_NEAR(left.g, 0.5f, 1.0f / 255);
  EXPECT_NEAR(left.a, 1.0f, 1.0f / 255);
  const Color right = half.GetPixel(1, 0);  // transparent black + blue
  EXPECT_NEAR(right.b, 0.5f, 1.0f / 255);
  EXPECT_NEAR(right.a, 0.5f, 1.0f / 255);
  EXPECT_EQ(texture.width(), 4) << "the original keeps its pixels";

  // An odd side spreads its last column over the blocks instead of dropping it.
  Texture2D odd(3, 1);
  odd.SetPixel(2, 0, Color::white());
  const Texture2D oddHalf = odd.Reduced(1);
  ASSERT_EQ(oddHalf.width(), 1);
  EXPECT_NEAR(oddHalf.GetPixel(0, 0).r, 1.0f / 3, 1.0f / 255);

  const Texture2D empty = Texture2D(0, 0).Reduced(2);
  EXPECT_EQ(empty.width(), 0);
}

}  // namespace
}  // namespace engine
