#pragma once
// Blocking HTTP client: one request, transferred on the calling thread (any thread), with a
// user agent, content type, headers, a time-out and standard certificate validation (the peer's
// chain against the system's CA bundle, and its host name). The answer is read whole or
// streamed block by block. Failures are thrown as `HttpError`, whose kind tells a web error
// (no connection, time-out, certificate, HTTP status >= 400) from any other failure.

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// What went wrong in a blocking HTTP call.
enum class HttpErrorKind {
  Web,    ///< the transfer failed: connection, time-out, TLS, or an HTTP status >= 400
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

/// One request. Defaults: GET, no body, no time-out.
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
  /// Limit for the whole transfer, connecting included, in milliseconds; 0 = none.
  long timeoutMs = 0;
};

/// A whole answer.
struct HttpResponse {
  long status = 0;
  std::string body;
};

/// What a streaming callback wants next.
enum class HttpRead {
  Continue,     ///< deliver the next block
  DiscardRest,  ///< keep reading the body to its end, but deliver nothing more
  Stop,         ///< end the transfer now (not an error)
};

class HttpClient {
 public:
  /// Receives one block of the body (at most the requested block size). Exceptions it throws end
  /// the transfer and reach the caller of `Stream` unchanged.
  using BlockHandler = std::function<HttpRead(std::string_view block)>;

  /// Sends `request` and reads the whole body. Throws HttpError.
  static HttpResponse Send(const HttpRequest& request);
  /// Sends `request` and hands the body to `onBlock` in blocks of at most `blockSize` bytes (an
  /// empty body calls it never). Returns the HTTP status. Throws HttpError, or what `onBlock`
  /// threw.
  static long Stream(const HttpRequest& request, const BlockHandler& onBlock,
                     std::size_t blockSize = 16384);
};

}  // namespace engine
