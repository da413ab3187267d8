#include "engine/platform/LaunchUrl.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "engine/platform/Log.hpp"

extern char** environ;

namespace engine::platform_detail {

// Runs the desktop's URL handler without a shell; the child is reaped on a detached thread.
void LaunchUrl(const std::string& url) {
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::Warning("OpenURL: cannot start xdg-open: " + std::string(std::strerror(rc)));
    return;
  }
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
}

}  // namespace engine::platform_detail
