#pragma once
// The engine's web requests: GET (http, https; file:// for streaming assets), form POST and raw
// POST, transferred without blocking the frame loop, within the time-outs and size limit of
// their `TransferOptions`. The first `Send()` hooks the running engine: every frame, at
// the start of its input step, the transfers advance and finished requests become `isDone()`,
// so per-frame steps and tasks of that frame already see the result. Requests belong to no
// scene: they carry on across scene loads, and when the engine is destroyed the ones still
// running are aborted with an error.
//
//   auto request = engine::WebRequest::Get(url)->Send();
//   co_await request->Wait();
//   if (request->error().empty()) Use(request->text());
//
// Main thread, except `SendBlocking()`, which transfers on the calling thread without touching
// the frame loop's transfers and so may run on any thread.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Task.hpp"
#include "engine/net/TransferOptions.hpp"

namespace engine {

/// One field of a form POST.
struct FormField {
  std::string name;
  std::string value;
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
  struct Key {};  // requests are made only through the factories, always shared

 public:
  using Header = std::pair<std::string, std::string>;

  /// A GET of `url` (http or https).
  static std::shared_ptr<WebRequest> Get(std::string url);
  /// A GET of a streaming asset where the streaming assets are a URL: as `Get`, and file:// URLs
  /// are read too.
  static std::shared_ptr<WebRequest> GetStreamingAsset(std::string url);
  /// A POST of `fields`, URL-encoded in order ("a=1&b=2"), as application/x-www-form-urlencoded.
  /// No fields post an empty body.
  static std::shared_ptr<WebRequest> PostForm(std::string url,
                                              const std::vector<FormField>& fields);
  /// A POST of `body` as is. Without a Content-Type among `headers` it goes as
  /// application/octet-stream.
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body,
                                          std::vector<Header> headers = {});

  WebRequest(Key, std::string method, std::string url, std::string body,
             std::vector<Header> headers);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  /// Adds a request header; before sending only.
  void SetRequestHeader(std::string name, std::string value);
  /// Whole-transfer time limit in seconds; 0 (the default) waits as long as the answer keeps
  /// moving (the options' connect time-out and low-speed limit still apply).
  void SetTimeout(int seconds) { options_.timeoutMs = 1000L * seconds; }
  /// The time-outs, size limit and schemes of this request; changed before sending only.
  TransferOptions& options() { return options_; }
  const TransferOptions& options() const { return options_; }

  /// Starts the transfer, polled by the frame loop; returns this request. Sending twice does
  /// nothing.
  std::shared_ptr<WebRequest> Send();
  /// Transfers on the calling thread until done; returns this request. If it was already sent
  /// with `Send()`, waits for it as `WaitBlocking()` does.
  std::shared_ptr<WebRequest> SendBlocking();
  /// Awaitable for tasks: resumes on the first frame after the request is done (sends it first
  /// when it has not been sent).
  WaitCondition Wait();
  /// Blocks the calling (main) thread until done, advancing the frame loop's transfers directly
  /// (no frames run meanwhile). Sends the request first when it has not been sent.
  void WaitBlocking();
  /// As `WaitBlocking()`, but for at most `seconds` of real time (the frame loop's clock stands
  /// still meanwhile, so it is not used). True when the request is done; false when it is still
  /// running at the deadline, which leaves it running.
  bool WaitBlockingFor(double seconds);
  /// Ends a running transfer now: done, with the error "Request aborted".
  void Abort();

  const std::string& url() const { return url_; }
  const std::string& method() const { return method_; }
  /// True once the transfer has ended, successfully or not.
  bool isDone() const { return done_.load(); }
  /// Empty on success; otherwise what went wrong ("Connection refused: ...", "Timed out: ...",
  /// "Bad status 404 Not Found" for a status of 400 or more, "Answer too large: ..."). Valid
  /// once done.
  const std::string& error() const { return error_; }
  /// The final HTTP status (0 before a response, and for file://).
  long responseCode() const { return responseCode_; }
  /// The body received so far (the error page too, for a status >= 400), as text.
  const std::string& text() const { return received_; }
  /// The same body as bytes.
  std::span<const std::uint8_t> data() const {
    return {reinterpret_cast<const std::uint8_t*>(received_.data()), received_.size()};
  }
  /// 0..1 of the body; 0 while its length is unknown, 1 once done.
  float downloadProgress() const { return downloadProgress_.load(); }
  /// 0..1 of the request body; 1 once done.
  float uploadProgress() const { return uploadProgress_.load(); }

 private:
  friend class WebRequests;
  /// One running transfer, defined by the platform's source.
  struct Transfer;
  /// Deletes a transfer where its type is complete.
  struct TransferDeleter {
    void operator()(Transfer* transfer) const;
  };

  /// Runs `begin`, which sets up or starts the transfer; when it throws, the request is done with
  /// the exception's text as its error and this returns false.
  bool Begin(const std::function<void()>& begin);
  /// Reads the ended transfer's outcome, then ends the request.
  void Finish(int result);
  /// The wait of a sent request, until done or past `deadline`; false at the deadline.
  bool WaitSent(std::optional<std::chrono::steady_clock::time_point> deadline);

  // The platform's side: CurlWebRequest.cpp on the desktop, FetchWebRequest.cpp in a browser.
  /// Starts the transfer among the frame loop's; throws std::exception when it cannot.
  void Start();
  /// Sends a request not sent yet and transfers it until done, on the calling thread.
  void TransferHere();
  /// The platform's result code once the transfer has ended; empty while it runs.
  std::optional<int> Ended() const;
  /// The status, body and error of the ended transfer, from its result code.
  void ReadOutcome(int result);
  /// Lets the running transfers move for up to `milliseconds` (a blocking wait's step).
  void AwaitTransfers(int milliseconds);
  /// Moves the frame loop's transfers on, without waiting, so that `Ended` sees the ended ones.
  static void AdvanceTransfers();
  /// Frees what the frame loop's transfers share, once none runs.
  static void ReleaseTransfers();

  std::string method_;
  std::string url_;
  std::string body_;
  std::vector<Header> headers_;
  TransferOptions options_;

  std::unique_ptr<Transfer, TransferDeleter> transfer_;
  bool sent_ = false;
  bool inFrameLoop_ = false;
  std::atomic<bool> done_{false};
  std::string error_;
  long responseCode_ = 0;
  std::string received_;
  std::atomic<float> downloadProgress_{0};
  std::atomic<float> uploadProgress_{0};
};

/// The frame loop's side of the requests sent with `WebRequest::Send()`.
class WebRequests {
 public:
  /// Advances every running transfer without waiting; the engine's input hook calls it each frame.
  static void Poll();
  /// Requests sent with `Send()` that are not done yet.
  static std::size_t runningCount();
  /// Aborts every running request (the engine's shutdown hook calls it).
  static void AbortAll();
};

}  // namespace engine
