#include "engine/net/CurlHandle.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "engine/net/TransferTexts.hpp"

namespace engine::net_detail {
namespace {
void InitCurlOnce() {
  // A static local is initialised once even when two threads start their first transfer.
  static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (code != CURLE_OK)
    throw std::runtime_error(std::string("libcurl: ") + curl_easy_strerror(code));
}

/// "Not Found" of "HTTP/1.1 404 Not Found"; empty when the line has no reason (HTTP/2).
std::string_view Reason(std::string_view statusLine) {
  const auto first = statusLine.find(' ');
  if (first == std::string_view::npos) return {};
  const auto second = statusLine.find(' ', first + 1);
  if (second == std::string_view::npos) return {};
  return statusLine.substr(second + 1);
}
}  // namespace

CurlHandle::CurlHandle() : errorBuffer_(std::make_unique<char[]>(CURL_ERROR_SIZE)) {
  InitCurlOnce();
  easy_.reset(curl_easy_init());
  if (!easy_) throw std::runtime_error("libcurl: cannot create a transfer handle");
  CURL* e = easy_.get();
  errorBuffer_[0] = '\0';
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer_.get());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // A server may send us elsewhere on the web, never into the device's files.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
  // Standard certificate validation: the peer's chain against the system bundle, and its name.
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &CurlHandle::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
}

void CurlHandle::Apply(const std::string& url, const TransferOptions& options) {
  CURL* e = easy_.get();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  if (options.allowFileUrls) curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
  if (options.timeoutMs > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, options.timeoutMs);
  if (options.connectTimeoutMs > 0)
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
  if (options.lowSpeedBytesPerSecond > 0 && options.lowSpeedSeconds > 0) {
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytesPerSecond);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, options.lowSpeedSeconds);
  }
  maxBodyBytes_ = options.maxBodyBytes;
  // A declared length past the limit is refused before any of the body arrives; an undeclared
  // one is counted as it comes (CountBody).
  if (maxBodyBytes_ > 0)
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes_));
}

void CurlHandle::SetMethod(const std::string& method, const std::string& body) {
  CURL* e = easy_.get();
  if (method == "GET") {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    return;
  }
  if (method == "HEAD") {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    return;
  }
  if (method == "POST")
    curl_easy_setopt(e, CURLOPT_POST, 1L);
  else
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
  curl_easy_setopt(e, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
}

size_t CurlHandle::OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* handle = static_cast<CurlHandle*>(user);
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    handle->statusLine_ = std::string(line);  // the last response of a redirect chain wins
  }
  return size * count;
}

void CurlHandle::SetHeaders(const std::vector<std::pair<std::string, std::string>>& headers) {
  curl_slist* list = nullptr;
  for (const auto& [name, value] : headers) {
    // "Name;" is curl's way to send a header with an empty value ("Name:" would remove it).
    std::string line = name;
    if (value.empty())
      line += ';';
    else
      line.append(": ").append(value);
    curl_slist* grown = curl_slist_append(list, line.c_str());
    if (grown == nullptr) {
      curl_slist_free_all(list);
      throw std::runtime_error("libcurl: out of memory for request headers");
    }
    list = grown;
  }
  // Large bodies would otherwise wait up to a second for a "100 Continue" the server may never
  // send.
  if (curl_slist* grown = curl_slist_append(list, "Expect:")) list = grown;
  headers_.reset(list);
  curl_easy_setopt(easy_.get(), CURLOPT_HTTPHEADER, list);
}

bool CurlHandle::CountBody(std::size_t bytes) {
  bodyBytes_ += bytes;
  if (maxBodyBytes_ > 0 && bodyBytes_ > maxBodyBytes_) tooLarge_ = true;
  return !tooLarge_;
}

std::string CurlHandle::Detail(CURLcode code) const {
  if (errorBuffer_[0] != '\0') return std::string(errorBuffer_.get());
  return curl_easy_strerror(code);
}

std::string CurlHandle::FailureText(CURLcode code) const {
  long status = 0;
  curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
  if (tooLarge_ || code == CURLE_FILESIZE_EXCEEDED) return TooLargeText(maxBodyBytes_);
  if (code == CURLE_HTTP_RETURNED_ERROR || (code == CURLE_OK && status >= 400)) {
    return BadStatusText(status, Reason(statusLine_));
  }
  switch (code) {
    case CURLE_OK:
      return {};
    case CURLE_COULDNT_CONNECT: {
      long osError = 0;
      curl_easy_getinfo(easy_.get(), CURLINFO_OS_ERRNO, &osError);
      return (osError == ECONNREFUSED ? "Connection refused: " : "Could not connect: ") +
             Detail(code);
    }
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return "Host not found: " + Detail(code);
    case CURLE_OPERATION_TIMEDOUT:
      return "Timed out: " + Detail(code);
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
      return "Answer cut off: " + Detail(code);
    case CURLE_UNSUPPORTED_PROTOCOL:
      // The URL's own scheme was checked before sending: this is the server's doing, either a
      // redirect to a scheme we refuse or an answer that is no HTTP at all.
      if (status >= 300 && status < 400) return "Redirect refused: " + Detail(code);
      return "Not an HTTP answer: " + Detail(code);
    case CURLE_WEIRD_SERVER_REPLY:
      return "Not an HTTP answer: " + Detail(code);
    case CURLE_TOO_MANY_REDIRECTS:
      return "Too many redirects: " + Detail(code);
    case CURLE_PEER_FAILED_VERIFICATION:
      return "Certificate not trusted: " + Detail(code);
    case CURLE_SSL_CONNECT_ERROR:
      return "TLS handshake failed: " + Detail(code);
    default:
      return Detail(code);
  }
}

}  // namespace engine::net_detail
