/*
 * Runs one blocking libcurl transfer per call and turns its result into a status or an HttpError.
 * Send and Stream both fill a StreamState and pass it to Perform, which sets up the handle and
 * runs curl on the calling thread. Curl then calls OnBody and, when a stop check was given,
 * OnProgress; both get the same state and leave a stop or a caught exception in it. Perform looks
 * at these after curl returns, since curl's own code cannot tell a wanted stop from a failure.
 */
#include "engine/net/HttpClient.hpp"

#include <algorithm>
#include <exception>

#include "engine/net/CurlHandle.hpp"
#include "engine/net/TransferTexts.hpp"

namespace engine {
namespace {

// Holds plain pointers, so the handlers must outlive the transfer. `shouldStop` must point to a
// function object even when that is empty, because Perform dereferences it.
struct StreamState {
  net_detail::CurlHandle* handle = nullptr;
  const HttpClient::BlockHandler* onBlock = nullptr;
  const HttpClient::StopCheck* shouldStop = nullptr;
  std::size_t blockSize = 0;
  bool stopped = false;
  std::exception_ptr failure;
};

// Returning less than `total` makes curl end the transfer, so 0 serves for too large, stopped and
// failed alike. With 16384-byte blocks, 40000 bytes go out as 16384, 16384 and 7232.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& state = *static_cast<StreamState*>(user);
  const size_t total = size * count;
  if (!state.handle->CountBody(total)) return 0;  // curl ends with a write error; too large
  try {
    // curl may hand over more than one block at a time; the caller asked for bounded blocks.
    for (size_t offset = 0; offset < total; offset += state.blockSize) {
      const size_t length = std::min(state.blockSize, total - offset);
      if ((*state.onBlock)(std::string_view(data + offset, length)) == HttpRead::Stop) {
        state.stopped = true;
        return 0;  // curl ends the transfer with a write error, which we do not report
      }
    }
  } catch (...) {
    // An exception must not unwind through curl's C frames, so it is kept here and rethrown by
    // Perform.
    state.failure = std::current_exception();
    return 0;
  }
  return total;
}

// curl calls this at least once a second even while nothing arrives, so a stop request ends a
// stalled or trickling transfer promptly.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& state = *static_cast<StreamState*>(user);
  if (state.stopped) return 1;
  try {
    if (*state.shouldStop && (*state.shouldStop)()) state.stopped = true;
  } catch (...) {
    state.failure = std::current_exception();
    return 1;
  }
  return state.stopped ? 1 : 0;
}

// A write error counts as a web failure only when the size limit caused it.
bool IsWebFailure(CURLcode code, bool tooLarge) {
  switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_NOT_BUILT_IN:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_BAD_FUNCTION_ARGUMENT:
    case CURLE_ABORTED_BY_CALLBACK:
      return false;
    case CURLE_WRITE_ERROR:
      return tooLarge;
    default:
      return true;
  }
}

long Perform(const HttpRequest& request, StreamState& state) {
  TransferOptions options = request.options;
  // Clearing this before the scheme check refuses file URLs even when the caller's options allow
  // them.
  options.allowFileUrls = false;
  if (!options.AllowsScheme(request.url))
    throw HttpError(HttpErrorKind::Other,
                    request.url + ": " + net_detail::UnsupportedUrlText(options));
  net_detail::CurlHandle handle;
  state.handle = &handle;
  CURL* e = handle.get();
  handle.Apply(request.url, options);
  handle.SetMethod(request.method, request.body);
  handle.SetHeaders(request.AllHeaders());
  // An error status is a failure of the request, and its page is not the caller's body.
  curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
  // A blockSize of 1 still asks for a 1024-byte buffer; OnBody cuts what arrives to the caller's
  // size.
  curl_easy_setopt(
      e, CURLOPT_BUFFERSIZE,
      static_cast<long>(std::clamp<std::size_t>(state.blockSize, 1024, CURL_MAX_READ_SIZE)));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &state);
  if (*state.shouldStop) {
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &state);
  }

  const CURLcode code = curl_easy_perform(e);
  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  // The caller's own exception goes first, as curl reports it merely as a write error or an abort.
  if (state.failure) std::rethrow_exception(state.failure);
  if (code == CURLE_OK) return status;
  if (state.stopped && (code == CURLE_WRITE_ERROR || code == CURLE_ABORTED_BY_CALLBACK))
    return status;
  const std::string message = request.url + ": " + handle.FailureText(code);
  if (code == CURLE_HTTP_RETURNED_ERROR) throw HttpError(HttpErrorKind::Web, message, status);
  throw HttpError(IsWebFailure(code, handle.tooLarge()) ? HttpErrorKind::Web : HttpErrorKind::Other,
                  message);
}

}  // namespace

HttpResponse HttpClient::Send(const HttpRequest& request) {
  HttpResponse response;
  const BlockHandler collect = [&response](std::string_view block) {
    response.body.append(block);
    return HttpRead::Continue;
  };
  const StopCheck never;
  StreamState state;
  state.onBlock = &collect;
  state.shouldStop = &never;
  state.blockSize = std::size_t{256} * 1024;
  response.status = Perform(request, state);
  return response;
}

long HttpClient::Stream(const HttpRequest& request, const BlockHandler& onBlock,
                        std::size_t blockSize, const StopCheck& shouldStop) {
  StreamState state;
  state.onBlock = &onBlock;
  state.shouldStop = &shouldStop;
  // At least 1, or OnBody's loop would never advance.
  state.blockSize = std::max<std::size_t>(blockSize, 1);
  return Perform(request, state);
}

}  // namespace engine
