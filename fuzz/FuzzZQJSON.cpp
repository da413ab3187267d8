// Decodes arbitrary bytes, and checks that whatever decodes also encodes, decodes back to the
// same tree, and re-indents without faults.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "util/ZQJSON.hpp"

using ZQUtils::ZQJSON;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  bool success = false;
  const ZQUtils::JsonValue value = ZQJSON::JsonDecode(text, success);
  if (success) {
    const auto encoded = ZQJSON::JsonEncode(value);
    if (!encoded) std::abort();  // decoded numbers are finite, so everything decoded encodes
    bool again = false;
    const ZQUtils::JsonValue back = ZQJSON::JsonDecode(*encoded, again);
    if (!again || !(back == value)) std::abort();
  }
  // Complete JSON only is meant for it, but it must stay safe on anything.
  (void)ZQJSON::FormatJson(text);
  return 0;
}
