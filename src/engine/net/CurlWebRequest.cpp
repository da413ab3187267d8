// The engine's web requests on the desktop: each transfer is a libcurl easy handle, in one multi
// handle that the frame loop's poll moves on without waiting; a blocking send performs its handle
// on the calling thread.

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/net/CurlHandle.hpp"
#include "engine/net/TransferTexts.hpp"
#include "engine/net/WebRequest.hpp"

namespace engine {
namespace {

struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

// The frame loop's transfer set, made on the first `Send`. Only the main thread touches this.
std::unique_ptr<CURLM, MultiDeleter>& Multi() {
  static std::unique_ptr<CURLM, MultiDeleter> multi;
  return multi;
}

}  // namespace

struct WebRequest::Transfer {
  net_detail::CurlHandle handle;
  /// The transfer set holding the handle; null when it is in none.
  CURLM* multi = nullptr;
  bool ended = false;
  CURLcode result = CURLE_OK;

  explicit Transfer(WebRequest& request);
  ~Transfer() {
    if (multi != nullptr) curl_multi_remove_handle(multi, handle.get());
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* request = static_cast<WebRequest*>(user);
    if (!request->transfer_->handle.CountBody(size * count)) return 0;  // too large: curl fails
    request->received_.append(data, size * count);
    return size * count;
  }

  static int OnProgress(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal,
                        curl_off_t upNow) {
    auto* request = static_cast<WebRequest*>(user);
    if (downTotal > 0)
      request->downloadProgress_ = static_cast<float>(downNow) / static_cast<float>(downTotal);
    if (upTotal > 0)
      request->uploadProgress_ = static_cast<float>(upNow) / static_cast<float>(upTotal);
    return 0;
  }
};

WebRequest::Transfer::Transfer(WebRequest& request) {
  const TransferOptions& options = request.options_;
  if (!options.AllowsScheme(request.url_))
    throw std::runtime_error(net_detail::UnsupportedUrlText(options));
  CURL* e = handle.get();
  handle.Apply(request.url_, options);
  handle.SetMethod(request.method_, request.body_);
  handle.SetHeaders(request.headers_);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &request);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &request);
  // The poll finds the transfer of a finished handle through this.
  curl_easy_setopt(e, CURLOPT_PRIVATE, this);
}

void WebRequest::TransferDeleter::operator()(Transfer* transfer) const { delete transfer; }

void WebRequest::Start() {
  transfer_.reset(new Transfer(*this));
  auto& multi = Multi();
  if (!multi) {
    multi.reset(curl_multi_init());
    if (!multi) throw std::runtime_error("libcurl: cannot create the transfer set");
  }
  if (curl_multi_add_handle(multi.get(), transfer_->handle.get()) != CURLM_OK)
    throw std::runtime_error("libcurl: cannot start the transfer");
  transfer_->multi = multi.get();
}

void WebRequest::TransferHere() {
  sent_ = true;
  if (Begin([this] { transfer_.reset(new Transfer(*this)); }))
    Finish(curl_easy_perform(transfer_->handle.get()));
}

std::optional<int> WebRequest::Ended() const {
  if (!transfer_ || !transfer_->ended) return std::nullopt;
  return transfer_->result;
}

void WebRequest::ReadOutcome(int result) {
  curl_easy_getinfo(transfer_->handle.get(), CURLINFO_RESPONSE_CODE, &responseCode_);
  error_ = transfer_->handle.FailureText(static_cast<CURLcode>(result));
}

void WebRequest::AwaitTransfers(int milliseconds) {
  if (inFrameLoop_)
    curl_multi_poll(Multi().get(), nullptr, 0, milliseconds, nullptr);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a blocking send on another thread
}

void WebRequest::AdvanceTransfers() {
  CURLM* multi = Multi().get();
  if (multi == nullptr) return;
  int stillRunning = 0;
  curl_multi_perform(multi, &stillRunning);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    const CURLcode result = message->data.result;  // the message dies with remove_handle
    curl_multi_remove_handle(multi, easy);
    Transfer* transfer = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &transfer);
    if (transfer == nullptr) continue;
    transfer->multi = nullptr;
    transfer->ended = true;
    transfer->result = result;
  }
}

void WebRequest::ReleaseTransfers() { Multi().reset(); }

}  // namespace engine
