// artillery-config-server: serves a remote configuration on 127.0.0.1 for trying the game's
// remote-configuration client by hand (`artillery --remote-config`).
//
//   artillery-config-server [--port N] [--config FILE] [--delay SECONDS] [--fail STATUS]
//                           [--garbage]

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "ConfigServer.hpp"

namespace {

// The signal handlers write this and the main loop polls it; volatile sig_atomic_t is a type a
// handler may portably assign.
volatile std::sig_atomic_t stopRequested = 0;

constexpr std::string_view kUsage =
    "usage: artillery-config-server [--port N] [--config FILE] [--delay SECONDS] "
    "[--fail STATUS] [--garbage]\n"
    "  --port N         port on 127.0.0.1 (default 8765, which the shipped app_config.json names)\n"
    "  --config FILE    the configuration to serve (default tools/remote_config.json)\n"
    "  --delay SECONDS  wait this long before each answer\n"
    "  --fail STATUS    answer every request with this HTTP status\n"
    "  --garbage        answer with a text that is no JSON\n";

// Accepts the text only if strtod consumes it to the end: "1.5" passes, "12x" and "" do not. `out`
// is overwritten even on failure.
bool ParseNumber(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  int port = ConfigServer::DEFAULT_PORT;
  std::string file = std::string(ARTILLERY_SOURCE_DIR) + "/tools/remote_config.json";
  double delay = 0;
  int failure = 0;
  bool garbage = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    double number = 0;
    if (arg == "--garbage") {
      garbage = true;
    } else if (arg == "--config" && hasValue) {
      file = argv[++i];
    } else if ((arg == "--port" || arg == "--delay" || arg == "--fail") && hasValue &&
               ParseNumber(argv[i + 1], number) && number >= 0) {
      // The value is skipped only once it has parsed as a number of at least 0, so "--port -1" or
      // a trailing "--port" ends in the usage branch. Port and status drop fractions: 80.9 becomes
      // 80.
      ++i;
      if (arg == "--port") port = static_cast<int>(number);
      if (arg == "--delay") delay = number;
      if (arg == "--fail") failure = static_cast<int>(number);
    } else {
      std::cerr << (arg == "--help"
                        ? ""
                        : "artillery-config-server: bad option " + std::string(arg) + "\n")
                << kUsage;
      return arg == "--help" ? 0 : 2;
    }
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // A failed open shows on `in`. An empty file sets the fail bit of `text` only, so it is served
  // as an empty configuration.
  if (!in) {
    std::cerr << "artillery-config-server: cannot read " << file << "\n";
    return 1;
  }
  ConfigServer server(text.str());
  // Set before Start(), so that even the first request meets these settings.
  server.SetDelay(delay);
  server.SetFailureStatus(failure);
  server.SetGarbage(garbage);
  if (server.Start(port) == 0) {
    std::cerr << "artillery-config-server: cannot listen on 127.0.0.1:" << port << "\n";
    return 1;
  }
  // BaseUrl() holds the port really bound, which matters with "--port 0".
  std::cout << "Serving " << file << " at " << server.BaseUrl() << ConfigServer::ROUTE
            << " (Ctrl+C stops)" << std::endl;
  // The handlers only raise the flag; Stop() locks and joins, which a signal handler must not do,
  // so main calls it after the loop.
  std::signal(SIGINT, [](int) { stopRequested = 1; });
  std::signal(SIGTERM, [](int) { stopRequested = 1; });
  std::size_t reported = 0;
  while (stopRequested == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto requests = server.Requests();
    // Requests() copies the whole list, which only grows, so `reported` is the index of the first
    // unprinted entry: with 3 printed and 5 recorded, this prints entries 3 and 4.
    for (; reported < requests.size(); ++reported) {
      std::cout << "request: mode=" << requests[reported].mode << " uid=" << requests[reported].uid
                << std::endl;
    }
  }
  server.Stop();
  return 0;
}
