#pragma once
// What the tests of the debug menus read: the header of the last frame's menu and the entry
// names of a folder.

#include <string>
#include <vector>

#include "debugmenu/MenuFolder.hpp"
#include "engine/gui/DrawList.hpp"
#include "engine/testing/Harness.hpp"

namespace test_support {

/// The text of the last frame's first box, which a debug menu draws as its header; empty when
/// the frame drew no box.
inline std::string MenuHeader(const engine::testing::Harness& harness) {
  const auto boxes = harness.DrawList().OfKind(engine::DrawKind::Box);
  return boxes.empty() ? std::string() : boxes[0].text;
}

/// The names of `folder`'s entries, in their order.
inline std::vector<std::string> FolderLabels(const Tallyo::MenuFolderPtr& folder) {
  std::vector<std::string> labels;
  for (const auto& entry : folder->menuFolders) labels.push_back(entry->name);
  return labels;
}

}  // namespace test_support
