#include "engine/platform/Check.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/Log.hpp"

namespace engine {

bool CheckFailed(const char* file, int line, const char* condition, std::string_view message,
                 bool abort) {
  std::string_view where = file;
  // Paths from the source root read the same on every machine.
  const std::string_view root = ARTILLERY_SOURCE_DIR "/";
  if (where.substr(0, root.size()) == root) where.remove_prefix(root.size());
  std::string text = std::string(where) + ":" + std::to_string(line) +
                     ": check failed: " + condition + ": " + std::string(message);
  if (abort) {
    // The log's echo may be off (tests); the reason of a stop must still be seen.
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    std::abort();
  }
  Log::Assert(text);
  return false;
}

}  // namespace engine
