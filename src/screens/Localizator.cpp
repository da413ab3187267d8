/*
 * Answers text lookups from one process-wide State, which every public operation except
 * ResetStatics reaches after EnsureInitialised. The first call chooses a default language and then
 * fills the table: SetDefaultLanguage passes the first line of its asset to SetLanguages, and
 * ImportStrings passes the XML to ParseXml, which stores translations through AddString. GetString
 * tries the wanted language and falls back to the default one. The first translation stored for an
 * id and language wins, a rule ParseXml relies on when it walks the lines backwards.
 */
#include "screens/Localizator.hpp"

#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/assets/Resources.hpp"
#include "engine/assets/XmlDocument.hpp"
#include "engine/platform/Log.hpp"

namespace {

using engine::SystemLanguage;

// All mutable state sits in one struct, so ResetStatics can restore it with a single assignment.
struct State {
  bool initialised = false;
  bool DefLangLoaded = false;
  std::string filename = "loc";
  std::vector<SystemLanguage> languages;
  SystemLanguage defaultLanguage = SystemLanguage::English;
  std::map<std::string, Localizator::Translations> strings;
};

// Built on the first call, so even a static initialiser in another source file finds it
// constructed.
State& state() {
  static State s;
  return s;
}

/// A fault of the table; its text goes into the "Can't load loc file!" line.
struct LocError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace

// The flag stays set even when an asset fails to load, so later lookups do not retry; a new
// attempt needs an explicit SetDefaultLanguage or ImportStrings, or ResetStatics.
void Localizator::EnsureInitialised() {
  State& s = state();
  if (s.initialised) return;
  // Marked first: the reads below use the public operations, which come back here.
  s.initialised = true;
  s.filename = "loc";
  s.defaultLanguage = SystemLanguage::English;
  SetDefaultLanguage();
  ImportStrings();
}

bool Localizator::DefLangLoaded() {
  EnsureInitialised();
  return state().DefLangLoaded;
}

const std::string& Localizator::filename() {
  EnsureInitialised();
  return state().filename;
}

// Initialisation has to come first: it puts filename back to "loc" and would overwrite a name
// stored before it.
void Localizator::SetFilename(std::string name) {
  EnsureInitialised();
  state().filename = std::move(name);
}

const std::vector<SystemLanguage>& Localizator::languages() {
  EnsureInitialised();
  return state().languages;
}

SystemLanguage Localizator::defaultLanguage() {
  EnsureInitialised();
  return state().defaultLanguage;
}

const std::map<std::string, Localizator::Translations>& Localizator::strings() {
  EnsureInitialised();
  return state().strings;
}

// A missing asset resets the default language and its flag but keeps the language list as it was.
void Localizator::SetDefaultLanguage() {
  EnsureInitialised();
  const auto asset = engine::Resources::LoadText("defaultlanguage");
  if (!asset) {
    state().defaultLanguage = SystemLanguage::Unknown;
    state().DefLangLoaded = false;
    engine::Log::Error("Can't load default language!");
    return;
  }
  const std::string& text = asset->text;
  // Without a newline find gives npos, and substr then takes the whole text.
  SetLanguages(std::string_view(text).substr(0, text.find('\n')));
}

void Localizator::SetLanguages(std::string_view s) {
  EnsureInitialised();
  State& st = state();
  const auto fail = [&st] {
    st.defaultLanguage = SystemLanguage::Unknown;
    st.DefLangLoaded = false;
    engine::Log::Error("Can't parse languages string!");
  };

  // A single name leaves DefLangLoaded and the language list alone, so on a fresh state "English"
  // sets the default while the flag stays false.
  if (s.find(';') == std::string_view::npos) {
    const auto language = engine::ParseSystemLanguage(s);
    if (!language) return fail();
    st.defaultLanguage = *language;
    return;
  }

  st.defaultLanguage = SystemLanguage::Unknown;
  std::vector<std::string_view> pieces;
  // "A;B" gives A from start 0 to end 1, then B from start 2 with no further separator. Empty
  // pieces are kept, and nothing is trimmed here.
  for (std::size_t start = 0;;) {
    const std::size_t end = s.find(';', start);
    pieces.push_back(
        s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // Pieces not reached after a bad one keep the enumeration's zero value.
  st.languages.assign(pieces.size(), SystemLanguage{});
  const SystemLanguage device = engine::Application::systemLanguage();
  // The loop runs on after the device's language is found, so a bad name later in the list still
  // turns the default back to Unknown.
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto language = engine::ParseSystemLanguage(pieces[i]);
    if (!language) return fail();
    st.languages[i] = *language;
    if (*language == device) {
      st.defaultLanguage = *language;
      st.DefLangLoaded = true;
    }
  }
  if (!st.DefLangLoaded) {
    // Index 0 exists because a string with a ";" splits into at least two pieces.
    st.defaultLanguage = st.languages[0];
    st.DefLangLoaded = true;
  }
}

void Localizator::ImportStrings() {
  EnsureInitialised();
  try {
    const auto asset = engine::Resources::LoadText(state().filename);
    if (!asset) throw LocError("no text asset \"" + state().filename + "\"");
    ParseXml(asset->text);
  } catch (const std::exception& e) {
    state().strings.clear();
    engine::Log::Error(std::string("Can't load loc file! (") + e.what() + ")");
  }
}

void Localizator::ParseXml(std::string_view str) {
  EnsureInitialised();
  State& st = state();
  // Cleared before parsing, so even text that is not XML drops the old table.
  st.strings.clear();

  const auto document = engine::XmlDocument::Parse(str);
  if (!document.ok()) throw LocError("not an XML document: " + document.error());
  engine::XmlElement body = document.root();
  // When the root has another name, the last body element found in the document is used instead.
  if (body.name() != "body") {
    const auto bodies = document.FindAll("body");
    body = bodies.empty() ? engine::XmlElement{} : bodies.back();
  }
  if (!body) {
    engine::Log::Error("<body> tag in loc file could not found!");
    return;
  }
  const auto languagesElement = body.LastChild("Languages");
  if (!languagesElement) throw LocError("no <Languages> element");
  const auto text = body.LastChild("Text");
  if (!text) throw LocError("no <Text> element");

  // The last element of each language counts; tags are then mapped in first-seen order, and a
  // tag already mapped keeps its first language.
  std::vector<std::pair<SystemLanguage, std::string>> declared;
  for (const auto& element : languagesElement.Children()) {
    const auto language = engine::ParseSystemLanguage(element.name());
    if (!language) throw LocError("<" + element.name() + "> is no language");
    const auto tag = element.Attribute("tag");
    if (!tag) throw LocError("<" + element.name() + "> has no tag attribute");
    bool replaced = false;
    // A repeated language gets its new tag in place and keeps its position: English "en", Russian
    // "ru", English "eng" ends as English "eng", Russian "ru".
    for (auto& entry : declared) {
      if (entry.first == *language) {
        entry.second = *tag;
        replaced = true;
      }
    }
    if (!replaced) declared.emplace_back(*language, *tag);
  }
  std::map<std::string, SystemLanguage> tags;
  for (const auto& [language, tag] : declared) tags.emplace(tag, language);
  // English also answers to the empty tag; a language claiming it would make the table
  // ambiguous, so the whole file is refused.
  if (!tags.emplace("", SystemLanguage::English).second)
    throw LocError("the empty tag is declared by a language; it is English's");

  const auto lines = text.Children("Line");
  // Walked from last to first because AddString keeps what is already stored: of two lines with
  // the same id, the later one wins for each language it has, and the earlier one only fills in
  // languages the later one lacks.
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    const auto id = line->Attribute("text");
    if (!id) throw LocError("a <Line> has no text attribute");
    // Within a line the last element of a tag is the translation.
    std::map<std::string, std::string> translations;
    for (const auto& child : line->Children()) {
      // Elements whose name is not a declared tag are skipped without a message, which also means
      // tags.at below finds every tag it is given.
      if (tags.count(child.name()) != 0) translations[child.name()] = child.InnerText();
    }
    for (const auto& [tag, translation] : translations) AddString(*id, translation, tags.at(tag));
  }
}

void Localizator::InitStringsHard() {
  EnsureInitialised();
  state().strings.clear();
}

void Localizator::AddString(const std::string& type, const std::string& str,
                            SystemLanguage language) {
  EnsureInitialised();
  // The id's entry is created on demand, and try_emplace leaves an existing translation untouched.
  state().strings[type].try_emplace(language, str.empty() ? type : str);
}

std::string Localizator::GetString(std::string_view str) {
  EnsureInitialised();
  const SystemLanguage language =
      engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer
          ? engine::Application::systemLanguage()
          : state().defaultLanguage;
  return GetString(str, language);
}

std::string Localizator::GetString(std::string_view str, SystemLanguage language) {
  EnsureInitialised();
  const State& st = state();
  if (const auto entry = st.strings.find(std::string(str)); entry != st.strings.end()) {
    if (const auto text = entry->second.find(language); text != entry->second.end())
      return text->second;
    if (const auto text = entry->second.find(st.defaultLanguage); text != entry->second.end())
      return text->second;
  }
  // Reached both for an unknown id and for a known id that has neither the wanted nor the default
  // language.
  return std::string("String not found (dl: ") + (st.DefLangLoaded ? "True" : "False") + ")";
}

bool Localizator::IsEastLanguage(SystemLanguage language) {
  EnsureInitialised();
  return language == SystemLanguage::Chinese || language == SystemLanguage::Japanese ||
         language == SystemLanguage::Korean;
}

void Localizator::ResetStatics() { state() = State{}; }
