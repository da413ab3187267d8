#include "engine/net/HttpClient.hpp"

#include <algorithm>
#include <exception>

#include "engine/net/CurlHandle.hpp"

namespace engine {
namespace {

struct StreamState {
  const HttpClient::BlockHandler* onBlock = nullptr;
  std::size_t blockSize = 0;
  bool discarding = false;
  bool stopped = false;
  std::exception_ptr failure;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& state = *static_cast<StreamState*>(user);
  const size_t total = size * count;
  if (state.discarding) return total;
  try {
    // curl may hand over more than one block at a time; the caller asked for bounded blocks.
    for (size_t offset = 0; offset < total && !state.discarding; offset += state.blockSize) {
      const size_t length = std::min(state.blockSize, total - offset);
      switch ((*state.onBlock)(std::string_view(data + offset, length))) {
        case HttpRead::Continue:
          break;
        case HttpRead::DiscardRest:
          state.discarding = true;
          break;
        case HttpRead::Stop:
          state.stopped = true;
          return 0;  // curl ends the transfer with a write error, which we do not report
      }
    }
  } catch (...) {
    state.failure = std::current_exception();
    return 0;
  }
  return total;
}

bool IsWebFailure(CURLcode code) {
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_NOT_BUILT_IN:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_BAD_FUNCTION_ARGUMENT:
    case CURLE_WRITE_ERROR:
    case CURLE_ABORTED_BY_CALLBACK:
      return false;
    default:
      return true;
  }
}

long Perform(const HttpRequest& request, StreamState& state) {
  net_detail::CurlHandle handle;
  CURL* e = handle.get();
  curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
  if (request.method == "GET") {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else if (request.method == "HEAD") {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else {
    if (request.method == "POST") {
      curl_easy_setopt(e, CURLOPT_POST, 1L);
    } else {
      curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  auto headers = request.headers;
  if (!request.userAgent.empty()) headers.emplace_back("User-Agent", request.userAgent);
  if (!request.contentType.empty()) headers.emplace_back("Content-Type", request.contentType);
  handle.SetHeaders(headers);
  if (request.timeoutMs > 0) {
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, request.timeoutMs);
  }
  // An error status is a failure of the request, and its page is not the caller's body.
  curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(
      e, CURLOPT_BUFFERSIZE,
      static_cast<long>(std::clamp<std::size_t>(state.blockSize, 1024, CURL_MAX_READ_SIZE)));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &state);

  const CURLcode code = curl_easy_perform(e);
  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  if (state.failure) std::rethrow_exception(state.failure);
  if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && state.stopped)) return status;
  const std::string message = request.url + ": " + handle.ErrorText(code);
  if (code == CURLE_HTTP_RETURNED_ERROR) throw HttpError(HttpErrorKind::Web, message, status);
  throw HttpError(IsWebFailure(code) ? HttpErrorKind::Web : HttpErrorKind::Other, message);
}

}  // namespace

HttpResponse HttpClient::Send(const HttpRequest& request) {
  HttpResponse response;
  const BlockHandler collect = [&response](std::string_view block) {
    response.body.append(block);
    return HttpRead::Continue;
  };
  StreamState state;
  state.onBlock = &collect;
  state.blockSize = std::size_t{256} * 1024;
  response.status = Perform(request, state);
  return response;
}

long HttpClient::Stream(const HttpRequest& request, const BlockHandler& onBlock,
                        std::size_t blockSize) {
  StreamState state;
  state.onBlock = &onBlock;
  state.blockSize = std::max<std::size_t>(blockSize, 1);
  return Perform(request, state);
}

}  // namespace engine
