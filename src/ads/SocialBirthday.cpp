/*
 * Cuts a text into its non-empty pieces and converts a piece strictly to an int, giving none
 * instead of a partial number.
 */
#include "ads/SocialBirthday.hpp"

#include <climits>

namespace ZQEvents::SocialAPI {

std::vector<std::string> SocialBirthday::Split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::string piece;
  for (char c : text) {
    if (c == separator) {
      if (!piece.empty()) pieces.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  // The last piece has no separator after it, so it is added here.
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

std::optional<int> SocialBirthday::ParseInt(const std::string& piece) {
  std::size_t i = 0;
  bool negative = false;
  if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) negative = piece[i++] == '-';
  if (i == piece.size()) return std::nullopt;
  long long value = 0;
  for (; i < piece.size(); ++i) {
    if (piece[i] < '0' || piece[i] > '9') return std::nullopt;
    value = value * 10 + (piece[i] - '0');
    // Stopping here keeps long digit runs from overflowing value; the extra 1 lets -2147483648
    // through to the signed check below.
    if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
  }
  value = negative ? -value : value;
  if (value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace ZQEvents::SocialAPI
