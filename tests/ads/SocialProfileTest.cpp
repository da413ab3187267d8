// The social profile builders: birthdays in each network's form, codes, and the logged JSON.

#include <ctime>

#include "AdsFixture.hpp"
#include "ads/FB.hpp"
#include "ads/VK.hpp"

namespace adstest {
namespace {

using ZQEvents::SocialAPI::FB;
using ZQEvents::SocialAPI::VK;

// Whole years of 365.25 days since local midnight of the date, as the builders count them.
std::string AgeSince(int year, int month, int day) {
  // std::tm counts years from 1900 and months from 0, so 2 October 2000 is stored as 100, 9 and 2.
  std::tm date{};
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  // A negative value lets mktime work out whether summer time applied on that date; 0 would move
  // midnight by an hour for summer dates.
  date.tm_isdst = -1;
  const double days = std::difftime(std::time(nullptr), std::mktime(&date)) / 86400.0;
  // The cast drops the fraction, so a year counts once it is complete: 9131 days / 365.25 is
  // 24.9993 and gives "24".
  return std::to_string(static_cast<long long>(days / 365.25));
}

TEST(SocialProfileTest, FacebookBirthdays) {
  struct Case {
    const char* text;
    std::string birthday;
    std::string age;
  };
  // Ages are computed while the test runs, so the table stays right as years pass. A birthday
  // without a usable year has an empty age.
  const Case cases[] = {
      {"10/02/2000", "2000:10:02", AgeSince(2000, 10, 2)},
      {"1/2/1990", "1990:01:02", AgeSince(1990, 1, 2)},
      {"10/02", "0000:10:02", ""},
      {"10/02/abcd", "0000:10:02", ""},  // the year does not parse: month and day only
      {"02/30/2000", "", ""},            // no 30 February
      {"02/29/2000", "2000:02:29", AgeSince(2000, 2, 29)},
      {"02/29", "", ""},
      {"13/01", "", ""},
      {"//10//02//", "0000:10:02", ""},  // empty pieces are dropped
      {"10", "", ""},
      {"", "", ""},
      {"x/y/z", "", ""},
      {"99999999999/1/2000", "", ""},
  };
  for (const auto& c : cases) {
    FB fb;
    fb.SetBirthday(c.text);
    EXPECT_EQ(fb.birthday, c.birthday) << c.text;
    EXPECT_EQ(fb.age, c.age) << c.text;
  }
}

TEST(SocialProfileTest, VkBirthdaysAndCodes) {
  VK vk;
  vk.SetBirthday("20.02.1990");
  EXPECT_EQ(vk.birthday, "1990:02:20");
  EXPECT_EQ(vk.age, AgeSince(1990, 2, 20));
  // The same object is used again and still holds the 1990 birthday, so the empty results show
  // that a refused text clears the earlier values. Unlike the Facebook form, day and month without
  // a year are refused.
  for (const char* bad : {"20.02", "31.04.2000", "a.b.c", ""}) {
    vk.SetBirthday(bad);
    EXPECT_EQ(vk.birthday, "") << bad;
    EXPECT_EQ(vk.age, "") << bad;
  }
  EXPECT_EQ(*vk.SetGender(1).gender, "female");
  EXPECT_EQ(*vk.SetGender(2).gender, "male");
  EXPECT_EQ(*vk.SetGender(3).gender, "male") << "any other code leaves it";
  // 0 and 8 lie just outside the known codes 1 to 7 and give "unknown", whereas an unknown gender
  // code keeps the former value.
  const std::pair<int, const char*> statuses[] = {
      {1, "single"},  {2, "in a relationship"}, {3, "engaged"},
      {4, "married"}, {5, "it's complicated"},  {6, "actively searching"},
      {7, "in love"}, {0, "unknown"},           {8, "unknown"}};
  for (const auto& [code, words] : statuses)
    EXPECT_EQ(*vk.SetMaritalStatus(code).maritalStatus, words);
}

TEST_F(AdsTest, TheProfileIsLoggedAsJsonAndSwitchesTheBridgeDebugModeOn) {
  FB fb;
  fb.SetGender(std::nullopt).SetBirthday("10/02").SetMaritalStatus("married").ConfigureFinished();
  EXPECT_TRUE(HasPluginLine(
      R"(json social: {"gender":"", "birthday":"0000:10:02", "marital_status":"married", "age":""})"));
  EXPECT_TRUE(ZQEvents::NativeBridge::GetDebugMode());
  // Fields that were not set are logged as null here, while the Facebook profile above logs its
  // missing gender and age as empty strings.
  VK vk;
  vk.SetMaritalStatus(4).ConfigureFinished();
  EXPECT_TRUE(HasPluginLine(
      R"(json social: {"gender":null, "birthday":null, "marital_status":"married", "age":null})"));
}

}  // namespace
}  // namespace adstest
