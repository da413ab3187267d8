/*
 * Fills the VK profile from the network's codes and a dotted date, each setter returning *this so
 * that calls can be chained.
 */
#include "ads/VK.hpp"

#include "ads/SocialBirthday.hpp"

namespace ZQEvents::SocialAPI {

VK& VK::SetGender(int value) {
  if (value == 1) gender = "female";
  if (value == 2) gender = "male";
  return *this;
}

VK& VK::SetBirthday(const std::string& value) {
  const auto pieces = SocialBirthday::Split(value, '.');
  // Pieces past the third are ignored; "5.12" gives two pieces and falls through to ClearDate, as
  // does "5.May.1990".
  if (pieces.size() >= 3) {
    const auto year = SocialBirthday::ParseInt(pieces[2]);
    const auto month = SocialBirthday::ParseInt(pieces[1]);
    const auto day = SocialBirthday::ParseInt(pieces[0]);
    if (year && month && day) {
      SetDate(*year, *month, *day, true);
      return *this;
    }
  }
  ClearDate();
  return *this;
}

VK& VK::SetMaritalStatus(int value) {
  static const char* const kStatuses[] = {"single",  "in a relationship", "engaged",
                                          "married", "it's complicated",  "actively searching",
                                          "in love"};
  // Codes count from 1, the array from 0: 4 picks kStatuses[3], "married".
  maritalStatus = value >= 1 && value <= 7 ? kStatuses[value - 1] : "unknown";
  return *this;
}

}  // namespace ZQEvents::SocialAPI
