/*
 * Answers questions about the machine from Linux sources (text files under /proc, /sys, /etc and
 * /var, plus uname) and keeps each answer in one process-wide state. A getter looks at its
 * optional slot first and goes to the system only when the slot is empty. Setters fill the same
 * slots, so an override and a remembered reading look alike, and a setter called before the first
 * getter prevents the read altogether. Reset empties the slots, which makes the next getter read
 * again.
 */
#include "engine/platform/Device.hpp"

#include <sys/utsname.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/platform/Log.hpp"

namespace engine {
namespace {

struct DeviceState {
  std::optional<int> memory;
  int vibrateCount = 0;
  std::optional<std::string> model;
  std::optional<std::string> uniqueId;
};

DeviceState& DeviceStatics() {
  static DeviceState state;
  return state;
}

std::optional<std::string> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string TrimLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                           text.back() == '\t')) {
    text.pop_back();
  }
  return text;
}

// Folds bytes into 64 bits by xor, then multiply; overflow wraps, which unsigned arithmetic
// defines. The seed is a parameter so that one text can give two different hashes.
std::uint64_t Fnv1a(std::string_view text, std::uint64_t seed) {
  std::uint64_t hash = seed;
  for (const char c : text) {
    // Through unsigned char, a byte above 0x7f does not sign-extend and flip the upper bits of the
    // hash.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

std::string Hex(std::uint64_t value) {
  // Sixteen digits and the terminating null. Zero padding keeps the width fixed: 255 becomes
  // "00000000000000ff".
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
  return buffer;
}

// machine-id(5) asks applications not to expose the raw id, so it is mixed with our own salt.
std::string IdFromMachineId(std::string_view machineId) {
  // The salt and both seeds determine the result, so changing any of them gives every machine a
  // new identifier.
  const std::string salted = "artillery-device-id:" + std::string(machineId);
  return Hex(Fnv1a(salted, 0xcbf29ce484222325ULL)) + Hex(Fnv1a(salted, 0x84222325cbf29ce4ULL));
}

std::string RandomId() {
  std::random_device device;
  std::mt19937_64 generator((static_cast<std::uint64_t>(device()) << 32) ^ device());
  return Hex(generator()) + Hex(generator());
}

}  // namespace

// Scans line by line for the key and decides on the first line that has it; a malformed value
// there ends the search with nullopt. "MemTotal:  16384256 kB" gives 16384256 / 1024 = 16000, the
// fraction dropped.
std::optional<int> Device::ParseMemInfo(std::string_view text) {
  constexpr std::string_view kKey = "MemTotal:";
  std::size_t pos = 0;
  while (pos < text.size()) {
    // The last line may lack a newline: find then returns npos, which min cuts to the text's size,
    // and the next pos lies past the end and stops the loop.
    const auto end = std::min(text.find('\n', pos), text.size());
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.substr(0, kKey.size()) != kKey) continue;
    line.remove_prefix(kKey.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    long long kilobytes = 0;
    const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), kilobytes);
    // A number too large for long long also arrives here as an error, and so does a line with
    // nothing after the key.
    if (error != std::errc{} || rest == line.data() || kilobytes < 0) return std::nullopt;
    std::string_view unit(rest, static_cast<std::size_t>(line.data() + line.size() - rest));
    while (!unit.empty() && (unit.front() == ' ' || unit.front() == '\t')) unit.remove_prefix(1);
    while (!unit.empty() && (unit.back() == ' ' || unit.back() == '\t' || unit.back() == '\r'))
      unit.remove_suffix(1);
    if (unit != "kB") return std::nullopt;
    const long long megabytes = kilobytes / 1024;
    // Checked before the cast, since the result has to fit a 32-bit int.
    if (megabytes > 0x7fffffff) return std::nullopt;
    return static_cast<int>(megabytes);
  }
  return std::nullopt;
}

int Device::systemMemorySize() {
  auto& s = DeviceStatics();
  if (!s.memory) {
    const auto text = ReadFile("/proc/meminfo");
    const auto megabytes = text ? ParseMemInfo(*text) : std::nullopt;
    if (!megabytes)
      Log::Warning("Device: cannot read MemTotal from /proc/meminfo; system memory reads as 0 MB");
    // A failure is stored as 0 too, so the file is not tried again and the warning not repeated
    // until Reset.
    s.memory = megabytes.value_or(0);
  }
  return *s.memory;
}

void Device::SetSystemMemorySize(int megabytes) { DeviceStatics().memory = megabytes; }

void Device::Vibrate() { ++DeviceStatics().vibrateCount; }
int Device::vibrateCount() { return DeviceStatics().vibrateCount; }

const std::string& Device::deviceModel() {
  auto& s = DeviceStatics();
  if (!s.model) {
    std::string model;
    if (const auto product = ReadFile("/sys/class/dmi/id/product_name")) model = TrimLine(*product);
    // Reached with an empty name when the file cannot be opened or holds nothing but trailing
    // white space.
    if (model.empty()) {
      utsname names{};
      model =
          uname(&names) == 0 ? std::string(names.sysname) + " " + names.machine : "Unknown device";
    }
    s.model = std::move(model);
  }
  return *s.model;
}

void Device::SetDeviceModel(std::string model) { DeviceStatics().model = std::move(model); }

// The returned reference points into the shared state; copy the text if it must outlive a later
// setter call or Reset.
const std::string& Device::deviceUniqueIdentifier() {
  auto& s = DeviceStatics();
  if (!s.uniqueId) {
    std::string machineId;
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
      if (const auto text = ReadFile(path)) machineId = TrimLine(*text);
      // An absent or blank first file leaves the id empty, so the second path gets its turn.
      if (!machineId.empty()) break;
    }
    s.uniqueId = machineId.empty() ? RandomId() : IdFromMachineId(machineId);
  }
  return *s.uniqueId;
}

void Device::SetDeviceUniqueIdentifier(std::string id) { DeviceStatics().uniqueId = std::move(id); }

void Device::Reset() { DeviceStatics() = DeviceState{}; }

}  // namespace engine
