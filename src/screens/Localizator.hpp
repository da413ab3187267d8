#pragma once
// Text ids to the text of the player's language. Two text assets drive it: "defaultlanguage"
// (the one language or the ";"-separated list of languages the game ships) and the XML table
// named by `filename` ("loc"):
//
//   <body>
//     <Languages> <English tag="en"/> <Russian tag="ru"/> ... </Languages>
//     <Text> <Line text="Play"> <en>Play</en> <ru>Играть</ru> </Line> ... </Text>
//   </body>
//
// Everything is static and per process. The first use of any operation or accessor reads both
// assets once; the table never changes afterwards (`InitStringsHard` aside). Bad or missing
// assets log one error and leave an empty table or an Unknown default language: lookups then
// return the not-found text, never throw.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Application.hpp"

class Localizator {
 public:
  using SystemLanguage = engine::SystemLanguage;
  /// Translations of one text id by language.
  using Translations = std::map<SystemLanguage, std::string>;

  /// A language list was read from "defaultlanguage" and a default chosen from it.
  static bool DefLangLoaded();
  /// Name of the translations asset below the resources folder, "loc" by default.
  static const std::string& filename();
  /// Changes the translations asset; takes effect at the next `ImportStrings()`.
  static void SetFilename(std::string name);
  /// The list from "defaultlanguage" when it is a list; empty otherwise.
  static const std::vector<SystemLanguage>& languages();
  /// The language lookups use (English until the assets say otherwise).
  static SystemLanguage defaultLanguage();
  /// The whole table: text id → translations. Transient: do not keep across `ParseXml`.
  static const std::map<std::string, Translations>& strings();

  /// Reads the first line of "defaultlanguage" and chooses `defaultLanguage` from it.
  static void SetDefaultLanguage();
  /// One language name: always that language. A ";" list: the device's language if listed,
  /// else the first entry. Any piece that is no language name gives Unknown and an error line.
  static void SetLanguages(std::string_view s);
  /// Rebuilds the table from the asset named `filename`; any fault gives an empty table.
  static void ImportStrings();
  /// Rebuilds the table from XML text. Throws std::runtime_error on a malformed table (the
  /// table is then left partly filled); `ImportStrings` turns that into an empty table.
  static void ParseXml(std::string_view str);
  /// Replaces the table with an empty one.
  static void InitStringsHard();
  /// Stores one translation of id `type` unless one is stored already; an empty `str` stores
  /// the id itself.
  static void AddString(const std::string& type, const std::string& str, SystemLanguage language);

  /// The text of id `str` in the current language (the device's on iOS, else the default).
  static std::string GetString(std::string_view str);
  /// The text of id `str` in `language`, else in `defaultLanguage`, else the not-found text
  /// "String not found (dl: True|False)".
  static std::string GetString(std::string_view str, SystemLanguage language);

  /// True for Chinese, Japanese and Korean (not the simplified / traditional Chinese values).
  static bool IsEastLanguage(SystemLanguage language);

  /// Back to the state before first use (test fixtures): the next use reads the assets again.
  static void ResetStatics();

 private:
  static void EnsureInitialised();
};
