// info.json of the content package: each key by its text form, one message per bad key.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/PackageInfo.hpp"

namespace {

using CustomCode::PackageInfo;

// Numbers and quoted numbers are treated alike, and each key is judged alone: one bad value leaves
// the other two readable. Text that is not a JSON object yields an error for all three keys rather
// than a failure.
TEST(PackageInfoTest, KeysAreReadByTheirTextFormAndEachBadKeyHasItsLine) {
  struct Case {
    const char* json;
    std::optional<double> size;
    std::optional<std::int32_t> version;
    std::optional<std::uint32_t> checksum;
    // Keys expected to fail, in the order size, version, checksum, since the errors are compared
    // by position.
    std::vector<std::string> badKeys;
  };
  // The limits decide several rows: 2147483648 is one above the signed 32-bit range, 4294967296
  // one above the unsigned one, and 1e999 is too large for a double. 3.0 and 1E+3 count as whole
  // numbers, 7.5 does not.
  const Case cases[] = {
      {R"({"size": 1536, "version": 3, "checksum": 0})", 1536, 3, 0u, {}},
      {R"({"size": 5242880.5, "version": -2, "checksum": 4294967295})",
       5242880.5,
       -2,
       4294967295u,
       {}},
      {R"({"size": "1536", "version": " 7 ", "checksum": "+12"})", 1536, 7, 12u, {}},
      {R"({"size": 1e3, "version": 3.0, "checksum": 1E+3})", 1000, 3, 1000u, {}},
      {R"({"version": 2})", std::nullopt, 2, std::nullopt, {"size", "checksum"}},
      {R"({"size": "many", "version": 7.5, "checksum": -1})",
       std::nullopt,
       std::nullopt,
       std::nullopt,
       {"size", "version", "checksum"}},
      {R"({"size": true, "version": 2147483648, "checksum": 4294967296})",
       std::nullopt,
       std::nullopt,
       std::nullopt,
       {"size", "version", "checksum"}},
      {R"({"size": null, "version": [], "checksum": {}})",
       std::nullopt,
       std::nullopt,
       std::nullopt,
       {"size", "version", "checksum"}},
      {R"([1, 2, 3])", std::nullopt, std::nullopt, std::nullopt, {"size", "version", "checksum"}},
      {"", std::nullopt, std::nullopt, std::nullopt, {"size", "version", "checksum"}},
      {"\x01\xff{{{", std::nullopt, std::nullopt, std::nullopt, {"size", "version", "checksum"}},
      {R"({"size": "1e999", "version": 1, "checksum": 1})", std::nullopt, 1, 1u, {"size"}},
  };
  for (const auto& c : cases) {
    const PackageInfo info = PackageInfo::Parse(c.json);
    EXPECT_EQ(info.size, c.size) << c.json;
    EXPECT_EQ(info.version, c.version) << c.json;
    EXPECT_EQ(info.checksum, c.checksum) << c.json;
    // Must be fatal, because the loop below indexes errors by the positions of badKeys.
    ASSERT_EQ(info.errors.size(), c.badKeys.size()) << c.json;
    for (std::size_t i = 0; i < c.badKeys.size(); ++i) {
      const std::string head = "Key '" + c.badKeys[i] + "' not found at info.json!\n";
      EXPECT_TRUE(info.errors[i].starts_with(head)) << c.json << ": " << info.errors[i];
      // Being longer than the head shows that a reason follows, without fixing its wording.
      EXPECT_GT(info.errors[i].size(), head.size()) << "the reason follows";
    }
  }
}

}  // namespace
