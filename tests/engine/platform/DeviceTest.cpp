/*
 * Checks the facts reported about the device: memory size, identifier and vibration count. The
 * memory text parser is tested on its own with fixed strings, while the other tests use Device's
 * static state, reset around each of them. Overrides replace the real values until Reset.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "engine/platform/Device.hpp"
#include "engine/platform/Log.hpp"

namespace engine {
namespace {

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Device::Reset();
    Log::Reset();
    Log::SetEchoToStderr(false);
  }
  void TearDown() override {
    Device::Reset();
    Log::Reset();
    Log::SetEchoToStderr(false);
  }
};

// Kilobytes are divided by 1024 and rounded down: 16318412 gives 15935 and 1023 gives 0. The key
// must start its line and the unit must be kB. 9999999999999 kB is refused because the result in
// megabytes would not fit a 32-bit int.
TEST(DeviceMemInfoTest, ParsesMemTotalAndRejectsAnythingElse) {
  const struct {
    const char* text;
    std::optional<int> megabytes;
  } cases[] = {
      {"MemTotal:       16318412 kB\nMemFree:         1004896 kB\n", 15935},
      {"MemFree: 1 kB\nMemTotal: 1536000 kB", 1500},
      {"MemTotal:\t2048 kB\r\n", 2},
      {"MemTotal: 1023 kB\n", 0},
      {"MemFree: 1004896 kB\n", std::nullopt},
      {"", std::nullopt},
      {"MemTotal: kB\n", std::nullopt},
      {"MemTotal: abc kB\n", std::nullopt},
      {"MemTotal: -5 kB\n", std::nullopt},
      {"MemTotal: 1536000\n", std::nullopt},
      {"MemTotal: 1536000 MB\n", std::nullopt},
      {"MemTotal: 99999999999999999999999 kB\n", std::nullopt},
      {"MemTotal: 9999999999999 kB\n", std::nullopt},
      {"XMemTotal: 1536000 kB\n", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Device::ParseMemInfo(c.text), c.megabytes) << c.text;
  }
}

TEST_F(DeviceTest, MemoryOverrideIsClearedByReset) {
  // The real size is read before the override, so the last check can tell restoring it from merely
  // dropping 1500.
  const int real = Device::systemMemorySize();
  EXPECT_GT(real, 0);
  Device::SetSystemMemorySize(1500);
  EXPECT_EQ(Device::systemMemorySize(), 1500);
  Device::Reset();
  EXPECT_EQ(Device::systemMemorySize(), real);
}

TEST_F(DeviceTest, UniqueIdentifierIsStableAndOverridable) {
  const std::string id = Device::deviceUniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
  Device::Reset();
  // The identifier is required to survive a Reset only where this file can be opened; elsewhere
  // the comparison is skipped.
  if (std::ifstream("/etc/machine-id")) {
    EXPECT_EQ(Device::deviceUniqueIdentifier(), id);
  }
  Device::SetDeviceUniqueIdentifier("test-device");
  EXPECT_EQ(Device::deviceUniqueIdentifier(), "test-device");
}

TEST_F(DeviceTest, VibrationsAreCounted) {
  Device::Vibrate();
  Device::Vibrate();
  EXPECT_EQ(Device::vibrateCount(), 2);
  Device::Reset();
  EXPECT_EQ(Device::vibrateCount(), 0);
}

}  // namespace
}  // namespace engine
