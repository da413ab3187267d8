// The runner's --remote-config on a copy of the game's content: the versions it ends with, from
// the configuration server on 127.0.0.1 and, once the server is gone, from what was stored.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "ConfigServer.hpp"
#include "support/ConfigFiles.hpp"
#include "support/RunProcess.hpp"
#include "support/TestFolder.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::ShellQuote;

// Runs the built runner twice against a local ConfigServer, once with the server up and once with
// it stopped, and looks for the configuration versions in its output. SetUp copies the game's
// content and points the copy at the server, and each Run uses that copy with one data folder,
// which is how the second run can find what the first one stored. A second test compares the
// shipped configuration files with each other and starts no runner.
class RemoteConfigRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(fs::path(ARTILLERY_SOURCE_DIR) / "content", content(), fs::copy_options::recursive);
    // The server has to be running before its BaseUrl is written into the copied configuration.
    ASSERT_GT(server.Start(), 0);
    // ordered_json keeps the keys in file order, so the rewritten file differs from the shipped
    // one in the address, apart from white space.
    auto config = nlohmann::ordered_json::parse(
        test_support::ReadTextFile(content() / "StreamingAssets/app_config.json"));
    config["acs"]["main_acs_domain"] = server.BaseUrl();
    test_support::WriteTextFile(content() / "StreamingAssets/app_config.json", config.dump());
  }

  fs::path content() const { return root_ / "content"; }

  test_support::ProcessResult Run() const {
    return test_support::RunCaptured(
        ShellQuote(ARTILLERY_BINARY) + " --headless --frames 20 --remote-config --content " +
        ShellQuote(content().string()) + " --data-dir " + ShellQuote((root_ / "data").string()));
  }

  ConfigServer server{R"({"gameplay": {"version": "s-5", "config": {}},
                          "ads": {"version": "s-6", "config": {}}})"};

 private:
  test_support::TestFolder root_{"artillery-remote"};
};

TEST_F(RemoteConfigRunTest, PrintsTheVersionsFromTheServerThenFromWhatWasStored) {
  auto result = Run();
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("Remote configuration fetched from " + server.BaseUrl() +
                               ":\n  gameplay: version s-5\n  ads: version s-6\n"),
            std::string::npos)
      << result.output;
  // An assertion that stops the test, because the next line reads element 0.
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].mode, "live");  // the shipped build is a release build

  // The copied configuration still names the stopped server, so the fetch fails and the versions
  // s-5 and s-6 have to come from the data folder.
  server.Stop();
  result = Run();
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("Remote configuration not fetched ("), std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("  gameplay: version s-5\n  ads: version s-6\n"), std::string::npos)
      << result.output;
}

TEST_F(RemoteConfigRunTest, ShippedFilesAreGoodConfigurationsOfTheSameProviders) {
  const auto appConfig = nlohmann::ordered_json::parse(test_support::ReadTextFile(
      fs::path(ARTILLERY_SOURCE_DIR) / "content/StreamingAssets/app_config.json"));
  const auto shipped = nlohmann::ordered_json::parse(test_support::ReadTextFile(
      fs::path(ARTILLERY_SOURCE_DIR) / "content/StreamingAssets/default_storage_config.json"));
  const auto& options = appConfig.at("acs").at("options");
  // Equal sizes keep options[i++] within range in the loop below.
  ASSERT_EQ(options.size(), shipped.size());
  std::size_t i = 0;
  // Providers are compared by position, which works because ordered_json iterates in file order;
  // plain json would sort the keys by name.
  for (const auto& [provider, configuration] : shipped.items()) {
    EXPECT_EQ(options[i++].at("provider"), provider);
    EXPECT_TRUE(configuration.at("version").is_string()) << provider;
    EXPECT_TRUE(configuration.at("config").is_object()) << provider;
  }
}

}  // namespace
