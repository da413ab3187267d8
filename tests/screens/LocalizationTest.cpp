// The text table and the default-language rules, read from a temporary resources folder the
// way the game reads them on a device.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/Resources.hpp"
#include "engine/platform/Application.hpp"
#include "engine/testing/Harness.hpp"
#include "screens/Localizator.hpp"

namespace {

using engine::SystemLanguage;

// The whole text that GetString returns for an unknown id. Its ending repeats DefLangLoaded, which
// is true only when the default-language file gave a list of several names, so a single name or a
// failed read ends in "False".
constexpr const char* kNotFoundFalse = "String not found (dl: False)";
constexpr const char* kNotFoundTrue = "String not found (dl: True)";

/// A small table in three languages; "Exit" has no Russian text.
constexpr const char* kTable = R"(<?xml version="1.0" encoding="utf-8"?>
<body>
  <Languages>
    <English tag="en"/>
    <Russian tag="ru"/>
    <German tag="de"/>
  </Languages>
  <Text>
    <Line text="Play"><en>Play</en><ru>Играть</ru><de>Spielen</de></Line>
    <Line text="Exit"><en>Exit</en><de>Beenden</de></Line>
  </Text>
</body>)";

class LocalizationTest : public ::testing::Test {
 protected:
  // Localizator keeps its tables in statics that outlive a test, so they are cleared on both
  // sides. The harness is a plain member: gtest builds a new fixture for each test, and the
  // harness therefore exists before SetUp runs.
  void SetUp() override { Localizator::ResetStatics(); }
  void TearDown() override { Localizator::ResetStatics(); }

  // Creates the folders on the way and replaces an earlier file of the same name, which the reload
  // test relies on. Binary mode keeps line ends and zero bytes exactly as the test gives them.
  void Write(const std::string& name, const std::string& text) {
    const auto file = harness_.contentRoot() / "Resources" / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  /// Both assets, on a device in `device`; nothing is read until the first use.
  void Setup(std::optional<std::string> defaultLanguage, std::optional<std::string> table,
             SystemLanguage device = SystemLanguage::English) {
    // A missing optional writes no file at all; that is how tests reach the paths for an absent
    // asset.
    if (defaultLanguage) Write("defaultlanguage.txt", *defaultLanguage);
    if (table) Write("loc.xml", *table);
    engine::Application::SetSystemLanguage(device);
  }

  // Counts log lines, not occurrences within a line, so a test can demand that a fault is reported
  // exactly once however many calls ran into it.
  int ErrorLines(const std::string& text) const {
    int count = 0;
    for (const auto& line : harness_.LogLines())
      count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
  }

  engine::testing::Harness harness_;
};

// --- Default language -------------------------------------------------------------------------

struct LanguageCase {
  // Also used as the test's name by the generator below, so each label has to be unique and free
  // of blanks and punctuation.
  const char* label;
  const char* file;
  SystemLanguage device;
  SystemLanguage expected;
  // The expected answer of DefLangLoaded: true where the first line is a valid list, false for a
  // single name, even though the language itself was read correctly.
  bool loaded;
  bool parseError;
  // gtest finds this function through the argument's type and prints the label in place of the raw
  // bytes of the case.
  friend void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.label; }
};

class DefaultLanguageTest : public LocalizationTest,
                            public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(DefaultLanguageTest, ChoosesFromTheFirstLine) {
  const auto& c = GetParam();
  Setup(c.file, kTable, c.device);
  // This first call is what makes Localizator read the file, so the device language has to be set
  // before it. The parse error may appear only once although a second accessor follows.
  EXPECT_EQ(Localizator::defaultLanguage(), c.expected);
  EXPECT_EQ(Localizator::DefLangLoaded(), c.loaded);
  EXPECT_EQ(ErrorLines("Can't parse languages string!"), c.parseError ? 1 : 0);
}

