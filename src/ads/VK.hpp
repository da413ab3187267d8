#pragma once
// The VK profile builder: gender and status as the network's codes, birthday as "d.M.yyyy".

#include <string>

#include "ads/ZQSocialAPI.hpp"

namespace ZQEvents::SocialAPI {

class VK : public ZQSocialAPI {
 public:
  /// 1 "female", 2 "male"; any other code leaves the gender as it was.
  VK& SetGender(int gender);
  /// Day.month.year; anything else (a year-less form too) empties birthday and age.
  VK& SetBirthday(const std::string& birthday);
  /// 1..7 as the network's words; any other code "unknown".
  VK& SetMaritalStatus(int maritalStatus);
  /// Logs the profile.
  void ConfigureFinished() { SetNativeSDK(); }
};

}  // namespace ZQEvents::SocialAPI
