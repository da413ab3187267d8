#include "engine/assets/StreamingAssets.hpp"

#include <utility>

namespace engine {
namespace {
std::string& location() {
  static std::string instance;
  return instance;
}
}  // namespace

void StreamingAssets::SetPath(std::string path) { location() = std::move(path); }

const std::string& StreamingAssets::path() { return location(); }

bool StreamingAssets::isUrl() { return location().find("://") != std::string::npos; }

std::string StreamingAssets::Combine(std::string_view fileName) {
  const std::string& base = location();
  const auto first = fileName.find_first_not_of('/');
  fileName = first == std::string_view::npos ? std::string_view{} : fileName.substr(first);
  if (fileName.empty()) return base;
  if (base.empty()) return std::string(fileName);
  // Only the joint is touched: "file:///" keeps its slashes, since the base's own text is not ours.
  std::string combined = base;
  if (combined.back() != '/') combined += '/';
  combined += fileName;
  return combined;
}

void StreamingAssets::Reset() { location().clear(); }

}  // namespace engine
