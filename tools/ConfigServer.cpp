/*
 * Each POST to the one route runs Answer() on an httplib thread, which records the request and
 * picks the reply from settings guarded by mutex_. The setters change those settings under the
 * same lock, also while the server runs. Start() binds before it launches thread_; Stop() wakes
 * delayed answers first, then ends the listener and joins.
 */
#include "ConfigServer.hpp"

#include <httplib.h>

#include <chrono>
#include <nlohmann/json.hpp>

ConfigServer::ConfigServer(std::string configuration)
    : server_(std::make_unique<httplib::Server>()), configuration_(std::move(configuration)) {
  server_->Post(ROUTE, [this](const httplib::Request& request, httplib::Response& response) {
    int status = 200;
    std::string text;
    Answer(request.body, request.get_header_value("Content%20Type"), status, text);
    response.status = status;
    response.set_content(text, "application/json");
  });
}

ConfigServer::~ConfigServer() { Stop(); }

int ConfigServer::Start(int port) {
  // One request per connection, so that an idle connection never holds up Stop().
  server_->set_keep_alive_max_count(1);
  port_ = port == 0 ? server_->bind_to_any_port("127.0.0.1")
                    : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
  if (port_ <= 0) {
    port_ = 0;
    return 0;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!server_->is_running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port_;
}

void ConfigServer::Stop() {
  {
    // Setting the flag under the lock keeps a delayed Answer() from testing it just before the
    // change and then missing the notification.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopped_.notify_all();
  server_->stop();
  // Not joinable when never started or already stopped, so the destructor may call Stop() again.
  if (thread_.joinable()) thread_.join();
}

void ConfigServer::SetConfiguration(std::string configuration) {
  std::lock_guard lock(mutex_);
  configuration_ = std::move(configuration);
}

void ConfigServer::SetDelay(double seconds) {
  std::lock_guard lock(mutex_);
  delaySeconds_ = seconds;
}

void ConfigServer::SetFailureStatus(int status) {
  std::lock_guard lock(mutex_);
  failureStatus_ = status;
}

void ConfigServer::SetGarbage(bool garbage) {
  std::lock_guard lock(mutex_);
  garbage_ = garbage;
}

std::string ConfigServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<ConfigServer::Request> ConfigServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void ConfigServer::Answer(const std::string& body, const std::string& contentType, int& status,
                          std::string& text) {
  Request request{body, contentType, {}, {}};
  // Malformed text yields a discarded value instead of an exception; it is no object, so the
  // request is still recorded, with empty mode and uid.
  const auto json = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (json.is_object()) {
    if (auto mode = json.find("mode"); mode != json.end() && mode->is_string())
      request.mode = mode->get<std::string>();
    if (auto uid = json.find("uid"); uid != json.end() && uid->is_string())
      request.uid = uid->get<std::string>();
  }
  std::unique_lock lock(mutex_);
  requests_.push_back(request);
  if (delaySeconds_ > 0) {
    // The wait releases mutex_, so setters, Requests() and other answers proceed meanwhile.
    // Settings are read afterwards: a status set during the delay applies to this answer.
    stopped_.wait_for(lock, std::chrono::duration<double>(delaySeconds_),
                      [this] { return stopping_; });
  }
  // A failure status takes precedence over garbage.
  if (failureStatus_ != 0) {
    status = failureStatus_;
    text = "{\"error\": \"the server was told to fail\"}";
  } else if (garbage_) {
    text = "<html>this is not a configuration";
  } else {
    text = configuration_;
  }
}
