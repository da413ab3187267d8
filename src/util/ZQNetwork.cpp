/*
 * Sends GET and POST requests and streams downloads to disk, with one persistent scene object as
 * the shared instance. Both POST paths build their request through the same helper and leave the
 * reply text in `postRequestResult`, so a later POST overwrites an earlier one's. A download runs
 * until its body ends, an exception leaves it, or `StopDownload` raises the shared flag that it
 * polls. Failures surface differently: `GetRequest` turns them into empty text and an event, while
 * `FileGetRequest` rethrows.
 */
#include "util/ZQNetwork.hpp"

#include <exception>
#include <memory>

#include "engine/core/SceneObject.hpp"
#include "engine/net/HttpClient.hpp"
#include "engine/net/WebRequest.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"
#include "util/DownloadFile.hpp"

namespace ZQUtils {

engine::Ref<ZQNetwork> ZQNetwork::Instance;
bool ZQNetwork::printDebug = false;
// Atomic because `FileGetRequest` blocks its own thread while it polls the flag, so a stop may
// have to come from another one.
std::atomic<bool> ZQNetwork::stopDownload{false};
std::string ZQNetwork::postRequestResult;
engine::Event<> ZQNetwork::ErrorWebDownload;
ZQLogging::ZQLogger ZQNetwork::zqLogger("ZQNetwork: ");

namespace {

std::shared_ptr<engine::WebRequest> PostForm(const std::string& url,
                                             const std::vector<UrlParam>& urlParams,
                                             long timeoutMs) {
  std::vector<engine::FormField> fields;
  fields.reserve(urlParams.size());
  for (const auto& param : urlParams) fields.push_back({param.name, param.value});
  auto request = engine::WebRequest::PostForm(url, fields);
  request->options().timeoutMs = timeoutMs;
  return request;
}

// A failed request is logged but its text is stored all the same, so the previous result never
// survives a new POST that gets this far.
void KeepPostResult(const engine::WebRequest& request) {
  if (!request.error().empty())
    ZQNetwork::zqLogger.LogWarning("POST " + request.url() + " failed: " + request.error());
  if (ZQNetwork::printDebug) ZQNetwork::zqLogger.Log("Auth result : " + request.text());
  ZQNetwork::postRequestResult = request.text();
}

}  // namespace

void ZQNetwork::OnCreate() {
  // The first instance wins: a later one destroys its own scene object and returns before it can
  // touch the stop flag of a running download.
  if (Instance) {
    engine::Destroy(&sceneObject());
    return;
  }
  Instance = this;
  engine::DontDestroyOnLoad(&sceneObject());
  stopDownload = false;
}

void ZQNetwork::OnDestroy() {
  // A rejected duplicate is destroyed too; without this test it would clear the reference to the
  // surviving instance.
  if (Instance.get() == this) Instance.Reset();
}

bool ZQNetwork::IsConnected() {
  using engine::NetworkReachability;
  const auto reachability = engine::Application::internetReachability();
  return reachability == NetworkReachability::ReachableViaCarrierDataNetwork ||
         reachability == NetworkReachability::ReachableViaLocalAreaNetwork;
}

std::string ZQNetwork::GetRequest(const std::string& url, const std::string& urlParams,
                                  long timeoutMs) {
  if (printDebug) engine::Log::Warning("Request to send : GET " + url + urlParams);
  engine::HttpRequest request;
  // The two parts are joined as they are, so `urlParams` must bring its own "?" and any escaping:
  // "/list" and "?id=7" give "/list?id=7".
  request.url = url + urlParams;
  request.userAgent = USER_AGENT;
  request.contentType = GET_CONTENT_TYPE;
  request.options.timeoutMs = timeoutMs;
  try {
    return engine::HttpClient::Send(request).body;
  } catch (const std::exception& e) {
    // The caller's one way to learn of a failure is the empty text and the event; the log
    // says what went wrong.
    zqLogger.LogWarning(std::string("GET failed: ") + e.what());
    if (ErrorWebDownload.HasSubscribers()) ErrorWebDownload.Invoke();
    return "";
  }
}

std::string ZQNetwork::FileGetRequest(const std::string& url, const std::string& urlParams,
                                      const std::string& filePathToDownload, long timeoutMs) {
  // A stop meant for an earlier download must not end this one.
  stopDownload = false;
  if (printDebug) engine::Log::Warning("Request to get files : GET " + url + urlParams);
  engine::HttpRequest request;
  request.url = url + urlParams;
  request.userAgent = USER_AGENT;
  request.options.timeoutMs = timeoutMs;
  request.options.maxBodyBytes = 0;  // the body goes to the disk, not to memory
  try {
    DownloadFile file(filePathToDownload);
    engine::HttpClient::Stream(
        request,
        [&](std::string_view block) {
          if (stopDownload) return engine::HttpRead::Stop;
          file.Write(block);
          return engine::HttpRead::Continue;
        },
        FILE_READ_BUFFER, [] { return stopDownload.load(); });
    // Read once before the reset below, so that the commit and the returned text follow the same
    // answer.
    const bool stopped = stopDownload;
    if (!stopped) file.Commit();  // a stopped download's part goes with `file`
    stopDownload = false;
    return stopped ? "" : "Downloaded file : " + filePathToDownload;
  } catch (...) {
    stopDownload = false;
    throw;
  }
}

std::string ZQNetwork::PostRequest(const std::string& url, const std::vector<UrlParam>& urlParams,
                                   long timeoutMs) {
  auto request = PostForm(url, urlParams, timeoutMs)->SendBlocking();
  KeepPostResult(*request);
  return request->text();
}

// The strings and the list are taken by value because the coroutine can outlive the caller's
// arguments. The reply is in `postRequestResult` only once the task has finished.
engine::Task ZQNetwork::PostRequestTask(std::string url, std::vector<UrlParam> urlParams,
                                        long timeoutMs) {
  auto request = PostForm(url, urlParams, timeoutMs)->Send();
  co_await request->Wait();
  KeepPostResult(*request);
}

void ZQNetwork::StopDownload() { stopDownload = true; }

void ZQNetwork::ResetStatics() {
  Instance.Reset();
  printDebug = false;
  stopDownload = false;
  postRequestResult.clear();
  ErrorWebDownload.Clear();
}

}  // namespace ZQUtils
