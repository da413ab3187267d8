#pragma once
// The content package's info.json, read with the system's lenient JSON codec: "size" (bytes,
// a number), "version" (a 32-bit integer) and "checksum" (an unsigned 32-bit CRC). Each value
// is taken by its text form, so a number written as text ("1536") reads as well; a key that is
// missing or unreadable gives one error line and leaves the others alone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CustomCode {

struct PackageInfo {
  /// Package size in bytes; unset when "size" is missing or no number.
  std::optional<double> size;
  std::optional<std::int32_t> version;
  std::optional<std::uint32_t> checksum;
  /// One line per unreadable key, in the order size, version, checksum:
  /// "Key 'size' not found at info.json!\n" followed by the reason.
  std::vector<std::string> errors;

  /// Reads `json`; never throws.
  static PackageInfo Parse(std::string_view json);
};

}  // namespace CustomCode
