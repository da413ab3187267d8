#pragma once
// The Facebook profile builder: gender and status as words, birthday as "MM/dd/yyyy" or "MM/dd".

#include <optional>
#include <string>

#include "ads/ZQSocialAPI.hpp"

namespace ZQEvents::SocialAPI {

class FB : public ZQSocialAPI {
 public:
  /// None becomes the empty text.
  FB& SetGender(const std::optional<std::string>& gender);
  /// Month/day/year or month/day; anything else empties birthday and age.
  FB& SetBirthday(const std::string& birthday);
  /// None becomes the empty text.
  FB& SetMaritalStatus(const std::optional<std::string>& maritalStatus);
  /// Logs the profile.
  void ConfigureFinished() { SetNativeSDK(); }
};

}  // namespace ZQEvents::SocialAPI
