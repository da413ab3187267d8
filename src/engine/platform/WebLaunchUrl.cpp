#include <emscripten.h>

#include "engine/platform/LaunchUrl.hpp"

namespace engine::platform_detail {

// A new browser tab that cannot reach back into the game's page (a browser that blocks it says
// so itself: with noopener the page learns nothing of the tab).
void LaunchUrl(const std::string& url) {
  EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, url.c_str());
}

}  // namespace engine::platform_detail
