#include "engine/net/CurlHandle.hpp"

#include <cstring>
#include <stdexcept>

namespace engine::net_detail {
namespace {
void InitCurlOnce() {
  // A static local is initialised once even when two threads start their first transfer.
  static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (code != CURLE_OK)
    throw std::runtime_error(std::string("libcurl: ") + curl_easy_strerror(code));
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
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
  // Standard certificate validation: the peer's chain against the system bundle, and its name.
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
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

std::string CurlHandle::ErrorText(CURLcode code) const {
  if (errorBuffer_[0] != '\0') return std::string(errorBuffer_.get());
  return curl_easy_strerror(code);
}

std::string UrlEncode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  static constexpr char hex[] = "0123456789ABCDEF";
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

}  // namespace engine::net_detail
