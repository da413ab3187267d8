#include "engine/core/WalkLists.hpp"

#include "engine/platform/Check.hpp"

namespace engine {

void WalkLists::AddSlot(std::size_t at, int order) {
  const auto offset = static_cast<std::ptrdiff_t>(at);
  orders_.insert(orders_.begin() + offset, order);
  for (auto& groups : lists_) groups.insert(groups.begin() + offset, Group{});
}

void WalkLists::TakeOut(int list, int order, int index) {
  const auto at = static_cast<std::size_t>(std::lower_bound(orders_.begin(), orders_.end(), order) -
                                           orders_.begin());
  const bool held = at < orders_.size() && orders_[at] == order && index >= 0 &&
                    static_cast<std::size_t>(index) < group(list, at).entries.size();
  if (ENGINE_CHECK(held, "walk list index out of range"))
    group(list, at).entries[static_cast<std::size_t>(index)] = nullptr;
}

void WalkLists::Clear(int list) {
  for (Group& group : lists_[static_cast<std::size_t>(list)]) group.entries.clear();
}

}  // namespace engine
