#pragma once
// Splitting a birthday text into its whole-number pieces, as both profile builders read them.

#include <optional>
#include <string>
#include <vector>

namespace ZQEvents::SocialAPI {

class SocialBirthday {
 public:
  /// The pieces of `text` between `separator`s, empty pieces dropped.
  static std::vector<std::string> Split(const std::string& text, char separator);
  /// The piece as a 32-bit integer (an optional sign, digits, nothing else); none otherwise.
  static std::optional<int> ParseInt(const std::string& piece);
};

}  // namespace ZQEvents::SocialAPI
