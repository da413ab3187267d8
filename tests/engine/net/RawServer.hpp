#pragma once
// A bare TCP server on 127.0.0.1 for the answers a real HTTP server would never give: silence,
// a trickle, a body cut off, text that is no HTTP, a redirect into the device's files. Each
// connection gets its own thread running the test's handler; handlers wait only through
// `Pause`, which gives up as soon as the server is destroyed, so every test ends boundedly.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace nettest {

class RawServer {
 public:
  /// One connection: the socket, after the request's head has been read.
  using Handler = std::function<void(RawServer& server, int socket)>;

  explicit RawServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      if (listener_ >= 0) ::close(listener_);
      throw std::runtime_error("cannot start the raw test server");
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }
  ~RawServer() {
    stopping_ = true;
    acceptor_.join();
    std::lock_guard lock(mutex_);
    for (auto& thread : connections_) thread.join();
    ::close(listener_);
  }
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  /// "http://127.0.0.1:<port>" + path.
  std::string Url(const std::string& path, const std::string& scheme = "http") const {
    return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  /// Connections accepted so far.
  int connections() const { return accepted_.load(); }

  /// Waits `seconds`, or less when the server is being destroyed; false then.
  bool Pause(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!stopping_) {
      if (std::chrono::steady_clock::now() >= end) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  /// Sends all of `bytes`; false when the client has gone.
  static bool Send(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

 private:
  void AcceptLoop() {
    while (!stopping_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 20) <= 0) continue;
      const int socket = ::accept(listener_, nullptr, nullptr);
      if (socket < 0) continue;
      ++accepted_;
      std::lock_guard lock(mutex_);
      connections_.emplace_back([this, socket] {
        if (ReadHead(socket)) handler_(*this, socket);
        ::close(socket);
      });
    }
  }
  // Up to the blank line that ends the request's head (or whatever arrives within 2 s: a TLS
  // client speaks first too, and a handler may answer it with silence).
  bool ReadHead(int socket) {
    std::string head;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!stopping_ && std::chrono::steady_clock::now() < end &&
           head.find("\r\n\r\n") == std::string::npos) {
      pollfd waiting{socket, POLLIN, 0};
      if (::poll(&waiting, 1, 20) <= 0) continue;
      char buffer[4096];
      const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
      if (got <= 0) return !head.empty();
      head.append(buffer, static_cast<std::size_t>(got));
    }
    return !stopping_;
  }

  Handler handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
};

/// Answers no well-behaved server gives.
enum class BadAnswer { NotHttp, RedirectIntoAFile, CutOff, TooLargeDeclared, TooLargeChunked };

/// The bytes of `answer`; the bodies of the too-large ones are 5000 bytes, the cut-off one
/// declares 1000 and sends 20.
inline std::string BadAnswerBytes(BadAnswer answer) {
  switch (answer) {
    case BadAnswer::NotHttp:
      return "SSH-2.0-OpenSSH_9.2\r\nno HTTP here\r\n";
    case BadAnswer::RedirectIntoAFile:
      return "HTTP/1.1 302 Found\r\nLocation: file:///etc/hostname\r\nContent-Length: 0\r\n\r\n";
    case BadAnswer::CutOff:
      return "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly the first bytes";
    case BadAnswer::TooLargeDeclared:
      return "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + std::string(5000, 'x');
    case BadAnswer::TooLargeChunked:
      return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1388\r\n" +
             std::string(5000, 'x') + "\r\n0\r\n\r\n";
  }
  return {};
}

/// A handler that sends what `answer()` gives at the time, then lets the client read it before
/// the connection closes.
inline RawServer::Handler Answering(std::function<std::string()> answer) {
  return [answer = std::move(answer)](RawServer& server, int socket) {
    RawServer::Send(socket, answer());
    server.Pause(0.05);
  };
}

}  // namespace nettest
