// What the engine's web requests do on every platform: the factories, the frame loop's list of
// running requests and its hooks, the waits and aborts. How a transfer runs is the platform's
// (CurlWebRequest.cpp, FetchWebRequest.cpp).

#include "engine/net/WebRequest.hpp"

#include <algorithm>
#include <exception>

#include "engine/core/Engine.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Text.hpp"

namespace engine {
namespace {

constexpr const char* kAborted = "Request aborted";

// The frame loop's requests. Only the main thread touches this.
struct FrameLoopRequests {
  // Shares ownership, so a sent request lives on until it ends even if the caller drops it.
  std::vector<std::shared_ptr<WebRequest>> running;
  Engine* hookedEngine = nullptr;
};

FrameLoopRequests& State() {
  static FrameLoopRequests state;
  return state;
}

bool HasHeader(const std::vector<WebRequest::Header>& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [name](const WebRequest::Header& h) {
    return EqualsIgnoreCase(h.first, name);
  });
}

// Percent-encodes one form name or value.
std::string UrlEncode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  static constexpr char hex[] = "0123456789ABCDEF";
  // Taken as unsigned so that bytes from 0x80 up index `hex` within 0..15: a space becomes %20 and
  // the byte 0xE9 becomes %E9.
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 0xF]);
    }
  }
  return out;
}

}  // namespace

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
    // Empty only before the first field, since each field adds at least its "=".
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
  // Case is ignored, so a caller's "content-type" keeps the default from being added as a second
  // header.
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

bool WebRequest::Begin(const std::function<void()>& begin) {
  try {
    begin();
    return true;
  } catch (const std::exception& e) {
    transfer_.reset();
    error_ = e.what();
    done_ = true;
    return false;
  }
}

void WebRequest::Finish(int result) {
  // The outcome is read while the transfer still exists; `done_` follows last, once error, body
  // and progress are in place.
  if (transfer_) ReadOutcome(result);
  // A failed request keeps its last progress values; only success moves both to 1.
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
  // Set before starting, so a request whose start fails is not started again by a second Send.
  sent_ = true;
  // A request that could not start is already done and must not enter the list that Poll walks.
  if (!Begin([this] { Start(); })) return self;
  auto& state = State();
  inFrameLoop_ = true;
  state.running.push_back(self);
  // Hooked lazily, once per engine: an engine that never sends a request pays nothing.
  Engine* engine = Engine::TryCurrent();
  if (engine != nullptr && state.hookedEngine != engine) {
    state.hookedEngine = engine;
    engine->hooks().input.push_back([] { WebRequests::Poll(); });
    engine->hooks().shutdown.push_back([] {
      WebRequests::AbortAll();
      // Forgetting the engine lets the next one be hooked even if it is created at the same
      // address.
      State().hookedEngine = nullptr;
    });
  }
  return self;
}

std::shared_ptr<WebRequest> WebRequest::SendBlocking() {
  auto self = shared_from_this();
  if (sent_)
    WaitSent(std::nullopt);
  else
    TransferHere();
  return self;
}

WaitCondition WebRequest::Wait() {
  auto self = Send();
  // The lambda holds `self`, so the request lives as long as the condition does.
  return WaitUntil([self] { return self->isDone(); });
}

void WebRequest::WaitBlocking() { SendBlocking(); }

// Negative seconds count as 0, which sends the request and returns without waiting, true only if
// it is already done.
bool WebRequest::WaitBlockingFor(double seconds) {
  if (!sent_) Send();
  return WaitSent(std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(std::max(0.0, seconds))));
}

bool WebRequest::WaitSent(std::optional<std::chrono::steady_clock::time_point> deadline) {
  while (!isDone()) {
    // Steps of at most 50 ms let the loop look at the deadline and at finished transfers in
    // between.
    int waitMs = 50;
    if (deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          *deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      // The milliseconds left are rounded down, so 1 is added: 12.7 ms left count as 12 and give a
      // wait of 13.
      waitMs = static_cast<int>(std::min<long long>(waitMs, left.count() + 1));
    }
    // No frames run while this blocks, so the loop polls for itself; the list's other requests
    // move on and finish too.
    if (inFrameLoop_) {
      WebRequests::Poll();
      if (isDone()) break;
    }
    AwaitTransfers(waitMs);
  }
  return true;
}

void WebRequest::Abort() {
  // An unsent request is left alone and can still be sent.
  if (isDone() || !sent_) return;
  // Erasing from the list may drop the last other reference, so `self` keeps this object alive to
  // the end of the call.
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
  if (state.running.empty()) return;
  WebRequest::AdvanceTransfers();
  auto running = state.running;  // the list is edited on the way
  // The copy also owns the requests, so erasing one from the list cannot destroy it before Finish.
  for (auto& request : running) {
    const std::optional<int> result = request->Ended();
    if (!result) continue;
    std::erase(state.running, request);
    request->inFrameLoop_ = false;
    request->Finish(*result);
  }
}

std::size_t WebRequests::runningCount() { return State().running.size(); }

void WebRequests::AbortAll() {
  auto& state = State();
  auto running = state.running;  // Abort edits the list
  for (auto& request : running) request->Abort();
  state.running.clear();
  // Comes last, when the aborted requests have let go of their transfers.
  WebRequest::ReleaseTransfers();
}

}  // namespace engine
