/*
 * Builds the wording of failed transfers from the limit, status or options handed in, and keeps no
 * state.
 */
#include "engine/net/TransferTexts.hpp"

namespace engine::net_detail {

std::string TooLargeText(std::size_t maxBodyBytes) {
  return "Answer too large: more than " + std::to_string(maxBodyBytes) + " bytes";
}

std::string BadStatusText(long status, std::string_view reason) {
  return "Bad status " + std::to_string(status) +
         (reason.empty() ? std::string() : " " + std::string(reason));
}

// The schemes named follow `allowFileUrls`, as `AllowsScheme` does, so text and check agree.
std::string UnsupportedUrlText(const TransferOptions& options) {
  return std::string("Unsupported URL scheme: only ") +
         (options.allowFileUrls ? "http, https and file" : "http and https") + " are accepted";
}

}  // namespace engine::net_detail
