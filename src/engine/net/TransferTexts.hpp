#pragma once
// Internal to the net module: the texts of failed transfers that every platform's requests say
// alike, so that a caller meets the same words on the desktop and in a browser.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/net/TransferOptions.hpp"

namespace engine::net_detail {

/// "Answer too large: more than N bytes", for an answer past `maxBodyBytes`.
std::string TooLargeText(std::size_t maxBodyBytes);

/// "Bad status 404 Not Found"; without the reason when `reason` is empty.
std::string BadStatusText(long status, std::string_view reason);

/// The text of a URL whose scheme the request does not accept.
std::string UnsupportedUrlText(const TransferOptions& options);

}  // namespace engine::net_detail
