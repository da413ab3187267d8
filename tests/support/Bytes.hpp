#pragma once
// Text as the bytes of a file or an answer, for fixtures.

#include <cstdint>
#include <string_view>
#include <vector>

namespace test_support {

/// The characters of `text` as bytes.
inline std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace test_support
