/*
 * Stores the quality settings in one static state and keeps them in range, so that readers can use
 * the level as an index into the names without checking it.
 */
#include "engine/platform/Quality.hpp"

#include <algorithm>

#include "engine/platform/Log.hpp"

namespace engine {
namespace {

struct QualityState {
  std::vector<std::string> names{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
  int level = 3;
  bool expensive = true;
  int textureLimit = 0;
};

QualityState& QualityStatics() {
  static QualityState state;
  return state;
}

int Clamp(int index) {
  // Needs a non-empty name list, since an upper bound of -1 would break std::clamp; SetNames
  // refuses an empty one.
  return std::clamp(index, 0, static_cast<int>(QualityStatics().names.size()) - 1);
}

}  // namespace

int Quality::GetQualityLevel() { return QualityStatics().level; }

void Quality::SetQualityLevel(int index, bool applyExpensiveChanges) {
  auto& s = QualityStatics();
  s.level = Clamp(index);
  s.expensive = applyExpensiveChanges;
}

bool Quality::lastChangeWasExpensive() { return QualityStatics().expensive; }

const std::vector<std::string>& Quality::names() { return QualityStatics().names; }

void Quality::SetNames(std::vector<std::string> names) {
  if (names.empty()) {
    Log::Warning("Quality: an empty list of quality levels is ignored");
    return;
  }
  auto& s = QualityStatics();
  s.names = std::move(names);
  // Must follow the assignment: with level 3 and two new names the level becomes 1.
  s.level = Clamp(s.level);
}

int Quality::masterTextureLimit() { return QualityStatics().textureLimit; }
void Quality::SetMasterTextureLimit(int limit) {
  QualityStatics().textureLimit = std::max(0, limit);
}

void Quality::Reset() { QualityStatics() = QualityState{}; }

}  // namespace engine
