#include "XvfbServer.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace enginetest {
namespace {

constexpr int kFirstDisplay = 90;
constexpr int kLastDisplay = 120;
constexpr auto kStartTimeout = std::chrono::seconds(5);

std::filesystem::path SocketOf(int n) { return "/tmp/.X11-unix/X" + std::to_string(n); }
std::filesystem::path LockOf(int n) { return "/tmp/.X" + std::to_string(n) + "-lock"; }

// The server that holds display n's lock: another test process may have raced us to it.
pid_t LockOwner(int n) {
  std::ifstream in(LockOf(n));
  long pid = 0;
  in >> pid;
  return in ? static_cast<pid_t>(pid) : -1;
}

}  // namespace

std::unique_ptr<XvfbServer> XvfbServer::Start(std::string* error) {
  std::string lastProblem = "every display from :90 to :120 is taken";
  for (int n = kFirstDisplay; n <= kLastDisplay; ++n) {
    std::error_code ec;
    if (std::filesystem::exists(SocketOf(n), ec) || std::filesystem::exists(LockOf(n), ec))
      continue;
    const std::string display = ":" + std::to_string(n);
    // -noreset: by default the server resets when its last client leaves, and a window opened
    // by the next test during that reset finds no display.
    std::vector<std::string> args{"Xvfb",        display,     "-screen", "0",
                                  "1280x720x24", "-nolisten", "tcp",     "-noreset"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // fork + exec rather than posix_spawn: the child asks to die with this process, so a test
    // run that is killed (a time-out) leaves no server behind.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
      if (error) *error = std::string("cannot start Xvfb: fork failed: ") + std::strerror(errno);
      return nullptr;
    }
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(127);
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
      }
      execvp("Xvfb", argv.data());
      _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    bool exited = false;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
          if (error) *error = "cannot run Xvfb; scripts/install-deps installs it (package xvfb)";
          return nullptr;
        }
        exited = true;
        break;
      }
      if (std::filesystem::exists(SocketOf(n), ec) && LockOwner(n) == pid) {
        return std::unique_ptr<XvfbServer>(new XvfbServer(n, pid));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!exited) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      lastProblem = "Xvfb " + display + " did not accept clients within 5 s";
      continue;
    }
    lastProblem = "Xvfb " + display + " exited at start";  // most likely a race for the display
  }
  if (error) *error = "cannot start Xvfb: " + lastProblem;
  return nullptr;
}

XvfbServer::~XvfbServer() {
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace enginetest
