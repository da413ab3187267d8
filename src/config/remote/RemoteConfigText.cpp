/*
 * Turns JSON text into nodes, and nodes into plain values, with a default in place of a failure.
 * `Parse` yields a discarded node for bad text, and `Member` answers null for whatever is not an
 * object, so a chain of look-ups needs no checks in between. `ParseAppConfig`, `FindParam` and
 * `ProviderVersions` are built on `Member`. The Node functions convert what was found, and
 * `NodeInt` relies on `NodeNumber` for everything that isn't stored as an integer.
 */
#include "config/remote/RemoteConfigText.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/platform/Log.hpp"
#include "engine/platform/NumberChars.hpp"
#include "engine/platform/Text.hpp"

namespace {

/// `node[key]` without creating it, or null.
const RemoteConfigNode* Member(const RemoteConfigNode* node, std::string_view key) {
  // Accepting null lets calls be nested: the first missing step passes through to the end. The
  // result points into `node` and is valid only as long as that document lives unchanged.
  if (node == nullptr || !node->is_object()) return nullptr;
  auto it = node->find(key);
  return it == node->end() ? nullptr : &*it;
}

/// The length of the UTF-8 sequence that starts with `lead`, or 0 for a byte that cannot start
/// one.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

RemoteConfigText::AppConfig RemoteConfigText::ParseAppConfig(std::string_view text) {
  const RemoteConfigNode document = Parse(text);
  const RemoteConfigNode* acs = Member(&document, "acs");
  AppConfig config;
  const RemoteConfigNode* options = Member(acs, "options");
  if (options != nullptr && options->is_array()) {
    for (const auto& option : *options) {
      const RemoteConfigNode* provider = Member(&option, "provider");
      // An entry without a provider still takes a place, because `ProviderVersions` matches by
      // position: [{"provider":"a"},{}] gives "a" and an empty name.
      config.providers.push_back(provider != nullptr ? NodeText(*provider) : std::string());
    }
  }
  // Options that are not an array are still passed on as JSON text; they just add no providers.
  if (options != nullptr) {
    config.options = options->dump();
  } else {
    engine::Log::Error("Провайдеры не найдены");
    config.options = "error";
  }
  const RemoteConfigNode* reserve = Member(acs, "reserve_acs_domain");
  // Only an absent member becomes "error". One that is present but null counts as found and gives
  // an empty text through `NodeText`.
  if (reserve != nullptr) {
    config.reserveDomain = NodeText(*reserve);
  } else {
    engine::Log::Error("reserve_acs_domain не найден");
    config.reserveDomain = "error";
  }
  const RemoteConfigNode* main = Member(acs, "main_acs_domain");
  if (main != nullptr) {
    config.mainDomain = NodeText(*main);
  } else {
    engine::Log::Error("main_acs_domain не найден");
    config.mainDomain = "error";
  }
  return config;
}

RemoteConfigNode RemoteConfigText::Parse(std::string_view text) {
  return RemoteConfigNode::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
}

// `{}` passes, while `[]`, `null`, a bare string and text that isn't JSON do not.
bool RemoteConfigText::IsConfiguration(std::string_view text) { return Parse(text).is_object(); }

std::string RemoteConfigText::RequestBody(std::string_view mode, std::string_view uid,
                                          std::string_view options) {
  // The parts are joined without escaping, so `mode` and `uid` must hold no quotes or backslashes,
  // and `options` must already be JSON. With test, u1 and [] the body is {"mode": "test","uid":
  // "u1", "configs":[]}.
  std::string body;
  body += "{\"mode\": \"";
  body += mode;
  body += "\",\"uid\": \"";
  body += uid;
  body += "\", \"configs\":";
  body += options;
  body += "}";
  std::string ascii;
  ascii.reserve(body.size());
  for (std::size_t i = 0; i < body.size();) {
    const auto lead = static_cast<unsigned char>(body[i]);
    if (lead < 0x80) {
      ascii += body[i++];
      continue;
    }
    // One '?' per character; a stray byte counts as one character.
    std::size_t length = SequenceLength(lead);
    // A sequence cut off by the end of the text is taken byte by byte, which also keeps the check
    // below inside `body`.
    if (length == 0 || i + length > body.size()) length = 1;
    for (std::size_t k = 1; k < length; ++k) {
      // Shortening `length` also ends the loop, and only the lead byte is consumed. The bytes C3
      // 41 thus become "?A", while the valid pair C3 A9 becomes a single "?".
      if ((static_cast<unsigned char>(body[i + k]) & 0xC0) != 0x80) length = 1;
    }
    ascii += '?';
    i += length;
  }
  return ascii;
}

Tallyo::EventData RemoteConfigText::ProviderVersions(const RemoteConfigNode& configuration,
                                                     const std::vector<std::string>& providers) {
  Tallyo::EventData versions;
  for (std::size_t i = 0; i < providers.size(); ++i) {
    std::string version;
    // The member's own name plays no part. For providers a and b and the configuration
    // {"x":{"version":"1"}}, a gets "1" and b an empty text.
    if (configuration.is_object() && i < configuration.size()) {
      auto member = configuration.begin();
      // An object can't be indexed by number, so the iterator is moved to the position.
      std::advance(member, static_cast<std::ptrdiff_t>(i));
      if (const RemoteConfigNode* node = Member(&*member, "version")) version = NodeText(*node);
    }
    versions.Add(providers[i], version);
  }
  return versions;
}

const RemoteConfigNode* RemoteConfigText::FindParam(const RemoteConfigNode& configuration,
                                                    std::string_view provider,
                                                    std::string_view param) {
  // Read from the inside out: provider, then "config", then `param`.
  return Member(Member(Member(&configuration, provider), "config"), param);
}

std::string RemoteConfigText::NodeText(const RemoteConfigNode& node) {
  if (node.is_string()) return node.get<std::string>();
  if (node.is_null() || node.is_discarded()) return {};
  return node.dump();
}

double RemoteConfigText::NodeNumber(const RemoteConfigNode& node) {
  if (node.is_number()) return node.get<double>();
  if (node.is_boolean()) return node.get<bool>() ? 1 : 0;
  if (node.is_string()) {
    const std::string text(engine::Trim(node.get_ref<const std::string&>()));
    double value = 0;
    const auto [end, error] =
        engine::DoubleFromChars(text.data(), text.data() + text.size(), value);
    // The whole trimmed text has to be a finite number: " 12 " gives 12, but "12px" gives 0.
    if (error == std::errc() && end == text.data() + text.size() && std::isfinite(value))
      return value;
  }
  return 0;
}

int RemoteConfigText::NodeInt(const RemoteConfigNode& node) {
  if (node.is_number_integer()) {
    // `is_number_integer` is true for unsigned nodes as well, and those may exceed int64, so they
    // are clamped separately: 3000000000 becomes 2147483647.
    if (node.is_number_unsigned()) {
      const auto value = node.get<std::uint64_t>();
      return value > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                 ? std::numeric_limits<int>::max()
                 : static_cast<int>(value);
    }
    const auto value = node.get<std::int64_t>();
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
  }
  // Truncation goes towards zero: 3.9 gives 3 and -2.9 gives -2. The limits are tested before the
  // cast, because casting a double outside int's range is undefined.
  const double value = std::trunc(NodeNumber(node));
  if (value >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

bool RemoteConfigText::NodeBool(const RemoteConfigNode& node) {
  if (node.is_boolean()) return node.get<bool>();
  // Texts are compared with "true" only, so the string "1" is false although the number 1 is true.
  if (node.is_string())
    return engine::EqualsIgnoreCase(engine::Trim(node.get_ref<const std::string&>()), "true");
  if (node.is_number()) return node.get<double>() != 0;
  return false;
}
