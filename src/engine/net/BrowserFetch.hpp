#pragma once
// Internal to the net module in a browser: one fetch of the browser (Emscripten's fetch API),
// whose answer arrives whole in memory between frames, and the texts that say what went wrong,
// as the desktop's transfers say them.

#include <emscripten/fetch.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::net_detail {

class BrowserFetch {
 public:
  using Header = std::pair<std::string, std::string>;

  /// Starts a fetch of `url` with `method`, `headers` and, for methods other than GET and HEAD,
  /// `body` (which must outlive the fetch); `timeoutMs` bounds it (0: no limit). Throws
  /// std::invalid_argument for a method the browser cannot take, std::runtime_error when it
  /// refuses the request.
  BrowserFetch(const std::string& method, const std::string& url,
               const std::vector<Header>& headers, const std::string& body, long timeoutMs);
  /// Closes the fetch; a running one is aborted.
  ~BrowserFetch();
  BrowserFetch(const BrowserFetch&) = delete;
  BrowserFetch& operator=(const BrowserFetch&) = delete;

  /// True once the browser has called back, with an answer or a failure.
  bool ended() const { return ended_; }
  /// True when it ended without an answer.
  bool failed() const { return failed_; }
  /// The HTTP status; 0 before an answer and for a failed fetch.
  long status() const { return fetch_->status; }
  /// The answer's body, once ended.
  std::string_view body() const;
  /// True when the body is longer than `maxBodyBytes` (0: no limit).
  bool tooLarge(std::size_t maxBodyBytes) const {
    return maxBodyBytes != 0 && body().size() > maxBodyBytes;
  }
  /// What went wrong, for people: "Answer too large: ..." past `maxBodyBytes` (0: no limit),
  /// "Bad status 404 Not Found", "Could not connect: ..."; empty for an answer below 400.
  std::string FailureText(std::size_t maxBodyBytes) const;

 private:
  static void OnSuccess(emscripten_fetch_t* fetch);
  static void OnError(emscripten_fetch_t* fetch);

  emscripten_fetch_t* fetch_ = nullptr;  // closed by the destructor
  bool ended_ = false;
  bool failed_ = false;
};

/// Empty when the browser fetches `url` (http or https, case-blind); else why not.
std::string UnfetchedUrlText(std::string_view url);

}  // namespace engine::net_detail
