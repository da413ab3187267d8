#pragma once
// Blocking HTTP client: one request over http or https, transferred on the calling thread (any
// thread), with a user agent, content type, headers, the time-outs and size limit of its
// `TransferOptions` and standard certificate validation (the peer's chain against the system's
// CA bundle, and its host name). The answer is read whole or streamed block by block. Failures
// are thrown as `HttpError`, whose kind tells a web error (no connection, time-out, certificate,
// HTTP status >= 400, an answer that is too large or no HTTP) from any other failure.

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/net/TransferOptions.hpp"

namespace engine {

/// What went wrong in a blocking HTTP call.
enum class HttpErrorKind {
  Web,    ///< the transfer failed: connection, time-out, TLS, an HTTP status >= 400, an answer
          ///< too large or not HTTP, a refused redirect
  Other,  ///< anything else: a malformed or unsupported URL, a failure in the caller's callback
};

class HttpError : public std::runtime_error {
 public:
  HttpError(HttpErrorKind kind, const std::string& message, long status = 0)
      : std::runtime_error(message), kind_(kind), status_(status) {}
  HttpErrorKind kind() const { return kind_; }
  /// The HTTP status when the server answered with an error status; 0 otherwise.
  long status() const { return status_; }

 private:
  HttpErrorKind kind_;
  long status_;
};

/// One request. Defaults: GET, no body, the bounds of `TransferOptions` (no whole-transfer limit).
struct HttpRequest {
  std::string method = "GET";
  std::string url;
  /// Sent as the User-Agent header when not empty.
  std::string userAgent;
  /// Sent as the Content-Type header when not empty.
  std::string contentType;
  std::vector<std::pair<std::string, std::string>> headers;
  /// Sent with methods other than GET and HEAD.
  std::string body;
  /// Time-outs and the body's size limit; file URLs are never accepted here.
  TransferOptions options;

  /// The headers sent: `headers`, then User-Agent and Content-Type when given.
  std::vector<std::pair<std::string, std::string>> AllHeaders() const {
    auto all = headers;
    if (!userAgent.empty()) all.emplace_back("User-Agent", userAgent);
    if (!contentType.empty()) all.emplace_back("Content-Type", contentType);
    return all;
  }
};

/// A whole answer.
struct HttpResponse {
  long status = 0;
  std::string body;
};

/// What a streaming callback wants next.
enum class HttpRead {
  Continue,  ///< deliver the next block
  Stop,      ///< end the transfer now (not an error)
};

class HttpClient {
 public:
  /// Receives one block of the body (at most the requested block size). Exceptions it throws end
  /// the transfer and reach the caller of `Stream` unchanged.
  using BlockHandler = std::function<HttpRead(std::string_view block)>;
  /// Asked while the transfer runs, whether data moves or not (at least once a second); true
  /// ends it at once, as `HttpRead::Stop` does.
  using StopCheck = std::function<bool()>;

  /// Sends `request` and reads the whole body. Throws HttpError.
  static HttpResponse Send(const HttpRequest& request);
  /// Sends `request` and hands the body to `onBlock` in blocks of at most `blockSize` bytes (an
  /// empty body calls it never) until it ends or `shouldStop` (when given) says so. Returns the
  /// HTTP status. Throws HttpError, or what `onBlock` threw.
  static long Stream(const HttpRequest& request, const BlockHandler& onBlock,
                     std::size_t blockSize = 16384, const StopCheck& shouldStop = {});
};

}  // namespace engine
