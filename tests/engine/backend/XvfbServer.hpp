#pragma once
// A virtual X display for window tests: starts its own Xvfb on a free display number and stops
// it when destroyed.

#include <sys/types.h>

#include <memory>
#include <string>

namespace enginetest {

class XvfbServer {
 public:
  /// Starts Xvfb (1280x720x24, no TCP) on the first free display of :90..:120 and waits (at
  /// most a few seconds) until it accepts clients; null with `error` set when it cannot.
  static std::unique_ptr<XvfbServer> Start(std::string* error);
  /// Stops the server and waits for it.
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  /// The DISPLAY value, e.g. ":93".
  std::string display() const { return ":" + std::to_string(number_); }

 private:
  XvfbServer(int number, pid_t pid) : number_(number), pid_(pid) {}
  int number_;
  pid_t pid_;
};

}  // namespace enginetest
