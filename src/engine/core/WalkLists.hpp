#pragma once
// The world's walk lists, one per walk, each grouped by execution order, lowest first, and each
// group in the order its entries were appended (the world appends in creation order). Every list
// has the same groups at the same places, so a component's group is found once for all of them.
// Newcomers join the end of their group without a list being rebuilt or any other component
// being read; an entry is never taken out, the walks skip the components marked as having left
// them. The world tells it of each component that is to join (`Expect`) as the component is
// made, so the groups make room for a frame's newcomers at once rather than by growing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

class WalkLists {
 public:
  struct Group {
    std::uint64_t lastSequence = 0;  // creation sequence of the last entry appended
    std::vector<Component*> entries;

    void Push(Component* component, std::uint64_t sequence) {
      entries.push_back(component);
      lastSequence = sequence;
    }
    /// Whether `sequence` comes after that of every entry appended so far.
    bool ComesLast(std::uint64_t sequence) const {
      return entries.empty() || lastSequence < sequence;
    }
  };

  /// `lists` lists without groups.
  explicit WalkLists(int lists) : lists_(static_cast<std::size_t>(lists)) {}

  /// The place of the group of `order` in every list, made on first use; the groups after a new
  /// one move up by one place.
  std::size_t Slot(int order) {
    const auto at = static_cast<std::size_t>(
        std::lower_bound(orders_.begin(), orders_.end(), order) - orders_.begin());
    if (at == orders_.size() || orders_[at] != order) AddSlot(at, order);
    return at;
  }
  /// Number of groups of each list, in execution order.
  std::size_t slotCount() const { return orders_.size(); }
  Group& group(int list, std::size_t slot) { return lists_[static_cast<std::size_t>(list)][slot]; }

  /// A component of execution order `order` is to join the lists of the bits of `lists` (bit i:
  /// list i) when it starts. Makes no group: a walk may be under way.
  void Expect(int order, unsigned lists);
  /// Makes room in each group for the components expected since the last call, making the
  /// groups of their orders; only between walks.
  void ReserveExpected();

  /// Empties every group of list `list`, keeping their storage.
  void Clear(int list);

 private:
  void AddSlot(std::size_t at, int order);

  std::vector<int> orders_;  // sorted; few, as there are few distinct execution orders
  std::vector<std::vector<Group>> lists_;
  // The orders of the components expected since the last `ReserveExpected`, sorted, and for
  // each of them in turn the number expected in each list.
  std::vector<int> expectedOrders_;
  std::vector<std::size_t> expected_;
};

}  // namespace engine
