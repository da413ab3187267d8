#include "util/ZQNetwork.hpp"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/core/SceneObject.hpp"
#include "engine/net/HttpClient.hpp"
#include "engine/net/WebRequest.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"

namespace ZQUtils {

engine::Ref<ZQNetwork> ZQNetwork::Instance;
bool ZQNetwork::printDebug = false;
std::atomic<bool> ZQNetwork::stopDownload{false};
std::string ZQNetwork::postRequestResult;
engine::Event<> ZQNetwork::ErrorWebDownload;
ZQLogging::ZQLogger ZQNetwork::zqLogger("ZQNetwork: ");

namespace {

std::vector<engine::FormField> ToForm(const std::vector<UrlParam>& urlParams) {
  std::vector<engine::FormField> fields;
  fields.reserve(urlParams.size());
  for (const auto& param : urlParams) fields.push_back({param.name, param.value});
  return fields;
}

void KeepPostResult(const engine::WebRequest& request) {
  if (ZQNetwork::printDebug) ZQNetwork::zqLogger.Log("Auth result : " + request.text());
  ZQNetwork::postRequestResult = request.text();
}

}  // namespace

void ZQNetwork::OnCreate() {
  if (Instance) {
    engine::Destroy(&sceneObject());
    return;
  }
  Instance = this;
  engine::DontDestroyOnLoad(&sceneObject());
  stopDownload = false;
}

void ZQNetwork::OnDestroy() {
  if (Instance.get() == this) Instance.Reset();
}

bool ZQNetwork::IsConnected() {
  using engine::NetworkReachability;
  const auto reachability = engine::Application::internetReachability();
  return reachability == NetworkReachability::ReachableViaCarrierDataNetwork ||
         reachability == NetworkReachability::ReachableViaLocalAreaNetwork;
}

std::string ZQNetwork::GetRequest(const std::string& url, const std::string& urlParams) {
  if (printDebug) engine::Log::Warning("Request to send : GET " + url + urlParams);
  engine::HttpRequest request;
  request.url = url + urlParams;
  request.userAgent = USER_AGENT;
  request.contentType = GET_CONTENT_TYPE;
  request.timeoutMs = GET_TIMEOUT_MS;
  try {
    return engine::HttpClient::Send(request).body;
  } catch (const engine::HttpError& e) {
    if (e.kind() != engine::HttpErrorKind::Web) throw;
    if (ErrorWebDownload.HasSubscribers()) ErrorWebDownload.Invoke();
    return "";
  }
}

std::string ZQNetwork::FileGetRequest(const std::string& url, const std::string& urlParams,
                                      const std::string& filePathToDownload) {
  if (printDebug) engine::Log::Warning("Request to get files : GET " + url + urlParams);
  engine::HttpRequest request;
  request.url = url + urlParams;
  request.userAgent = USER_AGENT;
  request.timeoutMs = FILE_GET_TIMEOUT_MS;

  // Opened once the answer's body starts, so a failed request leaves no file behind.
  std::ofstream file;
  bool opened = false;
  const auto open = [&] {
    if (opened) return;
    opened = true;
    file.open(filePathToDownload, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error("Cannot open " + filePathToDownload + " for writing");
  };
  const auto closeAndDelete = [&] {
    file.close();
    std::error_code ec;
    if (std::filesystem::exists(filePathToDownload, ec))
      std::filesystem::remove(filePathToDownload, ec);
  };

  try {
    engine::HttpClient::Stream(
        request,
        [&](std::string_view block) {
          open();
          if (stopDownload) {
            closeAndDelete();
            return engine::HttpRead::DiscardRest;  // the rest of the body is read and dropped
          }
          file.write(block.data(), static_cast<std::streamsize>(block.size()));
          if (!file) throw std::runtime_error("Cannot write to " + filePathToDownload);
          return engine::HttpRead::Continue;
        },
        FILE_READ_BUFFER);
    open();  // an empty body still leaves an empty file
  } catch (...) {
    file.close();
    throw;
  }
  file.close();
  std::string result = stopDownload ? "" : "Downloaded file : " + filePathToDownload;
  stopDownload = false;
  return result;
}

std::string ZQNetwork::PostRequest(const std::string& url, const std::vector<UrlParam>& urlParams) {
  auto request = engine::WebRequest::PostForm(url, ToForm(urlParams))->SendBlocking();
  KeepPostResult(*request);
  return request->text();
}

engine::Task ZQNetwork::PostRequestTask(std::string url, std::vector<UrlParam> urlParams) {
  auto request = engine::WebRequest::PostForm(url, ToForm(urlParams))->Send();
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
