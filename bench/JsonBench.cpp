// The JSON codec against two published JSON libraries on the same documents: the two
// configuration files, a 1 MiB array of native-message-like objects, 400 levels of nesting,
// 1 MiB of 64-deep chains, 1 MiB of numbers and 1 MiB of strings. Decoding builds each
// library's own tree (and frees it); encoding writes that tree back to text.
//
// Benchmarks are named BM_<Decode|Encode><document>_<library>; each document's runs follow one
// another, so that the peers of a ratio meet the same load on a shared machine.

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/resource.h>

#include <charconv>
#include <cstdint>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "util/ZQJSON.hpp"

namespace {

using ZQUtils::ZQJSON;

constexpr std::size_t kMiB = std::size_t{1} << 20;

std::string ReadStreamingAsset(const char* name) {
  std::ifstream in(std::string(ARTILLERY_SOURCE_DIR) + "/content/StreamingAssets/" + name,
                   std::ios::binary);
  if (!in) throw std::runtime_error(std::string("missing content/StreamingAssets/") + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// About 1 MiB of objects shaped like the native plug-in's answer messages.
std::string Messages() {
  static const char* const kEvents[] = {"OnInterstitialClosed", "OnRewardedShown", "OnBannerLoaded",
                                        "OnPolicyAccepted"};
  static const char* const kPlacements[] = {"level_end", "main_menu", "pause", "shop"};
  std::string out = "[";
  for (int i = 0; out.size() < kMiB; ++i) {
    if (i > 0) out += ",";
    out += R"({"event":")";
    out += kEvents[i % 4];
    out += R"(","placement":")";
    out += kPlacements[(i / 4) % 4];
    out += R"(","value":)" + std::to_string(i % 100) + "." + std::to_string(i % 7);
    out += R"(,"ok":)";
    out += (i % 3 != 0) ? "true" : "false";
    out += R"(,"tags":["a","b"],"id":)" + std::to_string(i) + "}";
  }
  out += "]";
  return out;
}

/// `levels` of nesting, tables and lists in turn, each level with a number beside its child:
/// {"depth":0,"child":[1,{"depth":2,"child":[3,...]}]}.
std::string Chain(int levels, int& serial) {
  std::string open;
  std::string close;
  for (int level = 0; level < levels; ++level) {
    if (level % 2 == 0) {
      open += R"({"depth":)" + std::to_string(serial++) + R"(,"child":)";
      close.insert(0, "}");
    } else {
      open += "[" + std::to_string(serial++) + ",";
      close.insert(0, "]");
    }
  }
  return open + R"("leaf")" + close;
}

std::string Nesting400() {
  int serial = 0;
  return Chain(400, serial);
}

/// A list of 64-deep chains, about 1 MiB in all.
std::string Chains1MiB() {
  std::string out = "[";
  int serial = 0;
  while (out.size() < kMiB) {
    if (out.size() > 1) out += ",";
    out += Chain(64, serial);
  }
  out += "]";
  return out;
}

/// Small deterministic generator, so that every run reads the same documents.
struct Lcg {
  std::uint64_t state = 0x2545F4914F6CDD1DULL;
  std::uint32_t Next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state >> 33);
  }
};

/// About 1 MiB of numbers as they come: counts, negative integers, prices, coordinates with
/// full double precision, and small and large magnitudes with exponents.
std::string Numbers1MiB() {
  Lcg random;
  std::string out = "[";
  char text[64];
  for (int i = 0; out.size() < kMiB; ++i) {
    if (i > 0) out += ",";
    const std::uint32_t r = random.Next();
    switch (i % 6) {
      case 0:
        out += std::to_string(r % 1000);
        break;
      case 1:
        out += "-" + std::to_string(r);
        break;
      case 2:
        out += std::to_string(r % 10000) + "." + std::to_string(10 + r % 90);
        break;
      case 3: {
        const double coordinate = static_cast<double>(r) / 4294967296.0 * 360.0 - 180.0;
        out.append(text, std::to_chars(text, text + sizeof text, coordinate).ptr);
        break;
      }
      case 4:
        out += std::to_string(1 + r % 9) + "." + std::to_string(r % 1000) + "e-" +
               std::to_string(5 + r % 20);
        break;
      default:
        out += std::to_string(1 + r % 9) + "." + std::to_string(r % 100000) + "E+" +
               std::to_string(15 + r % 200);
        break;
    }
  }
  out += "]";
  return out;
}

