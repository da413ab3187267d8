#include "engine/net/WebRequest.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/core/Engine.hpp"
#include "engine/net/CurlHandle.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Text.hpp"

namespace engine {
namespace {

constexpr const char* kAborted = "Request aborted";

struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

// The frame loop's transfers. Only the main thread touches this.
struct FrameLoopTransfers {
  std::unique_ptr<CURLM, MultiDeleter> multi;
  std::vector<std::shared_ptr<WebRequest>> running;
  Engine* hookedEngine = nullptr;
};

FrameLoopTransfers& State() {
  static FrameLoopTransfers state;
  return state;
}

bool HasHeader(const std::vector<WebRequest::Header>& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [name](const WebRequest::Header& h) {
    return EqualsIgnoreCase(h.first, name);
  });
}

}  // namespace

struct WebRequest::Transfer {
  net_detail::CurlHandle handle;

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

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::make_shared<WebRequest>(Key{}, "GET", std::move(url), std::string(),
                                      std::vector<Header>());
}

std::shared_ptr<WebRequest> WebRequest::GetStreamingAsset(std::string url) {
  auto request = Get(std::move(url));
  request->options_.allowFileUrls = true;
  return request;
}

std::shared_ptr<WebRequest> WebRequest::PostForm(std::string url,
                                                 const std::vector<FormField>& fields) {
  std::string body;
  for (const auto& field : fields) {
    if (!body.empty()) body += '&';
    body += net_detail::UrlEncode(field.name);
    body += '=';
    body += net_detail::UrlEncode(field.value);
  }
  return std::make_shared<WebRequest>(
      Key{}, "POST", std::move(url), std::move(body),
      std::vector<Header>{{"Content-Type", "application/x-www-form-urlencoded"}});
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body,
                                             std::vector<Header> headers) {
  if (!HasHeader(headers, "Content-Type"))
    headers.emplace_back("Content-Type", "application/octet-stream");
  return std::make_shared<WebRequest>(Key{}, "POST", std::move(url), std::move(body),
                                      std::move(headers));
}

WebRequest::WebRequest(Key, std::string method, std::string url, std::string body,
                       std::vector<Header> headers)
    : method_(std::move(method)),
      url_(std::move(url)),
      body_(std::move(body)),
      headers_(std::move(headers)) {}

WebRequest::~WebRequest() = default;

void WebRequest::SetRequestHeader(std::string name, std::string value) {
  if (sent_) {
    Log::Warning("WebRequest: header " + name + " set after sending " + url_ + " is ignored");
    return;
  }
  headers_.emplace_back(std::move(name), std::move(value));
}

void WebRequest::Prepare() {
  if (!options_.AllowsScheme(url_))
    throw std::runtime_error(net_detail::UnsupportedUrlText(options_));
  transfer_ = std::make_unique<Transfer>();
  CURL* e = transfer_->handle.get();
  transfer_->handle.Apply(url_, options_);
  if (method_ == "POST") {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, body_.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  transfer_->handle.SetHeaders(headers_);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(e, CURLOPT_PRIVATE, this);
}

void WebRequest::Finish(int curlCode) {
  const auto code = static_cast<CURLcode>(curlCode);
  if (transfer_) {
    CURL* e = transfer_->handle.get();
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &responseCode_);
    error_ = transfer_->handle.FailureText(code);
  }
  if (error_.empty()) {
    downloadProgress_ = 1;
    uploadProgress_ = 1;
  }
  transfer_.reset();
  done_ = true;
}

std::shared_ptr<WebRequest> WebRequest::Send() {
  auto self = shared_from_this();
  if (sent_) return self;
  sent_ = true;
  auto& state = State();
  try {
    Prepare();
    if (!state.multi) {
      state.multi.reset(curl_multi_init());
      if (!state.multi) throw std::runtime_error("libcurl: cannot create the transfer set");
    }
    if (curl_multi_add_handle(state.multi.get(), transfer_->handle.get()) != CURLM_OK) {
      throw std::runtime_error("libcurl: cannot start the transfer");
    }
  } catch (const std::exception& e) {
    transfer_.reset();
    error_ = e.what();
    done_ = true;
    return self;
  }
  inFrameLoop_ = true;
  state.running.push_back(self);
  // Hooked lazily, once per engine: an engine that never sends a request pays nothing.
  Engine* engine = Engine::TryCurrent();
  if (engine != nullptr && state.hookedEngine != engine) {
    state.hookedEngine = engine;
    engine->hooks().input.push_back([] { WebRequests::Poll(); });
    engine->hooks().shutdown.push_back([] {
      WebRequests::AbortAll();
      State().hookedEngine = nullptr;
    });
  }
  return self;
}

std::shared_ptr<WebRequest> WebRequest::SendBlocking() {
  auto self = shared_from_this();
  if (sent_) {
    WaitBlocking();
    return self;
  }
  sent_ = true;
  try {
    Prepare();
  } catch (const std::exception& e) {
    transfer_.reset();
    error_ = e.what();
    done_ = true;
    return self;
  }
  Finish(curl_easy_perform(transfer_->handle.get()));
  return self;
}

WaitCondition WebRequest::Wait() {
  auto self = Send();
  return WaitUntil([self] { return self->isDone(); });
}

void WebRequest::WaitBlocking() {
  if (!sent_) {
    SendBlocking();
    return;
  }
  WaitSent(std::nullopt);
}

bool WebRequest::WaitBlockingFor(double seconds) {
  if (!sent_) Send();
  return WaitSent(std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(std::max(0.0, seconds))));
}

bool WebRequest::WaitSent(std::optional<std::chrono::steady_clock::time_point> deadline) {
  auto& state = State();
  while (!isDone()) {
    int waitMs = 50;
    if (deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          *deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      waitMs = static_cast<int>(std::min<long long>(waitMs, left.count() + 1));
    }
    if (inFrameLoop_ && state.multi) {
      WebRequests::Poll();
      if (isDone()) break;
      curl_multi_poll(state.multi.get(), nullptr, 0, waitMs, nullptr);
    } else {
      std::this_thread::sleep_for(
          std::chrono::milliseconds(1));  // a blocking send on another thread
    }
  }
  return true;
}

void WebRequest::Abort() {
  if (isDone() || !sent_) return;
  auto self = shared_from_this();
  auto& state = State();
  if (inFrameLoop_) {
    if (state.multi && transfer_)
      curl_multi_remove_handle(state.multi.get(), transfer_->handle.get());
    std::erase(state.running, self);
    inFrameLoop_ = false;
  }
  error_ = kAborted;
  transfer_.reset();
  done_ = true;
}

void WebRequests::Poll() {
  auto& state = State();
  if (!state.multi || state.running.empty()) return;
  int stillRunning = 0;
  curl_multi_perform(state.multi.get(), &stillRunning);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(state.multi.get(), &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    const CURLcode result = message->data.result;  // the message dies with remove_handle
    curl_multi_remove_handle(state.multi.get(), easy);
    auto it = std::find_if(state.running.begin(), state.running.end(), [easy](const auto& r) {
      return r->transfer_ && r->transfer_->handle.get() == easy;
    });
    if (it == state.running.end()) continue;
    auto request = *it;
    state.running.erase(it);
    request->inFrameLoop_ = false;
    request->Finish(result);
  }
}

std::size_t WebRequests::runningCount() { return State().running.size(); }

void WebRequests::AbortAll() {
  auto& state = State();
  auto running = state.running;  // Abort edits the list
  for (auto& request : running) request->Abort();
  state.running.clear();
  state.multi.reset();
}

}  // namespace engine