// A list gives the device's language if it contains it and its first entry otherwise:
// "English;Russian" on a French device gives English. A single name wins on any device. One bad
// piece spoils the whole line, even after a match: "Russian;Elvish" gives Unknown on a Russian
// device. A number is taken as the enum value, so "30" gives Russian.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultLanguageTest,
    ::testing::Values(LanguageCase{"ListHasTheDeviceLanguage", "English;Russian",
                                   SystemLanguage::Russian, SystemLanguage::Russian, true, false},
                      LanguageCase{"ListLacksTheDeviceLanguage", "English;Russian",
                                   SystemLanguage::French, SystemLanguage::English, true, false},
                      LanguageCase{"ListFirstEntryIsNotEnglish", "German;Russian",
                                   SystemLanguage::French, SystemLanguage::German, true, false},
                      LanguageCase{"SingleNameOnAnyDevice", "Russian", SystemLanguage::French,
                                   SystemLanguage::Russian, false, false},
                      LanguageCase{"OnlyTheFirstLineCounts", "Russian\nGerman;French",
                                   SystemLanguage::French, SystemLanguage::Russian, false, false},
                      LanguageCase{"CarriageReturnAndBlanksIgnored", " English ; Russian \r\nx",
                                   SystemLanguage::Russian, SystemLanguage::Russian, true, false},
                      LanguageCase{"NumberIsTheValue", "30", SystemLanguage::French,
                                   SystemLanguage::Russian, false, false},
                      LanguageCase{"TrailingSeparator", "English;", SystemLanguage::English,
                                   SystemLanguage::Unknown, false, true},
                      LanguageCase{"UnknownName", "Klingon", SystemLanguage::English,
                                   SystemLanguage::Unknown, false, true},
                      LanguageCase{"CaseMatters", "english", SystemLanguage::English,
                                   SystemLanguage::Unknown, false, true},
                      LanguageCase{"BadPieceAfterTheDeviceLanguage", "Russian;Elvish",
                                   SystemLanguage::Russian, SystemLanguage::Unknown, false, true},
                      LanguageCase{"EmptyFile", "", SystemLanguage::English,
                                   SystemLanguage::Unknown, false, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LocalizationTest, ListIsKeptInOrder) {
  // The order has to survive because the first entry is the fallback for a device whose language
  // is not in the list.
  Setup("German;Korean;English", kTable);
  EXPECT_EQ(Localizator::languages(),
            (std::vector<SystemLanguage>{SystemLanguage::German, SystemLanguage::Korean,
                                         SystemLanguage::English}));
}

TEST_F(LocalizationTest, MissingDefaultLanguageFileGivesUnknown) {
  Setup(std::nullopt, kTable);
  EXPECT_EQ(Localizator::defaultLanguage(), SystemLanguage::Unknown);
  EXPECT_FALSE(Localizator::DefLangLoaded());
  EXPECT_EQ(ErrorLines("Can't load default language!"), 1);
  // With the default language Unknown the table has nothing to offer, so even an id that it
  // contains is reported as not found.
  EXPECT_EQ(Localizator::GetString("Play"), kNotFoundFalse);
  // The language still works when asked for by name.
  EXPECT_EQ(Localizator::GetString("Play", SystemLanguage::German), "Spielen");
}

TEST_F(LocalizationTest, TrailingSeparatorMakesEveryLookupFail) {
  // The piece after the semicolon is no language, so the default becomes Unknown although English
  // was named and the table has English texts.
  Setup("English;", kTable);
  EXPECT_EQ(Localizator::GetString("Play"), kNotFoundFalse);
}

// --- Lookups ----------------------------------------------------------------------------------

TEST_F(LocalizationTest, LooksUpInTheDefaultLanguageAndFallsBackToIt) {
  // The device's Russian is in the list, so the default language is Russian here and not the first
  // entry, English.
  Setup("English;Russian", kTable, SystemLanguage::Russian);
  EXPECT_EQ(Localizator::GetString("Play"), "Играть");
  EXPECT_EQ(Localizator::GetString("Play", SystemLanguage::German), "Spielen");
  // No Russian "Exit": the default language is Russian too, so the id is not found.
  EXPECT_EQ(Localizator::GetString("Exit"), kNotFoundTrue);
  // No French at all: the default language's text.
  EXPECT_EQ(Localizator::GetString("Play", SystemLanguage::French), "Играть");
  EXPECT_EQ(Localizator::GetString("Missing"), kNotFoundTrue);
}

TEST_F(LocalizationTest, SingleLanguageReportsFalseInTheNotFoundText) {
  // The single name decides alone: the German device gets the Russian text although the table has
  // a German one.
  Setup("Russian", kTable, SystemLanguage::German);
  EXPECT_EQ(Localizator::GetString("Play"), "Играть");
  EXPECT_EQ(Localizator::GetString("Missing"), kNotFoundFalse);
}

TEST_F(LocalizationTest, OnIPhoneTheDeviceLanguageIsAskedFirst) {
  // German is in the table but not in the list, so the default language is English. The iPhone
  // branch still finds the German text, which means that the device's language need not be listed.
  Setup("English;Russian", kTable, SystemLanguage::German);
  engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
  EXPECT_EQ(Localizator::GetString("Exit"), "Beenden");
  // Read again at every lookup; a language without the text falls back to the default.
  engine::Application::SetSystemLanguage(SystemLanguage::Russian);
  EXPECT_EQ(Localizator::GetString("Exit"), "Exit");
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  // The device is set to Russian by now, but away from the iPhone only the default language
  // counts. That was settled as English at the first lookup, so the Russian text is not used.
  EXPECT_EQ(Localizator::GetString("Play"), "Play");
}

TEST_F(LocalizationTest, TableIsReadOnceOnFirstUse) {
  Setup("English", kTable);
  EXPECT_EQ(Localizator::GetString("Play"), "Play");
  // The new file alone changes nothing, because the table already in memory answers the next
  // lookup.
  Write("loc.xml", R"(<body><Languages><English tag="en"/></Languages><Text>
    <Line text="Play"><en>Changed</en></Line></Text></body>)");
  EXPECT_EQ(Localizator::GetString("Play"), "Play");
  // The import reads through Resources, which may still hold the old text, so its cache is cleared
  // before ImportStrings and not after it.
  engine::Resources::ClearCache();
  Localizator::ImportStrings();
  EXPECT_EQ(Localizator::GetString("Play"), "Changed");
  // Empties the table for good: reading `strings()` afterwards does not bring the file's texts
  // back.
  Localizator::InitStringsHard();
  EXPECT_TRUE(Localizator::strings().empty());
}

TEST_F(LocalizationTest, AddStringNeverReplacesAStoredText) {
  Setup("English", kTable);
  // No lookup has run yet, so the text from the file must win even when AddString is the first use
  // of Localizator.
  Localizator::AddString("Play", "Other", SystemLanguage::English);
  Localizator::AddString("New", "", SystemLanguage::French);
  EXPECT_EQ(Localizator::GetString("Play"), "Play");
  EXPECT_EQ(Localizator::GetString("New", SystemLanguage::French), "New");
}

TEST_F(LocalizationTest, EastLanguages) {
  // Walks the enum by number and so relies on its values running from 0 to kSystemLanguageCount -
  // 1. A language added later is expected not to be an east one until it is named here.
  for (int value = 0; value < engine::kSystemLanguageCount; ++value) {
    const auto language = static_cast<SystemLanguage>(value);
    const bool east = language == SystemLanguage::Chinese || language == SystemLanguage::Japanese ||
                      language == SystemLanguage::Korean;
    EXPECT_EQ(Localizator::IsEastLanguage(language), east) << value;
  }
}

// --- The table's rules ------------------------------------------------------------------------

TEST_F(LocalizationTest, TableRules) {
  // The table starts straight at its root element; the XML declaration that `kTable` has is not
  // required.
  Setup("English;German", R"(<body>
    <Languages><English tag="en"/><German tag="de"/></Languages>
    <Text>
      <Line text="Play" note="ignored"><en></en><de>Spielen</de><xx>Unmapped</xx></Line>
      <Line text="Twice"><en>A</en><de>Erst</de></Line>
      <Line text="Twice"><en>B</en></Line>
      <Line text="Inner"><en>first</en><en>second</en></Line>
      <Line text=""><en>Empty id</en></Line>
      <Unknown text="Skipped"><en>Never</en></Unknown>
    </Text></body>)");
  // An empty translation shows the id.
  EXPECT_EQ(Localizator::GetString("Play"), "Play");
  EXPECT_EQ(Localizator::GetString("Play", SystemLanguage::German), "Spielen");
  // The line nearest the end wins, language by language.
  EXPECT_EQ(Localizator::GetString("Twice"), "B");
  // The second "Twice" line has no German text, so it replaces only the English one and "Erst"
  // from the first line survives.
  EXPECT_EQ(Localizator::GetString("Twice", SystemLanguage::German), "Erst");
  // Within one line the last element of a tag is used.
  EXPECT_EQ(Localizator::GetString("Inner"), "second");
  EXPECT_EQ(Localizator::GetString(""), "Empty id");
  // Children with unmapped names and elements other than Line are ignored.
  EXPECT_EQ(Localizator::strings().count("Skipped"), 0u);
  // The two texts are the English and the German one. No language declares the tag "xx", so that
  // child adds no third entry.
  EXPECT_EQ(Localizator::strings().at("Play").size(), 2u);
}

TEST_F(LocalizationTest, LastOfRepeatedElementsIsUsed) {
  // Only the last Languages block counts, and in it the last English element, so English texts are
  // found under "e2", while "old" and "en" lead nowhere. Only the last Text block is read as well,
  // which is why "Stale" never shows.
  Setup("English;Russian", R"(<body>
    <Languages><English tag="old"/><Russian tag="ru"/></Languages>
    <Languages><English tag="en"/><Russian tag="ru"/><English tag="e2"/></Languages>
    <Text><Line text="Play"><en>Stale</en></Line></Text>
    <Text><Line text="Play"><e2>Fresh</e2><en>Not mapped</en><ru>Играть</ru></Line></Text>
  </body>)");
  EXPECT_EQ(Localizator::GetString("Play"), "Fresh");
  EXPECT_EQ(Localizator::GetString("Play", SystemLanguage::Russian), "Играть");
}

TEST_F(LocalizationTest, TheEmptyTagMeansEnglish) {
  Setup("German", R"(<body><Languages><German tag="de"/></Languages>
    <Text><Line text="Play"><de>Spielen</de></Line></Text></body>)");
  EXPECT_EQ(Localizator::GetString("Play"), "Spielen");
  // English is not declared and has no text in this table, so the lookup ends at the default
  // language, German.
  EXPECT_EQ(Localizator::GetString("Play", SystemLanguage::English), "Spielen");
}

// --- A bad table: an empty table and one clear error, never a crash --------------------------

struct BadTableCase {
  const char* label;
  std::optional<std::string> table;  // nullopt: no asset at all
  const char* message;  // the whole expected error line, or its start when it ends in "("
  friend void PrintTo(const BadTableCase& c, std::ostream* os) { *os << c.label; }
};

class BadTableTest : public LocalizationTest, public ::testing::WithParamInterface<BadTableCase> {};

TEST_P(BadTableTest, GivesAnEmptyTableAndTheMessage) {
  const auto& c = GetParam();
  Setup("English", c.table);
  // The lookup makes Localizator read the table and log its error, so it has to come before the
  // log lines are collected. A failed load gives the ordinary not-found text.
  EXPECT_EQ(Localizator::GetString("Play"), kNotFoundFalse);
  EXPECT_TRUE(Localizator::strings().empty());
  const auto lines = harness_.LogLines();
  int matches = 0;
  const std::string expected = c.message;
  // A message that ends in "(" or a blank is only the start of the line. For those, `rfind` from
  // position 0 tests how the line begins, the length check demands that some reason follows, and
  // the closing bracket must end the line. Other messages have to match in full.
  const bool prefix = expected.back() == '(' || expected.back() == ' ';
  for (const auto& line : lines) {
    // The XML reader words its own faults; only their place in the line is ours.
    const bool match =
        prefix ? line.rfind(expected, 0) == 0 && line.size() > expected.size() && line.back() == ')'
               : line == expected;
    matches += match ? 1 : 0;
  }
  // One match exactly: neither the lookup nor the later `strings()` call may report the same fault
  // again.
  EXPECT_EQ(matches, 1) << harness_.LogText();
}

// Each document breaks one rule, so its message can be tied to that rule. The binary case passes
// its length, 3 bytes plus the 6 of "<body>", because a string built from the pointer alone would
// stop at the leading zero byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTableTest,
    ::testing::Values(
        BadTableCase{"MissingAsset", std::nullopt, "Can't load loc file! (no text asset \"loc\")"},
        BadTableCase{"EmptyText", "", "Can't load loc file! (not an XML document: "},
        BadTableCase{"Malformed", "<body><Languages><English tag=\"en\"></Languages>",
                     "Can't load loc file! (not an XML document: "},
        BadTableCase{"NotXmlAtAll", "Play=Играть", "Can't load loc file! (not an XML document: "},
        BadTableCase{"BinaryBytes", std::string("\0\xff\xfe<body>", 9),
                     "Can't load loc file! (not an XML document: "},
        BadTableCase{"NoBody", "<root><Languages/><Text/></root>",
                     "<body> tag in loc file could not found!"},
        BadTableCase{"NoLanguages", "<body><Text/></body>",
                     "Can't load loc file! (no <Languages> element)"},
        BadTableCase{"NoText", "<body><Languages><English tag=\"en\"/></Languages></body>",
                     "Can't load loc file! (no <Text> element)"},
        BadTableCase{"LanguageIsNoLanguage",
                     "<body><Languages><Elvish tag=\"el\"/></Languages><Text/></body>",
                     "Can't load loc file! (<Elvish> is no language)"},
        BadTableCase{"LanguageWithoutTag", "<body><Languages><German/></Languages><Text/></body>",
                     "Can't load loc file! (<German> has no tag attribute)"},
        BadTableCase{
            "EmptyTag", "<body><Languages><German tag=\"\"/></Languages><Text/></body>",
            "Can't load loc file! (the empty tag is declared by a language; it is English's)"},
        BadTableCase{"LineWithoutText",
                     "<body><Languages><English "
                     "tag=\"en\"/></Languages><Text><Line><en>x</en></Line></Text></body>",
                     "Can't load loc file! (a <Line> has no text attribute)"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LocalizationTest, ShippedTableHasEveryScreenTextInEveryLanguage) {
  // The game's own assets, as they ship.
  const std::filesystem::path shipped =
      std::filesystem::path(ARTILLERY_SOURCE_DIR) / "content" / "Resources";
  // If the file cannot be opened, `xml` stays empty and the assertion on the table below ends the
  // test with the log.
  std::ifstream in(shipped / "loc.xml", std::ios::binary);
  const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Setup("English", xml);
  ASSERT_FALSE(Localizator::strings().empty()) << harness_.LogText();
  // The order matters: the list is compared at the end with the one read from the shipped
  // default-language file.
  const std::vector<SystemLanguage> shippedLanguages = {
      SystemLanguage::English, SystemLanguage::Russian, SystemLanguage::German,
      SystemLanguage::French,  SystemLanguage::Spanish, SystemLanguage::Korean};
  for (const char* id :
       {"Loading...", "Single player", "Play", "Multiplayer", "You won!", "Game Over!"}) {
    // Asserted before `at` is used, which would throw for a missing id and hide which text is
    // absent.
    ASSERT_EQ(Localizator::strings().count(id), 1u) << id;
    for (auto language : shippedLanguages) {
      const auto& texts = Localizator::strings().at(id);
      ASSERT_EQ(texts.count(language), 1u) << id << " in " << engine::ToString(language);
      EXPECT_FALSE(texts.at(language).empty());
    }
  }
  EXPECT_EQ(Localizator::GetString("You won!", SystemLanguage::Russian), "Вы победили!");

  std::ifstream languages(shipped / "defaultlanguage.txt", std::ios::binary);
  std::string firstLine;
  std::getline(languages, firstLine);
  // Setup named English alone, so the list checked below can only come from this call, which must
  // replace the old one and not add to it.
  Localizator::SetLanguages(firstLine);
  EXPECT_TRUE(Localizator::DefLangLoaded());
  EXPECT_EQ(Localizator::languages(), shippedLanguages);
}

}  // namespace
