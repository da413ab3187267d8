#pragma once
// Cache hints for walks over records that lie apart in memory (components made at different
// times, bodies, contacts): asking for a record a few entries before the walk reaches it
// overlaps the waits for memory. Hints only: nothing is read, and a wrong address costs nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// How many entries ahead a walk asks for what it will read.
inline constexpr std::size_t kPrefetchDistance = 8;

/// Asks the cache for the lines that hold `value`.
template <class T>
void PrefetchLines(const T& value) {
  constexpr std::size_t kLine = 64;
  const auto* at = reinterpret_cast<const char*>(&value);
  // One address in each line the value spans: the n-th line from its own starts n lines on, the
  // last byte stands for the last line. (Written without std::min: gcc 12 drops the hints of
  // this loop when the offset comes through the reference std::min returns.)
  const std::size_t skew = reinterpret_cast<std::uintptr_t>(at) % kLine;
  for (std::size_t offset = 0; offset < skew + sizeof(T); offset += kLine)
    __builtin_prefetch(at + (offset < sizeof(T) ? offset : sizeof(T) - 1));
}

/// Asks for the first line of the record `list` names `kPrefetchDistance` places after `i`.
template <class T>
void PrefetchAhead(const std::vector<T*>& list, std::size_t i) {
  if (i + kPrefetchDistance < list.size()) __builtin_prefetch(list[i + kPrefetchDistance]);
}

}  // namespace engine
