#pragma once
// Internal to the net module: one libcurl easy handle with the settings every transfer of the
// engine shares (certificate checks against the system's CA bundle, the protocols we allow,
// no signals so that transfers may run on any thread).

#include <curl/curl.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine::net_detail {

/// Owns a curl easy handle and the header list attached to it. Move-only.
class CurlHandle {
 public:
  CurlHandle();
  CURL* get() const { return easy_.get(); }
  /// Replaces the request headers ("Name: value" lines); the list lives as long as the handle.
  void SetHeaders(const std::vector<std::pair<std::string, std::string>>& headers);
  /// curl's own text for the last failure: the detailed buffer when filled, else the code's text.
  std::string ErrorText(CURLcode code) const;

 private:
  struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
  };
  struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
  };
  std::unique_ptr<CURL, EasyDeleter> easy_;
  std::unique_ptr<curl_slist, ListDeleter> headers_;
  std::unique_ptr<char[]> errorBuffer_;
};

/// Percent-encodes one form name or value.
std::string UrlEncode(const std::string& text);

}  // namespace engine::net_detail
