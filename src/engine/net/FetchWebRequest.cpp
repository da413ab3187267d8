// The engine's web requests in a browser: each transfer is one browser fetch (Emscripten's fetch
// API), which finishes between frames; the frame loop's poll hands the finished ones over. The
// page is built with Asyncify, so the blocking waits let the browser run meanwhile.

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/net/WebRequest.hpp"

namespace engine {

// One browser fetch; the browser calls back when it ends, and the poll reads `ended`.
struct WebRequest::Transfer {
  std::vector<std::string> headerTexts;
  std::vector<const char*> headerPointers;
  emscripten_fetch_t* fetch = nullptr;
  bool ended = false;
  bool failed = false;

  Transfer() = default;
  ~Transfer() {
    if (fetch != nullptr) emscripten_fetch_close(fetch);  // closing a running fetch aborts it
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  static void OnEnd(emscripten_fetch_t* fetch, bool failed) {
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    transfer->ended = true;
    transfer->failed = failed;
  }
  static void OnSuccess(emscripten_fetch_t* fetch) { OnEnd(fetch, false); }
  static void OnError(emscripten_fetch_t* fetch) { OnEnd(fetch, true); }
};

void WebRequest::TransferDeleter::operator()(Transfer* transfer) const { delete transfer; }

void WebRequest::Start() {
  TransferOptions fetched = options_;
  fetched.allowFileUrls = false;  // the page has no files of the device to read
  if (!fetched.AllowsScheme(url_))
    throw std::runtime_error("Unsupported URL: only http and https are fetched in a browser");
  transfer_.reset(new Transfer());
  Transfer& t = *transfer_;
  for (const auto& [name, value] : headers_) {
    t.headerTexts.push_back(name);
    t.headerTexts.push_back(value);
  }
  for (const auto& text : t.headerTexts) t.headerPointers.push_back(text.c_str());
  t.headerPointers.push_back(nullptr);
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, method_ == "POST" ? "POST" : "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.requestHeaders = t.headerPointers.data();
  if (method_ == "POST") {
    attr.requestData = body_.data();
    attr.requestDataSize = body_.size();
  }
  attr.timeoutMSecs = static_cast<unsigned long>(std::max(options_.timeoutMs, 0L));
  attr.userData = &t;
  attr.onsuccess = &Transfer::OnSuccess;
  attr.onerror = &Transfer::OnError;
  t.fetch = emscripten_fetch(&attr, url_.c_str());
  if (t.fetch == nullptr) throw std::runtime_error("The browser refused the request to " + url_);
}

// The browser has no second thread to transfer on: the request runs among the frame loop's, and
// the caller waits for it.
void WebRequest::TransferHere() {
  Send();
  WaitSent(std::nullopt);
}

std::optional<int> WebRequest::Ended() const {
  if (!transfer_ || !transfer_->ended) return std::nullopt;
  return transfer_->failed ? 1 : 0;
}

void WebRequest::ReadOutcome(int result) {
  const emscripten_fetch_t& f = *transfer_->fetch;
  responseCode_ = f.status;
  const auto size = static_cast<std::size_t>(f.numBytes);
  if (options_.maxBodyBytes != 0 && size > options_.maxBodyBytes) {
    error_ = "Answer too large: more than " + std::to_string(options_.maxBodyBytes) + " bytes";
    return;
  }
  received_.assign(f.data != nullptr ? f.data : "", size);
  if (responseCode_ >= 400) {
    error_ = "Bad status " + std::to_string(responseCode_) +
             (f.statusText[0] != '\0' ? " " + std::string(f.statusText) : std::string());
  } else if (result != 0 || responseCode_ == 0) {
    error_ = "Could not connect: " + (f.statusText[0] != '\0' ? std::string(f.statusText) : url_);
  }
}

void WebRequest::AwaitTransfers(int) { emscripten_sleep(1); }

// The browser moves its fetches itself and calls back between frames.
void WebRequest::AdvanceTransfers() {}

void WebRequest::ReleaseTransfers() {}

}  // namespace engine
