#pragma once
// A hash map for hot per-step bookkeeping: the entries sit in one vector (cheap to walk, no
// allocation per entry), found through an open-addressing index with linear probing. Erasing
// moves the last entry into the gap, so entry order is not insertion order after an erase, and
// a pointer or index to an entry is valid only until the next insert or erase. Capacity is kept
// across clear(), so a map refilled every step allocates only when it outgrows its largest fill.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class Key, class Value, class Hash = std::hash<Key>>
class DenseHashMap {
 public:
  using Entry = std::pair<Key, Value>;

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  /// The index of `key`'s entry, or npos.
  std::size_t IndexOf(const Key& key) const {
    if (slots_.empty()) return npos;
    const std::uint32_t found = slots_[SlotOf(key)];
    return found == kEmpty ? npos : found - 1;
  }
  /// The index of `key`'s entry, inserted with a value-initialised value when missing; true
  /// when it was inserted.
  std::pair<std::size_t, bool> TryEmplace(const Key& key) {
    if ((entries_.size() + 1) * 2 > slots_.size()) Grow();
    const std::size_t slot = SlotOf(key);
    if (slots_[slot] != kEmpty) return {slots_[slot] - 1, false};
    entries_.emplace_back(key, Value{});
    slots_[slot] = static_cast<std::uint32_t>(entries_.size());
    return {entries_.size() - 1, true};
  }
  /// Asks the cache for the index slot where a lookup of `key` begins, for a walk that looks up
  /// keys a few places ahead of the one it is at. (Always inlined: gcc 12 takes a function whose
  /// only effect is a hint for one without effects, and drops the calls of one it does not
  /// inline.)
  [[gnu::always_inline]] void Prefetch(const Key& key) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[Home(key)]);
  }
  /// The entry at `index` (below size()). Valid until the next insert or erase.
  Entry& At(std::size_t index) { return entries_[index]; }
  /// Removes `key`; false when it was not there.
  bool Erase(const Key& key) {
    if (slots_.empty()) return false;
    std::size_t hole = SlotOf(key);
    if (slots_[hole] == kEmpty) return false;
    const std::uint32_t removed = slots_[hole] - 1;
    // Backward-shift deletion: later entries of the probe run move up, so no tombstones.
    for (std::size_t next = (hole + 1) & Mask(); slots_[next] != kEmpty;
         next = (next + 1) & Mask()) {
      const std::size_t home = Home(entries_[slots_[next] - 1].first);
      // `next` may move into the hole unless its home lies cyclically in (hole, next].
      const bool stays =
          hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
      if (stays) continue;
      slots_[hole] = slots_[next];
      hole = next;
    }
    slots_[hole] = kEmpty;
    const auto last = static_cast<std::uint32_t>(entries_.size() - 1);
    if (removed != last) {
      slots_[SlotOf(entries_[last].first)] = removed + 1;
      entries_[removed] = std::move(entries_[last]);
    }
    entries_.pop_back();
    return true;
  }
  /// Makes room for `count` entries without growing; never shrinks.
  void Reserve(std::size_t count) {
    if (count <= entries_.capacity() && count * 2 <= slots_.size()) return;
    entries_.reserve(count);
    std::size_t slots = slots_.empty() ? 16 : slots_.size();
    while (slots < count * 2) slots *= 2;
    Rehash(slots);
  }
  /// Empties the map in time proportional to its size, keeping its capacity.
  void Clear() {
    if (entries_.size() * 8 < slots_.size()) {
      // Each entry's slot lies at or after its home, across slots already emptied.
      for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        std::size_t slot = Home(entries_[i].first);
        while (slots_[slot] != i + 1) slot = (slot + 1) & Mask();
        slots_[slot] = kEmpty;
      }
    } else {
      std::fill(slots_.begin(), slots_.end(), kEmpty);
    }
    entries_.clear();
  }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  /// All entries, in no particular order. Valid until the next insert or erase.
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  static constexpr std::uint32_t kEmpty = 0;  // slots hold an entry's index plus one

  std::size_t Mask() const { return slots_.size() - 1; }
  /// Fibonacci hashing: the top bits of the product, so that hashes differing only in their low
  /// bits (aligned pointers, counters) still spread.
  std::size_t Home(const Key& key) const {
    return static_cast<std::size_t>(
        (static_cast<std::uint64_t>(hash_(key)) * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  /// The slot that holds `key`, or the empty slot where it would go. Needs a non-empty index.
  std::size_t SlotOf(const Key& key) const {
    if (slots_.empty()) return 0;
    std::size_t slot = Home(key);
    while (slots_[slot] != kEmpty && !(entries_[slots_[slot] - 1].first == key))
      slot = (slot + 1) & Mask();
    return slot;
  }
  void Grow() { Rehash(slots_.empty() ? 16 : slots_.size() * 2); }
  void Rehash(std::size_t slots) {
    if (slots == slots_.size()) return;
    slots_.assign(slots, kEmpty);
    shift_ = 64;
    for (std::size_t n = slots_.size(); n > 1; n /= 2) --shift_;
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
      std::size_t slot = Home(entries_[i].first);
      while (slots_[slot] != kEmpty) slot = (slot + 1) & Mask();
      slots_[slot] = i + 1;
    }
  }

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> slots_;  // a power of two, at most half full
  int shift_ = 64;                    // 64 - log2(slots_.size())
  [[no_unique_address]] Hash hash_;
};

}  // namespace engine
