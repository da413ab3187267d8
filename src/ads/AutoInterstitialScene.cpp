/*
 * Reconciles a scene list with the project's configured names, either building it once at run time
 * or recomputing its skip flags for the inspector.
 */
#include "ads/AutoInterstitialScene.hpp"

#include <algorithm>

#include "config/ZQProjectInfoInside.hpp"

namespace ZQEvents {

std::shared_ptr<AutoInterstitialScene::List> AutoInterstitialScene::UpdateList(
    std::shared_ptr<List> source, bool fromInspector) {
  const auto& projectScenes = ZQConfigsParser::ZQProjectInfoInside::autoInterstitialScenes;
  if (!fromInspector) {
    if (source) return source;
    auto list = std::make_shared<List>();
    if (projectScenes) {
      for (const auto& name : *projectScenes) {
        // The search keeps the first occurrence and the project's order: A, B, A gives entries A
        // and B.
        const bool entered =
            std::any_of(list->begin(), list->end(), [&](const auto& e) { return e.name == name; });
        if (!entered) list->emplace_back(name, false);
      }
    }
    return list;
  }
  if (!source) source = std::make_shared<List>();
  if (projectScenes) {
    // Entries change in place, so other holders of this list see the new flags.
    for (auto& entry : *source) {
      entry.skip = std::find(projectScenes->begin(), projectScenes->end(), entry.name) ==
                   projectScenes->end();
    }
  }
  return source;
}

}  // namespace ZQEvents
