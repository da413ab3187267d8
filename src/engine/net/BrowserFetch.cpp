/*
 * Runs one HTTP request through Emscripten's asynchronous fetch. The constructor fills the
 * attributes and starts the fetch, handing over its own address so that the static callbacks can
 * find the object. Those callbacks only set flags; status, body and failure text are read from the
 * fetch structure, which stays open until the destructor closes it.
 */
#include "engine/net/BrowserFetch.hpp"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/net/TransferOptions.hpp"
#include "engine/net/TransferTexts.hpp"

namespace engine::net_detail {

BrowserFetch::BrowserFetch(const std::string& method, const std::string& url,
                           const std::vector<Header>& headers, const std::string& body,
                           long timeoutMs) {
  // The name and its terminating zero must both fit the fixed array that strcpy fills below.
  if (method.size() >= sizeof(emscripten_fetch_attr_t::requestMethod))
    throw std::invalid_argument("unknown method " + method);
  // The browser copies the headers when the fetch starts.
  std::vector<const char*> headerTexts;
  for (const auto& [name, value] : headers) {
    headerTexts.push_back(name.c_str());
    headerTexts.push_back(value.c_str());
  }
  // The list alternates names and values, and the null pointer marks its end.
  headerTexts.push_back(nullptr);
  emscripten_fetch_attr_t attr;
  // Init resets the whole structure, so it has to come before the assignments.
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, method.c_str());
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.requestHeaders = headerTexts.data();
  if (method != "GET" && method != "HEAD") {
    attr.requestData = body.data();
    attr.requestDataSize = body.size();
  }
  // A negative time-out becomes 0, no limit, instead of wrapping to a huge unsigned number.
  attr.timeoutMSecs = static_cast<unsigned long>(std::max(timeoutMs, 0L));
  attr.userData = this;
  attr.onsuccess = &BrowserFetch::OnSuccess;
  attr.onerror = &BrowserFetch::OnError;
  fetch_ = emscripten_fetch(&attr, url.c_str());
  if (fetch_ == nullptr) throw std::runtime_error("The browser refused the request");
}

BrowserFetch::~BrowserFetch() { emscripten_fetch_close(fetch_); }

void BrowserFetch::OnSuccess(emscripten_fetch_t* fetch) {
  static_cast<BrowserFetch*>(fetch->userData)->ended_ = true;
}

// Emscripten also reports HTTP error statuses here, so failed_ alone does not tell a 404 from a
// lost connection.
void BrowserFetch::OnError(emscripten_fetch_t* fetch) {
  auto* self = static_cast<BrowserFetch*>(fetch->userData);
  self->failed_ = true;
  self->ended_ = true;
}

std::string_view BrowserFetch::body() const {
  if (fetch_->data == nullptr) return {};
  return {fetch_->data, static_cast<std::size_t>(fetch_->numBytes)};
}

std::string BrowserFetch::FailureText(std::size_t maxBodyBytes) const {
  // Size is checked first, so an oversized 404 page is reported as too large.
  if (tooLarge(maxBodyBytes)) return TooLargeText(maxBodyBytes);
  const std::string statusText = fetch_->statusText;
  // Tested before failed_ so that an answered error keeps its status in the text.
  if (fetch_->status >= 400) return BadStatusText(fetch_->status, statusText);
  // Without a status no answer came: the text the browser's fetch fills in then ("Not Found"
  // for a refused connection) is not the server's word.
  if (failed_ || fetch_->status == 0) {
    const bool answered = fetch_->status != 0 && !statusText.empty();
    return "Could not connect: " + (answered ? statusText : std::string("no answer"));
  }
  return {};
}

std::string UnfetchedUrlText(std::string_view url) {
  // Default options decide which schemes pass, independent of any request's own options.
  if (TransferOptions().AllowsScheme(url)) return {};
  return "Unsupported URL: only http and https are fetched in a browser";
}

}  // namespace engine::net_detail
