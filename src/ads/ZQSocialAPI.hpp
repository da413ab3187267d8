#pragma once
// Social profile builders (namespace ZQEvents::SocialAPI): a user's gender, birthday and marital
// status in one network's conventions become one normalised profile, written to the log as JSON.
// Birthdays are "yyyy:MM:dd" ("0000" as the year when unknown) and the age is the whole years
// of 365.25 days since the birthday, time of day included.

#include <optional>
#include <string>

namespace ZQEvents::SocialAPI {

class ZQSocialAPI {
 public:
  /// Normalised gender word; none until set.
  std::optional<std::string> gender;
  /// "yyyy:MM:dd", or empty text when the birthday did not parse; none until set.
  std::optional<std::string> birthday;
  /// Normalised status words; none until set.
  std::optional<std::string> maritalStatus;
  /// Whole years as decimal digits, or empty text; none until set.
  std::optional<std::string> age;

 protected:
  /// Logs "json social: " + the profile as JSON and switches the bridge's debug mode on.
  void SetNativeSDK();
  /// Sets `birthday` and `age` from a date; an invalid date (or month and day without a
  /// year, `year` 0) leaves what the rules say.
  void SetDate(int year, int month, int day, bool hasYear);
  /// Both empty: the birthday did not parse.
  void ClearDate();
};

}  // namespace ZQEvents::SocialAPI
