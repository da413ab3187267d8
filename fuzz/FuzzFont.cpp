// Font files on arbitrary bytes: refused with a warning, or a face that measures, kerns and
// rasterizes every code point the bytes themselves name without reading outside the file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "QuietLog.hpp"
#include "engine/gui/Font.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QuietLog();
  const auto font = engine::Font::FromBytes(std::span<const std::uint8_t>(data, size), "fuzz");
  if (!font) return 0;
  std::u32string text = U"AaBbCc 09?\u00e9\u042f\uac00";
  for (std::size_t i = 0; i + 1 < size && i < 64; i += 2)
    text.push_back(static_cast<char32_t>(data[i] << 8 | data[i + 1]));
  for (std::size_t i = 0; i < text.size(); ++i) {
    font->Advance(text[i], 16);
    if (i + 1 < text.size()) font->Kerning(text[i], text[i + 1], 16);
    font->Rasterize(text[i], 24);
  }
  font->Measure("Fire!\nAngle 45", 20);
  return 0;
}
