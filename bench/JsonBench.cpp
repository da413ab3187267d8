// The JSON codec against two published JSON libraries on the same documents: the two
// configuration files and a 1 MiB array of native-message-like objects. Decoding builds each
// library's own tree; encoding writes that tree back to text.

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "util/ZQJSON.hpp"

namespace {

using ZQUtils::ZQJSON;

std::string ReadStreamingAsset(const char* name) {
  std::ifstream in(std::string(ARTILLERY_SOURCE_DIR) + "/content/StreamingAssets/" + name,
                   std::ios::binary);
  if (!in) throw std::runtime_error(std::string("missing content/StreamingAssets/") + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::string& BuildsFile() {
  static const std::string text = ReadStreamingAsset("zq_builds.txt");
  return text;
}

const std::string& ProjectFile() {
  static const std::string text = ReadStreamingAsset("zq_project.txt");
  return text;
}

/// About 1 MiB of objects shaped like the native plug-in's answer messages.
const std::string& Messages() {
  static const std::string text = [] {
    static const char* const kEvents[] = {"OnInterstitialClosed", "OnRewardedShown",
                                          "OnBannerLoaded", "OnPolicyAccepted"};
    static const char* const kPlacements[] = {"level_end", "main_menu", "pause", "shop"};
    std::string out = "[";
    for (int i = 0; out.size() < (1u << 20); ++i) {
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
  }();
  return text;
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
  for (auto _ : state) {
    auto out = ZQJSON::JsonEncode(value);
    bytes += out->size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void EncodeNlohmann(benchmark::State& state, const std::string& text) {
  const nlohmann::json value = nlohmann::json::parse(text);
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = value.dump();
    bytes += out.size();
    benchmark::DoNotOptimize(out);
  }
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

void BM_DecodeBuilds_ZQJSON(benchmark::State& s) { DecodeZQJSON(s, BuildsFile()); }
void BM_DecodeBuilds_Nlohmann(benchmark::State& s) { DecodeNlohmann(s, BuildsFile()); }
void BM_DecodeBuilds_RapidJSON(benchmark::State& s) { DecodeRapidJSON(s, BuildsFile()); }
void BM_DecodeProject_ZQJSON(benchmark::State& s) { DecodeZQJSON(s, ProjectFile()); }
void BM_DecodeProject_Nlohmann(benchmark::State& s) { DecodeNlohmann(s, ProjectFile()); }
void BM_DecodeProject_RapidJSON(benchmark::State& s) { DecodeRapidJSON(s, ProjectFile()); }
void BM_DecodeMessages1MiB_ZQJSON(benchmark::State& s) { DecodeZQJSON(s, Messages()); }
void BM_DecodeMessages1MiB_Nlohmann(benchmark::State& s) { DecodeNlohmann(s, Messages()); }
void BM_DecodeMessages1MiB_RapidJSON(benchmark::State& s) { DecodeRapidJSON(s, Messages()); }
void BM_EncodeProject_ZQJSON(benchmark::State& s) { EncodeZQJSON(s, ProjectFile()); }
void BM_EncodeProject_Nlohmann(benchmark::State& s) { EncodeNlohmann(s, ProjectFile()); }
void BM_EncodeProject_RapidJSON(benchmark::State& s) { EncodeRapidJSON(s, ProjectFile()); }
void BM_EncodeMessages1MiB_ZQJSON(benchmark::State& s) { EncodeZQJSON(s, Messages()); }
void BM_EncodeMessages1MiB_Nlohmann(benchmark::State& s) { EncodeNlohmann(s, Messages()); }
void BM_EncodeMessages1MiB_RapidJSON(benchmark::State& s) { EncodeRapidJSON(s, Messages()); }

}  // namespace

BENCHMARK(BM_DecodeBuilds_ZQJSON);
BENCHMARK(BM_DecodeBuilds_Nlohmann);
BENCHMARK(BM_DecodeBuilds_RapidJSON);
BENCHMARK(BM_DecodeProject_ZQJSON);
BENCHMARK(BM_DecodeProject_Nlohmann);
BENCHMARK(BM_DecodeProject_RapidJSON);
BENCHMARK(BM_DecodeMessages1MiB_ZQJSON)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeMessages1MiB_Nlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeMessages1MiB_RapidJSON)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeProject_ZQJSON);
BENCHMARK(BM_EncodeProject_Nlohmann);
BENCHMARK(BM_EncodeProject_RapidJSON);
BENCHMARK(BM_EncodeMessages1MiB_ZQJSON)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeMessages1MiB_Nlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeMessages1MiB_RapidJSON)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