/// About 1 MiB of strings: short words, longer sentences, text with escapes of every kind and
/// non-ASCII text, written raw and as \u escapes.
std::string Strings1MiB() {
  static const char* const kStrings[] = {
      R"("ok")",
      R"("level_end")",
      R"("The quick brown fox jumps over the lazy dog, then rests a while in the shade.")",
      R"("line one\nline two\ttabbed \"quoted\" back\\slash \/ solidus\r\n")",
      "\"caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65 \xE2\x98\x83 \xF0\x9F\x98\x80\"",
      R"("caf\u00e9 \u20ac \ud83d\ude00 \u0041")",
      R"("com.qrv.artillery/levels/level_12/markers.json")",
  };
  std::string out = "[";
  for (int i = 0; out.size() < kMiB; ++i) {
    if (i > 0) out += ",";
    out += kStrings[i % 7];
  }
  out += "]";
  return out;
}

/// Minor page faults of the process so far.
long PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

/// Reports the page faults per iteration since `since`: the fresh pages each encode's text took
/// from the system, a large part of an encode's time on a busy machine, and depending on what
/// the runs before left in the heap.
void ReportPageFaults(benchmark::State& state, long since) {
  state.counters["page_faults"] = benchmark::Counter(static_cast<double>(PageFaults() - since),
                                                     benchmark::Counter::kAvgIterations);
}

void DecodeZQJSON(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    bool success = false;
    ZQUtils::JsonValue value = ZQJSON::JsonDecode(text, success);
    if (!success) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void DecodeNlohmann(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    nlohmann::json value = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void DecodeRapidJSON(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError()) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void EncodeZQJSON(benchmark::State& state, const std::string& text) {
  const ZQUtils::JsonValue value = ZQJSON::JsonDecode(text);
  std::size_t bytes = 0;
  const long faults = PageFaults();
  for (auto _ : state) {
    auto out = ZQJSON::JsonEncode(value);
    if (!out) state.SkipWithError("encode failed");
    bytes += out->size();
    benchmark::DoNotOptimize(out);
  }
  ReportPageFaults(state, faults);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void EncodeNlohmann(benchmark::State& state, const std::string& text) {
  const nlohmann::json value = nlohmann::json::parse(text);
  std::size_t bytes = 0;
  const long faults = PageFaults();
  for (auto _ : state) {
    std::string out = value.dump();
    bytes += out.size();
    benchmark::DoNotOptimize(out);
  }
  ReportPageFaults(state, faults);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void EncodeRapidJSON(benchmark::State& state, const std::string& text) {
  rapidjson::Document document;
  document.Parse(text.c_str(), text.size());
  std::size_t bytes = 0;
  for (auto _ : state) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    bytes += buffer.GetSize();
    benchmark::DoNotOptimize(buffer.GetString());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

struct Document {
  const char* name;
  std::function<std::string()> make;
  benchmark::TimeUnit unit;
};

}  // namespace

int main(int argc, char** argv) {
  const Document documents[] = {
      {"Builds", [] { return ReadStreamingAsset("zq_builds.txt"); }, benchmark::kNanosecond},
      {"Project", [] { return ReadStreamingAsset("zq_project.txt"); }, benchmark::kNanosecond},
      {"Messages1MiB", Messages, benchmark::kMillisecond},
      {"Nesting400", Nesting400, benchmark::kMicrosecond},
      {"Chains1MiB", Chains1MiB, benchmark::kMillisecond},
      {"Numbers1MiB", Numbers1MiB, benchmark::kMillisecond},
      {"Strings1MiB", Strings1MiB, benchmark::kMillisecond},
  };
  using Run = void (*)(benchmark::State&, const std::string&);
  const struct {
    const char* operation;
    const char* library;
    Run run;
  } runs[] = {
      {"Decode", "ZQJSON", DecodeZQJSON},       {"Decode", "Nlohmann", DecodeNlohmann},
      {"Decode", "RapidJSON", DecodeRapidJSON}, {"Encode", "ZQJSON", EncodeZQJSON},
      {"Encode", "Nlohmann", EncodeNlohmann},   {"Encode", "RapidJSON", EncodeRapidJSON},
  };
  // The texts outlive every run, which reads them by reference.
  std::vector<std::string> texts;
  texts.reserve(std::size(documents));
  for (const auto& document : documents) {
    texts.push_back(document.make());
    for (const auto& run : runs) {
      const std::string name =
          std::string("BM_") + run.operation + document.name + "_" + run.library;
      benchmark::RegisterBenchmark(name.c_str(), run.run, std::cref(texts.back()))
          ->Unit(document.unit);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
