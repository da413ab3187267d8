/*
 * Admits or refuses a URL by its scheme alone.
 */
#include "engine/net/TransferOptions.hpp"

#include "engine/platform/Text.hpp"

namespace engine {

bool TransferOptions::AllowsScheme(std::string_view url) const {
  const auto colon = url.find("://");
  // Without "://" there is no scheme to judge, so "localhost/a" is refused.
  if (colon == std::string_view::npos) return false;
  const std::string scheme = ToLower(url.substr(0, colon));
  return scheme == "http" || scheme == "https" || (allowFileUrls && scheme == "file");
}

}  // namespace engine
