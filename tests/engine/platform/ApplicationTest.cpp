/*
 * Checks the application's settings and the text parsers behind them: language names, locale
 * names, platform names, URL filtering and the defaults that Reset brings back. The parser tests
 * for languages use no fixture, as they only turn text into values. The others work on static
 * state in Application and Log, which the fixture resets on both sides of each test. Explicit
 * overrides are expected to win over values derived from the environment or the platform until the
 * next Reset.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"

namespace engine {
namespace {

// Application and Log are used through static calls, so what one test sets would still be there
// for the next. Resetting in both SetUp and TearDown protects this suite from earlier tests and
// later tests from this one.
class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::Reset();
    Log::Reset();
    Log::SetEchoToStderr(false);
  }
  void TearDown() override {
    Application::Reset();
    Log::Reset();
    Log::SetEchoToStderr(false);
  }
};

struct LanguageCase {
  const char* text;
  // Empty means the text must be refused, which differs from parsing to the language called
  // Unknown, number 42.
  std::optional<int> expected;
};

// Names must match in full and in case, while blanks around the text are dropped. Numbers may
// carry one sign and need not belong to a named language, so 99 and -1 pass. 99999999999 does not
// fit a 32-bit int and is refused rather than wrapped.
TEST(SystemLanguageTest, ParsesNamesAndNumbersOnly) {
  const LanguageCase cases[] = {
      {"Russian", 30},
      {"Afrikaans", 0},
      {"English", 10},
      {"ChineseSimplified", 40},
      {"ChineseTraditional", 41},
      {"Unknown", 42},
      {"  SerboCroatian\t\r\n", 31},
      {"30", 30},
      {" +10 ", 10},
      {"-1", -1},
      {"99", 99},
      {"russian", std::nullopt},
      {"RUSSIAN", std::nullopt},
      {"Rus", std::nullopt},
      {"Russian;English", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"10x", std::nullopt},
      {"1 0", std::nullopt},
      {"+-1", std::nullopt},
      {"++1", std::nullopt},
      {"--1", std::nullopt},
      {"1.5", std::nullopt},
      {"99999999999", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = ParseSystemLanguage(c.text);
    // Stops at this case when only one side has a value, so the dereference of the expected number
    // below is reached only when both have one.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value());
    if (parsed) {
      EXPECT_EQ(static_cast<int>(*parsed), *c.expected);
    }
  }
}

TEST(SystemLanguageTest, EveryNameRoundTripsAndUnnamedValuesPrintAsNumbers) {
  // The loop needs the named languages to be numbered from 0 without gaps. A value outside them,
  // such as 77, prints as its digits, a form the parser also reads.
  for (int value = 0; value < kSystemLanguageCount; ++value) {
    const auto language = static_cast<SystemLanguage>(value);
    EXPECT_EQ(ParseSystemLanguage(ToString(language)), language) << value;
  }
  EXPECT_EQ(ToString(SystemLanguage::Russian), "Russian");
  EXPECT_EQ(ToString(static_cast<SystemLanguage>(77)), "77");
}

// Only the language part counts, in either case, and the encoding or modifier after it is dropped.
// Chinese is the exception among these rows: its region picks the simplified or traditional
// script. Empty, unknown and malformed names, even bytes that are not valid UTF-8, fall back to
// English.
TEST(SystemLanguageTest, LocaleNamesMapToLanguages) {
  const struct {
    const char* locale;
    SystemLanguage expected;
  } cases[] = {
      {"ru_RU.UTF-8", SystemLanguage::Russian},
      {"de_DE@euro", SystemLanguage::German},
      {"pt-BR", SystemLanguage::Portuguese},
      {"EN_us.utf8", SystemLanguage::English},
      {"uk", SystemLanguage::Ukrainian},
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
      {"zh_TW.Big5", SystemLanguage::ChineseTraditional},
      {"zh_HK", SystemLanguage::ChineseTraditional},
      {"zh", SystemLanguage::Chinese},
      {"sr_RS@latin", SystemLanguage::SerboCroatian},
      {"nb_NO.UTF-8", SystemLanguage::Norwegian},
      {"iw_IL", SystemLanguage::Hebrew},
      {"ko_KR.eucKR", SystemLanguage::Korean},
      {"C", SystemLanguage::English},
      {"C.UTF-8", SystemLanguage::English},
      {"POSIX", SystemLanguage::English},
      {"", SystemLanguage::English},
      {"xx_YY", SystemLanguage::English},
      {"_@.-", SystemLanguage::English},
      {"\xff\xfe garbage", SystemLanguage::English},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LanguageFromLocale(c.locale), c.expected) << c.locale;
  }
}

// Restores one environment variable when the test ends.
class ScopedEnv {
 public:
  // A null value removes the variable for the duration of the test. The name is kept as a pointer,
  // so it must outlive this object; string literals do.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old text is copied because the pointer from getenv may stop being valid once the
    // variable is changed. If the variable was unset, old_ stays empty and the destructor unsets
    // it again.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, possibly over a later change.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(ApplicationTest, SystemLanguageComesFromTheEnvironmentUnlessOverridden) {
  // All three variables are pinned so that the locale of the machine running the test cannot
  // decide the result. The plain setenv and unsetenv calls further down are undone by these guards
  // as well.
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv messages("LC_MESSAGES", nullptr);
  ScopedEnv lang("LANG", "uk_UA.UTF-8");
  // SetUp's Reset ran before the variables were changed, so another is made here, and again after
  // each later change, before the language is read.
  Application::Reset();
  EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Ukrainian);

  ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
  // LANG still names Ukrainian, so French shows that LC_ALL takes precedence.
  Application::Reset();
  EXPECT_EQ(Application::systemLanguage(), SystemLanguage::French);

  Application::SetSystemLanguage(SystemLanguage::Russian);
  EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Russian);

  ::unsetenv("LC_ALL");
  ::unsetenv("LANG");
  // Reset drops the Russian override, and with none of the three variables set the language is
  // English.
  Application::Reset();
  EXPECT_EQ(Application::systemLanguage(), SystemLanguage::English);
}

TEST_F(ApplicationTest, OpenUrlRecordsOnlyAllowedSchemes) {
  const char* allowed[] = {"https://example.com/privacy?lang=ru&x='1'", "HTTP://Example.com",
                           "mailto:support@example.com"};
  for (const char* url : allowed) EXPECT_TRUE(Application::OpenURL(url)) << url;
  // The accepted addresses are recorded in call order and unchanged: the upper-case scheme is not
  // rewritten, nor are the quotes in the query.
  EXPECT_EQ(Application::openedUrls(),
            std::vector<std::string>(std::begin(allowed), std::end(allowed)));
  EXPECT_TRUE(Log::Captured().empty());

  // Besides other schemes, the list has allowed schemes with nothing after them, a line break
  // inside, a leading blank or dash, and a scheme that merely starts with "http".
  const char* refused[] = {
      "javascript:alert(1)",
      "file:///etc/passwd",
      "ftp://example.com",
      "",
      "http://",
      "mailto:",
      "https://x\n--new-window",
      " https://leading.space",
      "-https://flag",
      "httpx://example.com",
      "market://details",
  };
  for (const char* url : refused) EXPECT_FALSE(Application::OpenURL(url)) << url;
  // A refusal must leave the list of opened addresses alone and write exactly one log line, even
  // for the empty string.
  EXPECT_EQ(Application::openedUrls().size(), std::size(allowed));
  const auto captured = Log::Captured();
  ASSERT_EQ(captured.size(), std::size(refused));
  EXPECT_EQ(captured[0].type, LogType::Warning);
  EXPECT_NE(captured[0].message.find("javascript:alert(1)"), std::string::npos);
}

// Case is ignored here, unlike for language names, but blanks at the ends are dropped in the same
// way and the whole word must match.
TEST_F(ApplicationTest, PlatformNamesParseIgnoringCase) {
  EXPECT_EQ(ParseRuntimePlatform("android"), RuntimePlatform::Android);
  EXPECT_EQ(ParseRuntimePlatform(" IPhonePlayer "), RuntimePlatform::IPhonePlayer);
  EXPECT_EQ(ParseRuntimePlatform("TVOS"), RuntimePlatform::tvOS);
  EXPECT_EQ(ParseRuntimePlatform("Androidx"), std::nullopt);
  EXPECT_EQ(ParseRuntimePlatform(""), std::nullopt);
  // Walks the numbers from 0 through WebGL; a platform numbered after it would not be visited
  // until this bound is moved.
  for (int i = 0; i <= static_cast<int>(RuntimePlatform::WebGL); ++i) {
    const auto platform = static_cast<RuntimePlatform>(i);
    EXPECT_EQ(ParseRuntimePlatform(ToString(platform)), platform) << i;
  }
}

TEST_F(ApplicationTest, EditorFlagFollowsThePlatformUnlessOverridden) {
  EXPECT_FALSE(Application::isEditor());
  Application::SetPlatform(RuntimePlatform::OSXEditor);
  EXPECT_TRUE(Application::isEditor());
  // An explicit flag beats the platform in both directions: false on an editor platform, then true
  // on Android.
  Application::SetEditor(false);
  EXPECT_FALSE(Application::isEditor());
  Application::SetPlatform(RuntimePlatform::Android);
  Application::SetEditor(true);
  EXPECT_TRUE(Application::isEditor());
}

TEST_F(ApplicationTest, ResetRestoresEveryDefault) {
  // Each setting is first moved away from its default; otherwise a Reset that skipped it would go
  // unnoticed.
  Application::SetPlatform(RuntimePlatform::Android);
  Application::SetEditor(true);
  Application::SetVersion("2.3");
  Application::Quit();
  EXPECT_TRUE(Application::OpenURL("https://example.com"));
  Application::SetPersistentDataPath("/tmp/somewhere");
  Application::SetInternetReachability(NetworkReachability::NotReachable);
  Application::SetTargetFrameRate(30);

  Application::Reset();
  EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
  EXPECT_FALSE(Application::isEditor());
  EXPECT_EQ(Application::version(), "1.0.0");
  EXPECT_FALSE(Application::quitRequested());
  EXPECT_TRUE(Application::openedUrls().empty());
  EXPECT_TRUE(Application::persistentDataPath().empty());
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(Application::targetFrameRate(), -1);
}

}  // namespace
}  // namespace engine
