#pragma once
// Hardware facts of the device, each with an override so a test can be any phone.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Device {
 public:
  /// Physical memory in megabytes: the override, else MemTotal of /proc/meminfo / 1024
  /// (read once; 0 with a warning when it cannot be read).
  static int systemMemorySize();
  static void SetSystemMemorySize(int megabytes);
  /// Megabytes from the text of /proc/meminfo; nullopt when MemTotal is missing or malformed.
  [[nodiscard]] static std::optional<int> ParseMemInfo(std::string_view text);

  /// Vibrates the device; here each call is only counted.
  static void Vibrate();
  static int vibrateCount();

  /// Model name: the override, else the DMI product name, else "<kernel> <machine>" ("Linux
  /// x86_64").
  static const std::string& deviceModel();
  static void SetDeviceModel(std::string model);

  /// Identifier that stays the same across runs on this machine: the override, else 32 hex
  /// digits hashed from /etc/machine-id (never the raw id), else a random one kept for the process.
  static const std::string& deviceUniqueIdentifier();
  static void SetDeviceUniqueIdentifier(std::string id);

  /// Back to defaults: overrides cleared, the vibration count at 0, facts read again on next use.
  static void Reset();
};

}  // namespace engine
