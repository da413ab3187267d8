#pragma once
// How the analytics plug-in and its bridges print arguments in log lines.

#include <charconv>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/NumberChars.hpp"

namespace Tallyo {

/// A text argument that may be none.
using Text = std::optional<std::string>;

/// None prints as the empty text.
inline std::string_view Shown(const Text& text) { return text ? std::string_view(*text) : ""; }

/// The parts one after another, for lines built from several texts.
inline std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string line;
  for (auto part : parts) line += part;
  return line;
}

/// Shortest text that reads back as the same float, without trailing zeros ("1", "0.99").
inline std::string FloatText(float value) {
  char text[32];
  const auto result = engine::ShortestChars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace Tallyo
