/*
 * Fills profile fields inherited from the base class; each setter returns the same object, so
 * calls can be chained.
 */
#include "ads/FB.hpp"

#include "ads/SocialBirthday.hpp"

namespace ZQEvents::SocialAPI {

FB& FB::SetGender(const std::optional<std::string>& value) {
  gender = value.value_or(std::string());
  return *this;
}

FB& FB::SetBirthday(const std::string& value) {
  const auto pieces = SocialBirthday::Split(value, '/');
  // Month comes first: "03/15/1990" is stored as year 1990, month 3, day 15.
  if (pieces.size() >= 3) {
    const auto year = SocialBirthday::ParseInt(pieces[2]);
    const auto month = SocialBirthday::ParseInt(pieces[0]);
    const auto day = SocialBirthday::ParseInt(pieces[1]);
    if (year && month && day) {
      SetDate(*year, *month, *day, true);
      return *this;
    }
  }
  // Also reached with three pieces when the year does not parse; month and day are then kept and
  // the year passed as 0.
  if (pieces.size() >= 2) {
    const auto month = SocialBirthday::ParseInt(pieces[0]);
    const auto day = SocialBirthday::ParseInt(pieces[1]);
    if (month && day) {
      SetDate(0, *month, *day, false);
      return *this;
    }
  }
  ClearDate();
  return *this;
}

FB& FB::SetMaritalStatus(const std::optional<std::string>& value) {
  maritalStatus = value.value_or(std::string());
  return *this;
}

}  // namespace ZQEvents::SocialAPI
