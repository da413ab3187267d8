#pragma once
// The framework's small HTTP toolkit: a connectivity test, a blocking GET of a body, a blocking
// GET into a file that another thread can stop, and a form POST, blocking or as a task, all over
// http and https only and each within a time-out. A scene component with static operations; the
// first one alive keeps itself and survives scene loads.
//
// Every operation runs on the calling thread. `stopDownload` is the one value another thread
// writes (through `StopDownload`); the downloading thread reads it at least once a second.

#include <atomic>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Task.hpp"
#include "logging/ZQLogger.hpp"

namespace ZQUtils {

/// One form field of a POST.
struct UrlParam {
  std::string name;
  std::string value;
};

class ZQNetwork : public engine::Component {
 public:
  /// Sent by both GET operations; the value really starts with "User-Agent=".
  static constexpr const char* USER_AGENT = "User-Agent=Mozilla/5.0 Firefox/1.0.7";
  static constexpr const char* GET_CONTENT_TYPE = "application/x-www-form-urlencoded";
  /// Milliseconds.
  static constexpr long GET_TIMEOUT_MS = 10000;
  /// Milliseconds.
  static constexpr long FILE_GET_TIMEOUT_MS = 300000;
  /// Milliseconds.
  static constexpr long POST_TIMEOUT_MS = 10000;
  /// Bytes per read of a file download.
  static constexpr std::size_t FILE_READ_BUFFER = 262144;

  /// The live component; empty until one is created.
  static engine::Ref<ZQNetwork> Instance;
  /// Switches on the request and result messages. Off by default.
  static bool printDebug;
  /// A pending request to abort the running file download; written from another thread.
  static std::atomic<bool> stopDownload;
  /// The body of the most recent POST.
  static std::string postRequestResult;
  /// Raised when a GET fails with a web error.
  static engine::Event<> ErrorWebDownload;
  static ZQLogging::ZQLogger zqLogger;

  /// True when the platform reports the internet reachable (carrier data or local network).
  static bool IsConnected();
  /// GETs url + urlParams (the caller's query text, "?" included) within `timeoutMs` and
  /// returns the body as UTF-8 text. Any failure (no connection, time-out, error status, an
  /// answer that is no HTTP or too large, a refused redirect or URL) is logged as a warning,
  /// raises ErrorWebDownload and returns "".
  static std::string GetRequest(const std::string& url, const std::string& urlParams,
                                long timeoutMs = GET_TIMEOUT_MS);
  /// GETs url + urlParams into the file `filePathToDownload` within `timeoutMs`, through a
  /// temporary file beside it that replaces it only once complete. Returns "Downloaded file : "
  /// + the path, or "" when stopped. Failures are thrown; a failed or stopped download leaves an
  /// older file at the path untouched. Clears stopDownload at the start and at the end.
  static std::string FileGetRequest(const std::string& url, const std::string& urlParams,
                                    const std::string& filePathToDownload,
                                    long timeoutMs = FILE_GET_TIMEOUT_MS);
  /// POSTs the fields as a URL-encoded form, in order, blocking the calling thread for at most
  /// `timeoutMs`; returns the answer's text (what the request holds, possibly "" on failure,
  /// which is logged as a warning) and keeps it in postRequestResult.
  static std::string PostRequest(const std::string& url, const std::vector<UrlParam>& urlParams,
                                 long timeoutMs = POST_TIMEOUT_MS);
  /// The same POST without blocking the frame loop: start the task; the text lands in
  /// postRequestResult.
  static engine::Task PostRequestTask(std::string url, std::vector<UrlParam> urlParams,
                                      long timeoutMs = POST_TIMEOUT_MS);
  /// Asks the running file download to stop. Any thread.
  static void StopDownload();

  /// Back to the process's initial statics (test fixtures).
  static void ResetStatics();

 protected:
  void OnCreate() override;
  void OnDestroy() override;
};

}  // namespace ZQUtils
