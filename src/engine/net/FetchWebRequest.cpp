// The engine's web requests in a browser: each transfer is one browser fetch (Emscripten's fetch
// API), which finishes between frames; the frame loop's poll hands the finished ones over. The
// page is built with Asyncify, so the blocking waits let the browser run meanwhile.

#include <emscripten.h>

#include <stdexcept>

#include "engine/net/BrowserFetch.hpp"
#include "engine/net/WebRequest.hpp"

namespace engine {

struct WebRequest::Transfer : net_detail::BrowserFetch {
  using BrowserFetch::BrowserFetch;
};

void WebRequest::TransferDeleter::operator()(Transfer* transfer) const { delete transfer; }

void WebRequest::Start() {
  // Streaming assets are files of the page's own file system, never fetched.
  if (const std::string unfetched = net_detail::UnfetchedUrlText(url_); !unfetched.empty())
    throw std::runtime_error(unfetched);
  transfer_.reset(
      new Transfer(method_ == "POST" ? "POST" : "GET", url_, headers_, body_, options_.timeoutMs));
}

// The browser has no second thread to transfer on: the request runs among the frame loop's, and
// the caller waits for it.
void WebRequest::TransferHere() {
  Send();
  WaitSent(std::nullopt);
}

std::optional<int> WebRequest::Ended() const {
  if (!transfer_ || !transfer_->ended()) return std::nullopt;
  return transfer_->failed() ? 1 : 0;
}

// The fetch's own failure flag tells the outcome; `result` repeats it.
void WebRequest::ReadOutcome(int) {
  const Transfer& fetch = *transfer_;
  responseCode_ = fetch.status();
  error_ = fetch.FailureText(options_.maxBodyBytes);
  if (!fetch.tooLarge(options_.maxBodyBytes)) received_.assign(fetch.body());
}

void WebRequest::AwaitTransfers(int) { emscripten_sleep(1); }

// The browser moves its fetches itself and calls back between frames.
void WebRequest::AdvanceTransfers() {}

void WebRequest::ReleaseTransfers() {}

}  // namespace engine
