/*
 * Tallies announced newcomers per execution order, then makes room for them in one go. Expect
 * leaves the groups untouched; ReserveExpected later makes missing groups, reserves their storage
 * and drops the tallies. Clear empties one list's groups.
 */
#include "engine/core/WalkLists.hpp"

namespace engine {

void WalkLists::AddSlot(std::size_t at, int order) {
  const auto offset = static_cast<std::ptrdiff_t>(at);
  orders_.insert(orders_.begin() + offset, order);
  // Every list gets the empty group at the same place, since one slot number serves them all.
  for (auto& groups : lists_) groups.insert(groups.begin() + offset, Group{});
}

void WalkLists::Expect(int order, unsigned lists) {
  const auto at = std::lower_bound(expectedOrders_.begin(), expectedOrders_.end(), order);
  const auto offset = static_cast<std::size_t>(at - expectedOrders_.begin());
  const std::size_t width = lists_.size();
  if (at == expectedOrders_.end() || *at != order) {
    expectedOrders_.insert(at, order);
    // The counts form a flat table, one row of `width` per order: with width 3, row 2 starts at
    // index 6.
    expected_.insert(expected_.begin() + static_cast<std::ptrdiff_t>(offset * width), width, 0);
  }
  for (std::size_t list = 0; list < width; ++list) {
    if ((lists >> list) & 1u) ++expected_[offset * width + list];
  }
}

void WalkLists::ReserveExpected() {
  const std::size_t width = lists_.size();
  for (std::size_t i = 0; i < expectedOrders_.size(); ++i) {
    const std::size_t slot = Slot(expectedOrders_[i]);
    for (std::size_t list = 0; list < width; ++list) {
      auto& entries = lists_[list][slot].entries;
      const std::size_t needed = entries.size() + expected_[i * width + list];
      // Doubling still, so that a few newcomers a frame do not copy the group every frame.
      if (needed > entries.capacity()) entries.reserve(std::max(needed, 2 * entries.capacity()));
    }
  }
  expectedOrders_.clear();
  expected_.clear();
}

void WalkLists::Clear(int list) {
  for (Group& group : lists_[static_cast<std::size_t>(list)]) group.entries.clear();
}

}  // namespace engine
