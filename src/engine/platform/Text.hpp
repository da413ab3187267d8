#pragma once
// Small text helpers shared by the parsers of settings and content (ASCII rules only: the
// texts they compare are keys, names and flags, never prose).

#include <algorithm>
#include <string>
#include <string_view>

namespace engine {

/// `text` without leading and trailing blanks (space, tab, CR, LF, FF, VT).
inline std::string_view Trim(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r\n\f\v";
  const auto first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlank);
  return text.substr(first, last - first + 1);
}

inline char ToLowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

/// `text` with ASCII letters lower-cased.
inline std::string ToLower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), ToLowerAscii);
  return lower;
}

/// The names of `names` (any range of strings) in order, with `separator` between each two:
/// "speed, target, mass". Messages list what was expected with it.
template <class Names>
std::string JoinNames(const Names& names, std::string_view separator = ", ") {
  std::string all;
  bool first = true;
  for (const auto& name : names) {
    if (!first) all += separator;
    all += name;
    first = false;
  }
  return all;
}

/// "True" or "False", as log lines and settings texts show a bool.
inline std::string BoolText(bool value) { return value ? "True" : "False"; }

/// Equal when ASCII letter case is ignored.
inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ToLowerAscii(x) == ToLowerAscii(y);
         });
}

}  // namespace engine
