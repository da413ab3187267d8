// HttpClient in a browser: one request through the browser's fetch (Emscripten's fetch API). The
// page is built with Asyncify, so the calling code waits while the browser runs; the answer is
// delivered when it is whole (the browser gives no partial bodies to a blocking caller).

#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "engine/net/BrowserFetch.hpp"
#include "engine/net/HttpClient.hpp"

namespace engine {
namespace {

// Sends `request` and waits for the whole answer; throws HttpError as the desktop client does.
std::unique_ptr<net_detail::BrowserFetch> Perform(const HttpRequest& request) {
  if (const std::string unfetched = net_detail::UnfetchedUrlText(request.url); !unfetched.empty())
    throw HttpError(HttpErrorKind::Other, request.url + ": " + unfetched);
  std::unique_ptr<net_detail::BrowserFetch> fetch;
  try {
    fetch = std::make_unique<net_detail::BrowserFetch>(
        request.method, request.url, request.AllHeaders(), request.body, request.options.timeoutMs);
  } catch (const std::invalid_argument& e) {
    throw HttpError(HttpErrorKind::Other, request.url + ": " + e.what());
  } catch (const std::runtime_error& e) {
    throw HttpError(HttpErrorKind::Web, request.url + ": " + e.what());
  }
  while (!fetch->ended()) emscripten_sleep(1);
  const long status = fetch->status();
  // An error page is not the caller's body, whatever its size.
  const std::string failure = fetch->FailureText(status >= 400 ? 0 : request.options.maxBodyBytes);
  if (!failure.empty())
    throw HttpError(HttpErrorKind::Web, request.url + ": " + failure, status >= 400 ? status : 0);
  return fetch;
}

}  // namespace

HttpResponse HttpClient::Send(const HttpRequest& request) {
  const auto fetch = Perform(request);
  HttpResponse response;
  response.status = fetch->status();
  response.body.assign(fetch->body());
  return response;
}

long HttpClient::Stream(const HttpRequest& request, const BlockHandler& onBlock,
                        std::size_t blockSize, const StopCheck& shouldStop) {
  const auto fetch = Perform(request);
  blockSize = std::max<std::size_t>(blockSize, 1);
  const std::string_view body = fetch->body();
  for (std::size_t offset = 0; offset < body.size(); offset += blockSize) {
    if (shouldStop && shouldStop()) break;
    if (onBlock(body.substr(offset, blockSize)) != HttpRead::Continue) break;
  }
  return fetch->status();
}

}  // namespace engine
