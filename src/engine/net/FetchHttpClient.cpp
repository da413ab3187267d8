// HttpClient in a browser: one request through the browser's fetch (Emscripten's fetch API). The
// page is built with Asyncify, so the calling code waits while the browser runs; the answer is
// delivered when it is whole (the browser gives no partial bodies to a blocking caller).

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/net/HttpClient.hpp"

namespace engine {
namespace {

struct FetchCloser {
  void operator()(emscripten_fetch_t* fetch) const { emscripten_fetch_close(fetch); }
};
using Fetch = std::unique_ptr<emscripten_fetch_t, FetchCloser>;

struct Outcome {
  bool done = false;
  bool failed = false;
};

void OnDone(emscripten_fetch_t* fetch) { static_cast<Outcome*>(fetch->userData)->done = true; }

void OnFailed(emscripten_fetch_t* fetch) {
  auto* outcome = static_cast<Outcome*>(fetch->userData);
  outcome->failed = true;
  outcome->done = true;
}

// Sends `request` and waits for the whole answer; throws HttpError as the desktop client does.
Fetch Perform(const HttpRequest& request) {
  if (!request.url.starts_with("http://") && !request.url.starts_with("https://"))
    throw HttpError(HttpErrorKind::Other, request.url + ": only http and https URLs are fetched");
  const std::size_t limit = request.options.maxBodyBytes;
  if (request.method.size() >= sizeof(emscripten_fetch_attr_t::requestMethod))
    throw HttpError(HttpErrorKind::Other, request.url + ": unknown method " + request.method);
  auto headers = request.headers;
  if (!request.userAgent.empty()) headers.emplace_back("User-Agent", request.userAgent);
  if (!request.contentType.empty()) headers.emplace_back("Content-Type", request.contentType);
  std::vector<const char*> headerTexts;
  for (const auto& [name, value] : headers) {
    headerTexts.push_back(name.c_str());
    headerTexts.push_back(value.c_str());
  }
  headerTexts.push_back(nullptr);

  Outcome outcome;
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, request.method.c_str());
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.requestHeaders = headerTexts.data();
  if (request.method != "GET" && request.method != "HEAD") {
    attr.requestData = request.body.data();
    attr.requestDataSize = request.body.size();
  }
  attr.timeoutMSecs = static_cast<unsigned long>(std::max(request.options.timeoutMs, 0L));
  attr.userData = &outcome;
  attr.onsuccess = OnDone;
  attr.onerror = OnFailed;
  Fetch fetch(emscripten_fetch(&attr, request.url.c_str()));
  if (!fetch)
    throw HttpError(HttpErrorKind::Web, request.url + ": the browser refused the request");
  while (!outcome.done) emscripten_sleep(1);
  const long status = fetch->status;
  if (status >= 400) {
    throw HttpError(HttpErrorKind::Web,
                    request.url + ": HTTP " + std::to_string(status) + " " + fetch->statusText,
                    status);
  }
  if (outcome.failed || status == 0) {
    throw HttpError(HttpErrorKind::Web,
                    request.url + ": " +
                        (fetch->statusText[0] != '\0' ? std::string(fetch->statusText)
                                                      : std::string("no answer")));
  }
  if (limit != 0 && static_cast<std::size_t>(fetch->numBytes) > limit) {
    throw HttpError(HttpErrorKind::Web, request.url + ": Answer too large: more than " +
                                            std::to_string(limit) + " bytes");
  }
  return fetch;
}

}  // namespace

HttpResponse HttpClient::Send(const HttpRequest& request) {
  const Fetch fetch = Perform(request);
  HttpResponse response;
  response.status = fetch->status;
  response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
  return response;
}

long HttpClient::Stream(const HttpRequest& request, const BlockHandler& onBlock,
                        std::size_t blockSize, const StopCheck& shouldStop) {
  const Fetch fetch = Perform(request);
  blockSize = std::max<std::size_t>(blockSize, 1);
  const std::string_view body(fetch->data, static_cast<std::size_t>(fetch->numBytes));
  for (std::size_t offset = 0; offset < body.size(); offset += blockSize) {
    if (shouldStop && shouldStop()) break;
    if (onBlock(body.substr(offset, blockSize)) != HttpRead::Continue) break;
  }
  return fetch->status;
}

}  // namespace engine
