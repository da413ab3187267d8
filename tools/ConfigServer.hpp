#pragma once
// A small configuration server for people and tests: answers POST "/api/v1/get-config" on
// 127.0.0.1 with a configuration text, and can be told to answer slowly, with an error status or
// with garbage. It records the requests it gets so a test can read them back. The server runs on
// its own thread from `Start()` until `Stop()` or destruction; every member may be called from
// any thread.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

class ConfigServer {
 public:
  /// Path of the one route.
  static constexpr const char* ROUTE = "/api/v1/get-config";
  /// Default port of the tool, which the shipped app_config.json names.
  static constexpr int DEFAULT_PORT = 8765;

  /// One request as received.
  struct Request {
    std::string body;
    /// Header "Content%20Type" (as the client spells it); empty when absent.
    std::string contentTypeHeader;
    /// "mode" and "uid" of the body; empty when the body is no JSON object.
    std::string mode;
    std::string uid;
  };

  /// Answers with `configuration`.
  explicit ConfigServer(std::string configuration);
  ~ConfigServer();
  ConfigServer(const ConfigServer&) = delete;
  ConfigServer& operator=(const ConfigServer&) = delete;

  /// Binds 127.0.0.1:`port` (0: a free port) and serves; returns the port, or 0 when it cannot
  /// bind. Returns once connections are accepted.
  int Start(int port = 0);
  /// Stops serving; a slow answer in progress is cut short.
  void Stop();

  void SetConfiguration(std::string configuration);
  /// Seconds to wait before each answer (0: none).
  void SetDelay(double seconds);
  /// Answers with this HTTP status and no configuration (0: answer normally).
  void SetFailureStatus(int status);
  /// Answers 200 with a text that is no JSON.
  void SetGarbage(bool garbage);

  /// "http://127.0.0.1:<port>", the base address a client's app_config.json names.
  std::string BaseUrl() const;
  std::vector<Request> Requests() const;

 private:
  void Answer(const std::string& body, const std::string& contentType, int& status,
              std::string& text);

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::string configuration_;
  double delaySeconds_ = 0;
  int failureStatus_ = 0;
  bool garbage_ = false;
  std::vector<Request> requests_;
};
