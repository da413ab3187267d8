// The engine's web requests in a browser: each transfer is one browser fetch (Emscripten's fetch
// API), which finishes between frames; the frame loop's poll hands the finished ones over. The
// page is built with Asyncify, so the blocking waits let the browser run meanwhile.

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Engine.hpp"
#include "engine/net/WebRequest.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Text.hpp"

namespace engine {
namespace {

constexpr const char* kAborted = "Request aborted";

// The frame loop's transfers. Only the main thread touches this.
struct FrameLoopTransfers {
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

std::string UrlEncode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

// One browser fetch; the browser calls back when it ends, and the poll reads `ended`.
struct WebRequest::Transfer {
  std::vector<std::string> headerTexts;
  std::vector<const char*> headerPointers;
  emscripten_fetch_t* fetch = nullptr;
  bool ended = false;
  bool failed = false;

  ~Transfer() {
    if (fetch != nullptr) emscripten_fetch_close(fetch);  // closing a running fetch aborts it
  }

  static void OnEnd(emscripten_fetch_t* fetch, bool failed) {
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    transfer->ended = true;
    transfer->failed = failed;
  }
  static void OnSuccess(emscripten_fetch_t* fetch) { OnEnd(fetch, false); }
  static void OnError(emscripten_fetch_t* fetch) { OnEnd(fetch, true); }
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
    body += UrlEncode(field.name);
    body += '=';
    body += UrlEncode(field.value);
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
  if (!options_.AllowsScheme(url_) || url_.starts_with("file:"))
    throw std::runtime_error("Unsupported URL: only http and https are fetched in a browser");
  transfer_ = std::make_unique<Transfer>();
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

void WebRequest::Finish(int failed) {
  if (transfer_ && transfer_->fetch != nullptr) {
    const emscripten_fetch_t& f = *transfer_->fetch;
    responseCode_ = f.status;
    const auto size = static_cast<std::size_t>(f.numBytes);
    if (options_.maxBodyBytes != 0 && size > options_.maxBodyBytes) {
      error_ = "Answer too large: more than " + std::to_string(options_.maxBodyBytes) + " bytes";
    } else {
      received_.assign(f.data != nullptr ? f.data : "", size);
    }
    if (!error_.empty()) {
      // the size was the fault
    } else if (responseCode_ >= 400) {
      error_ = "Bad status " + std::to_string(responseCode_) +
               (f.statusText[0] != '\0' ? " " + std::string(f.statusText) : std::string());
    } else if (failed != 0 || responseCode_ == 0) {
      error_ = "Could not connect: " + (f.statusText[0] != '\0' ? std::string(f.statusText) : url_);
    }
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
  Send();
  WaitSent(std::nullopt);
  return shared_from_this();
}

WaitCondition WebRequest::Wait() {
  auto self = Send();
  return WaitUntil([self] { return self->isDone(); });
}

void WebRequest::WaitBlocking() {
  if (!sent_) Send();
  WaitSent(std::nullopt);
}

bool WebRequest::WaitBlockingFor(double seconds) {
  if (!sent_) Send();
  return WaitSent(std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(std::max(0.0, seconds))));
}

bool WebRequest::WaitSent(std::optional<std::chrono::steady_clock::time_point> deadline) {
  while (!isDone()) {
    if (deadline && std::chrono::steady_clock::now() >= *deadline) return false;
    WebRequests::Poll();
    if (!isDone()) emscripten_sleep(1);
  }
  return true;
}

void WebRequest::Abort() {
  if (isDone() || !sent_) return;
  auto self = shared_from_this();
  if (inFrameLoop_) {
    std::erase(State().running, self);
    inFrameLoop_ = false;
  }
  error_ = kAborted;
  transfer_.reset();
  done_ = true;
}

void WebRequests::Poll() {
  auto& state = State();
  auto running = state.running;  // Finish may start other requests
  for (auto& request : running) {
    if (!request->transfer_ || !request->transfer_->ended) continue;
    std::erase(state.running, request);
    request->inFrameLoop_ = false;
    request->Finish(request->transfer_->failed ? 1 : 0);
  }
}

std::size_t WebRequests::runningCount() { return State().running.size(); }

void WebRequests::AbortAll() {
  auto running = State().running;  // Abort edits the list
  for (auto& request : running) request->Abort();
  State().running.clear();
}

}  // namespace engine
