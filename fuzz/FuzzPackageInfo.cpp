// The content package's info.json on arbitrary text: every key is either read or named in one
// error line, never both, and nothing throws.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/PackageInfo.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto info =
      CustomCode::PackageInfo::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::size_t missing =
      (info.size ? 0 : 1) + (info.version ? 0 : 1) + (info.checksum ? 0 : 1);
  if (info.errors.size() != missing) std::abort();
  return 0;
}
