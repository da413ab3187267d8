#pragma once
// Internal to the net module: one libcurl easy handle with the settings every transfer of the
// engine shares (certificate checks against the system's CA bundle, redirects to http and https
// only, no signals so that transfers may run on any thread), the request's own bounds, and the
// texts that say what went wrong.

#include <curl/curl.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/TransferOptions.hpp"

namespace engine::net_detail {

/// Owns a curl easy handle and the header list attached to it. Not copyable, not movable (curl
/// keeps pointers to its members).
class CurlHandle {
 public:
  CurlHandle();
  CurlHandle(const CurlHandle&) = delete;
  CurlHandle& operator=(const CurlHandle&) = delete;
  CURL* get() const { return easy_.get(); }
  /// Sets the URL and the schemes, time-outs and size limit of `options`. The caller has checked
  /// the URL's scheme with `options.AllowsScheme` (curl would refuse it with a vaguer text).
  void Apply(const std::string& url, const TransferOptions& options);
  /// Sets the method: GET, HEAD (no body is read), or any other with `body` as the request body
  /// (which must outlive the transfer).
  void SetMethod(const std::string& method, const std::string& body);
  /// Replaces the request headers ("Name: value" lines); the list lives as long as the handle.
  void SetHeaders(const std::vector<std::pair<std::string, std::string>>& headers);
  /// Counts `bytes` more of the body against the size limit; false once past it (the body
  /// callback then returns 0 and `FailureText` says why).
  bool CountBody(std::size_t bytes);
  /// True once the body went past the size limit.
  bool tooLarge() const { return tooLarge_; }
  /// What went wrong, for people: "Connection refused: ...", "Timed out: ...", "Bad status 404
  /// Not Found", "Answer too large: ...", "Not an HTTP answer: ..."; empty when the transfer
  /// succeeded with a status below 400.
  std::string FailureText(CURLcode code) const;
  /// The last status line received ("HTTP/1.1 200 OK"; the last response of a redirect chain).
  const std::string& statusLine() const { return statusLine_; }

 private:
  static size_t OnHeader(char* data, size_t size, size_t count, void* user);
  /// curl's own text for the failure: the detailed buffer when filled, else the code's text.
  std::string Detail(CURLcode code) const;

  struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
  };
  struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
  };
  std::unique_ptr<CURL, EasyDeleter> easy_;
  std::unique_ptr<curl_slist, ListDeleter> headers_;
  std::unique_ptr<char[]> errorBuffer_;
  std::string statusLine_;
  std::size_t maxBodyBytes_ = 0;
  std::size_t bodyBytes_ = 0;
  bool tooLarge_ = false;
};

}  // namespace engine::net_detail
