/*
 * Turns a calendar date into the profile's birthday text and age, and writes the profile's four
 * fields out as one JSON log line. SetDate checks the date first and hands a bad one to ClearDate,
 * so both fields always change together. SetNativeSDK reads whatever the fields hold at that
 * moment, so they have to be filled before it runs.
 */
#include "ads/ZQSocialAPI.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "ads/NativeBridge.hpp"
#include "ads/ZQEvents.hpp"
#include "util/ZQJSON.hpp"

namespace ZQEvents::SocialAPI {

namespace {

bool IsValidDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// Local midnight of the date, as seconds since the epoch.
double LocalMidnight(int year, int month, int day) {
  std::tm date{};
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  // Lets mktime work out whether daylight saving applies on that date; a fixed 0 would put summer
  // midnights an hour off.
  date.tm_isdst = -1;
  return static_cast<double>(std::mktime(&date));
}

}  // namespace

void ZQSocialAPI::SetDate(int year, int month, int day, bool hasYear) {
  if (!IsValidDate(hasYear ? year : 1, month, day) || (!hasYear && month == 2 && day == 29)) {
    // Year 1 is not a leap year, so 29 February has no year-less form.
    ClearDate();
    return;
  }
  if (!hasYear) {
    birthday = "0000:" + TwoDigits(month) + ":" + TwoDigits(day);
    age = "";
    return;
  }
  char year4[8];
  std::snprintf(year4, sizeof year4, "%04d", year);
  birthday = std::string(year4) + ":" + TwoDigits(month) + ":" + TwoDigits(day);
  const double now = static_cast<double>(std::time(nullptr));
  const double days = (now - LocalMidnight(year, month, day)) / 86400.0;
  // Rounds down to whole years: 7305 days / 365.25 gives "20", while 7304.9 days still gives "19".
  age = std::to_string(static_cast<long long>(std::floor(days / 365.25)));
}

void ZQSocialAPI::ClearDate() {
  birthday = "";
  age = "";
}

void ZQSocialAPI::SetNativeSDK() {
  ZQUtils::JsonObject profile;
  // Keeps a field that was never set (null) apart from one that was cleared (empty text).
  const auto text = [](const std::optional<std::string>& value) -> ZQUtils::JsonValue {
    if (value) return *value;
    return nullptr;
  };
  profile.Set("gender", text(gender));
  profile.Set("birthday", text(birthday));
  profile.Set("marital_status", text(maritalStatus));
  profile.Set("age", text(age));
  ZQEvents::zqLogger.Log(
      "json social: " +
      ZQUtils::ZQJSON::JsonEncode(ZQUtils::JsonValue(std::move(profile))).value_or(std::string()));
  NativeBridge::SetDebugMode(true);
}

}  // namespace ZQEvents::SocialAPI
