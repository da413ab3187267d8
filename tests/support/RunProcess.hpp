#pragma once
// Runs the built game (or any command) as a process and captures what it prints.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace test_support {

struct ProcessResult {
  int status = -1;     // exit status; -1 when the process could not run or was killed
  std::string output;  // stdout and stderr together
};

/// `text` as one single-quoted shell word.
inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

/// Runs `command` through the shell with stderr joined to stdout; blocks until it ends.
inline ProcessResult RunCaptured(const std::string& command) {
  ProcessResult result;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) result.output += buffer.data();
  const int raw = ::pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

#ifdef ARTILLERY_BINARY
/// Runs the built game headless with stored preferences in `dataDir` and the further arguments
/// `args` (shell words, quoted where they need it).
inline ProcessResult RunGameHeadless(const std::filesystem::path& dataDir,
                                     const std::string& args) {
  return RunCaptured(ShellQuote(ARTILLERY_BINARY) + " --headless --data-dir " +
                     ShellQuote(dataDir.string()) + " " + args);
}
#endif

}  // namespace test_support
