#pragma once
// Internal to the platform module: handing a checked URL to whatever shows it, the desktop's URL
// handler or the browser the page runs in.

#include <string>

namespace engine::platform_detail {

/// Opens `url` outside the game; failures are logged as warnings.
void LaunchUrl(const std::string& url);

}  // namespace engine::platform_detail
