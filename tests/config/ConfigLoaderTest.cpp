// The loader's two reading roads (a folder, and a URL through web requests to a local server),
// its waiting operation, and the single-loader rule.

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "ConfigFixture.hpp"
#include "config/ZQBuildParamsInside.hpp"
#include "config/ZQProjectInfoInside.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/net/RawServer.hpp"
#include "engine/platform/Application.hpp"

namespace configtest {
namespace {

using ZQConfigsParser::ZQBuildParamsInside;
using ZQConfigsParser::ZQParseJsonConfig;
using ZQConfigsParser::ZQProjectInfoInside;

using LoaderTest = ConfigTest;

// Web requests advance in real time while the harness's frames are virtual: step with short
// pauses, up to ten seconds of real time.
bool StepUntilReal(engine::testing::Harness& harness, const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    harness.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

TEST_F(LoaderTest, DirectFilesAreReadInTheLoadersFirstFrame) {
  WriteBuilds(GoodBuilds().dump());
  WriteProject(GoodProject().dump());
  int fired = 0;
  bool bothLoadedWhenFired = false;
  ZQParseJsonConfig::isParseEnd([&] {
    ++fired;
    bothLoadedWhenFired = ZQBuildParamsInside::_loaded && ZQProjectInfoInside::_loaded;
  });
  RunLoader();

  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(bothLoadedWhenFired);
  EXPECT_TRUE(ZQParseJsonConfig::isInit);
  ASSERT_TRUE(ZQParseJsonConfig::instance);
  EXPECT_EQ(ZQParseJsonConfig::instance->sceneObject().name(), "ZQConfigsParser");
  EXPECT_TRUE(ZQParseJsonConfig::instance->sceneObject().survivesSceneLoads());
  // A successful start-up with printDebug off writes nothing at all.
  EXPECT_TRUE(LoaderLines(engine::LogType::Log).empty());
  EXPECT_TRUE(LoaderLines(engine::LogType::Error).empty());
  EXPECT_FALSE(engine::Application::quitRequested());

  // After Init, a late waiter runs at once; the event does not fire again.
  bool late = false;
  ZQParseJsonConfig::isParseEnd([&] { late = true; });
  EXPECT_TRUE(late);
  Harness().Step(3);
  EXPECT_EQ(fired, 1);
}

TEST_F(LoaderTest, WaitersRunInSubscriptionOrder) {
  WriteBuilds(GoodBuilds().dump());
  WriteProject(GoodProject().dump());
  std::vector<int> order;
  ZQParseJsonConfig::isParseEnd([&] { order.push_back(1); });
  ZQParseJsonConfig::isParseEnd([&] { order.push_back(2); });
  RunLoader();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(LoaderTest, MissingProjectFileIsAReadingError) {
  WriteBuilds(GoodBuilds().dump());
  bool fired = false;
  ZQParseJsonConfig::isParseEnd([&] { fired = true; });
  RunLoader(3);

  const auto errors = LoaderLines(engine::LogType::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("ZQConfigParser: File reading error! Message: ", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find("zq_project.txt"), std::string::npos)
      << "the message names the file: " << errors[0];
  EXPECT_TRUE(ZQParseJsonConfig::projectInfoError);
  EXPECT_FALSE(ZQParseJsonConfig::buildParamsError);
  EXPECT_TRUE(engine::Application::quitRequested());
  EXPECT_FALSE(fired);
  EXPECT_TRUE(ZQParseJsonConfig::GetZQBuildParams().has_value());
  EXPECT_FALSE(ZQParseJsonConfig::GetZQProjectInfo().has_value());
}

// How a file on disk reaches its parser: as text (a byte-order mark is no part of it); a path
// that cannot be read as a file is a reading error, not an empty text.
struct DirectRead {
  const char* name;
  const char* buildsText;  // null: a folder stands where the build file should be
  bool accepted;
};
void PrintTo(const DirectRead& read, std::ostream* out) { *out << read.name; }

class DirectReadTest : public ConfigTest, public ::testing::WithParamInterface<DirectRead> {};

TEST_P(DirectReadTest, ReachesTheParserAsText) {
  WriteProject(GoodProject().dump());
  if (GetParam().buildsText != nullptr) {
    WriteBuilds(GetParam().buildsText + GoodBuilds().dump());
  } else {
    std::filesystem::create_directories(StreamingAssets() / "zq_builds.txt");
  }
  RunLoader();

  EXPECT_EQ(ZQBuildParamsInside::_loaded, GetParam().accepted);
  EXPECT_EQ(ZQParseJsonConfig::isInit, GetParam().accepted);
  EXPECT_EQ(ZQParseJsonConfig::buildParamsError, !GetParam().accepted);
  EXPECT_EQ(engine::Application::quitRequested(), !GetParam().accepted);
  const auto errors = LoaderLines(engine::LogType::Error);
  if (GetParam().accepted) {
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(ZQBuildParamsInside::bundle, "com.qrv.artillery");
  } else {
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("ZQConfigParser: File reading error! Message: ", 0), 0u) << errors[0];
  }
}

INSTANTIATE_TEST_SUITE_P(Loader, DirectReadTest,
                         ::testing::Values(DirectRead{"ByteOrderMark", "\xEF\xBB\xBF", true},
                                           DirectRead{"Folder", nullptr, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoaderTest, SecondLoaderDestroysItselfAndEachFileIsReadOnce) {
  WriteBuilds(GoodBuilds().dump());
  WriteProject(GoodProject().dump());
  ZQParseJsonConfig::printDebug = true;  // one "parse:" line per file read
  Harness();
  auto* first = engine::SceneObject::Create("ZQConfigsParser");
  first->AddComponent<ZQParseJsonConfig>();
  auto* second = engine::SceneObject::Create("ZQConfigsParser");
  second->AddComponent<ZQParseJsonConfig>();
  engine::Ref<engine::SceneObject> firstRef(first), secondRef(second);
  Harness().Step(2);

  EXPECT_TRUE(firstRef);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(ZQParseJsonConfig::instance.get(), firstRef->GetComponent<ZQParseJsonConfig>());
  const auto lines = LoaderLines(engine::LogType::Log);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ZQConfigParser: zq_builds.txt parse:"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ZQConfigParser: zq_project.txt parse:"), 1);
}

// A local server for the streaming assets under /sa. The build file's answer is held back
// until the test lets it go, so the test sees both requests in flight and the order of parses.
class StreamingServer {
 public:
  StreamingServer(std::string builds, std::string project)
      : builds_(std::move(builds)), project_(std::move(project)) {
    server_.Get("/sa/zq_builds.txt", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      buildsRequested_ = true;
      changed_.notify_all();
      changed_.wait_for(lock, std::chrono::seconds(10), [this] { return releaseBuilds_; });
      res.set_content(builds_, "text/plain");
    });
    server_.Get("/sa/zq_project.txt", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      projectRequested_ = true;
      // Both requests are out together: the build file's request arrives (the two may reach
      // the server in either order) and is still waiting for its answer.
      changed_.wait_for(lock, std::chrono::seconds(5), [this] { return buildsRequested_; });
      projectSawBuildsPending_ = buildsRequested_ && !releaseBuilds_;
      res.set_content(project_, "text/plain");
    });
    server_.set_keep_alive_max_count(1);  // no idle connection to wait for when stopping
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 5000 && !server_.is_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~StreamingServer() {
    ReleaseBuilds();
    server_.stop();
    thread_.join();
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/sa"; }
  void ReleaseBuilds() {
    std::lock_guard lock(mutex_);
    releaseBuilds_ = true;
    changed_.notify_all();
  }
  bool projectSawBuildsPending() {
    std::lock_guard lock(mutex_);
    return projectSawBuildsPending_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::string builds_, project_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool buildsRequested_ = false, projectRequested_ = false, releaseBuilds_ = false,
       projectSawBuildsPending_ = false;
};

TEST_F(LoaderTest, UrlStreamingAssetsAreFetchedTogetherAndInitFiresAfterTheSecond) {
  StreamingServer server(GoodBuilds().dump(), GoodProject().dump());
  engine::testing::HarnessOptions options;
  options.streamingAssets = server.url();
  Harness(options);
  int fired = 0;
  ZQParseJsonConfig::isParseEnd([&] { ++fired; });
  RunLoader();

  ASSERT_TRUE(StepUntilReal(Harness(), [] { return ZQProjectInfoInside::_loaded; }));
  EXPECT_TRUE(server.projectSawBuildsPending());
  Harness().Step(3);
  EXPECT_FALSE(ZQParseJsonConfig::isInit) << "the build file is not answered yet";
  EXPECT_EQ(fired, 0);

  server.ReleaseBuilds();
  ASSERT_TRUE(StepUntilReal(Harness(), [] { return ZQParseJsonConfig::isInit; }));
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(ZQBuildParamsInside::bundle, "com.qrv.artillery");
  EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(LoaderTest, EmptyAnswerFromUrlIsTheTopLevelParseFailure) {
  StreamingServer server("", GoodProject().dump());
  server.ReleaseBuilds();
  engine::testing::HarnessOptions options;
  options.streamingAssets = server.url();
  Harness(options);
  RunLoader();

  ASSERT_TRUE(StepUntilReal(Harness(), [] {
    return ZQParseJsonConfig::buildParamsError && ZQProjectInfoInside::_loaded;
  }));
  EXPECT_EQ(LoaderLines(engine::LogType::Error),
            std::vector<std::string>{"ZQConfigParser: zq_builds.txt parsing failed!"});
  EXPECT_TRUE(engine::Application::quitRequested());
  EXPECT_FALSE(ZQParseJsonConfig::isInit);
}

// A URL whose server stalls or fails is a reading error that says why, within the time-out.
struct UrlFailureCase {
  const char* name;
  std::string answer;  // empty: say nothing at all
  std::string error;   // what the message says after the file's URL
};

class UrlFailureTest : public ConfigTest, public ::testing::WithParamInterface<UrlFailureCase> {};

TEST_P(UrlFailureTest, IsAReadingErrorThatSaysWhatWentWrongWithinTheTimeOut) {
  const auto& c = GetParam();
  nettest::RawServer server([&](nettest::RawServer& raw, int socket) {
    if (!c.answer.empty()) nettest::RawServer::Send(socket, c.answer);
    raw.Pause(c.answer.empty() ? 30 : 0.05);
  });
  engine::testing::HarnessOptions options;
  options.streamingAssets = server.Url("/sa");
  Harness(options);
  ZQParseJsonConfig::urlReadTimeoutMs = 1000;
  RunLoader();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(StepUntilReal(Harness(), [] {
    return ZQParseJsonConfig::buildParamsError && ZQParseJsonConfig::projectInfoError;
  }));
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took.count(), 1 + 1);
  const auto errors = LoaderLines(engine::LogType::Error);
  ASSERT_EQ(errors.size(), 2u);
  for (const auto& file : {"zq_builds.txt", "zq_project.txt"}) {
    const std::string expected =
        "ZQConfigParser: File reading error! Message: " + server.Url("/sa/") + file + c.error;
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                            [&](const std::string& line) { return line.starts_with(expected); }))
        << expected << "\n"
        << errors[0];
  }
  EXPECT_TRUE(engine::Application::quitRequested());
  EXPECT_FALSE(ZQParseJsonConfig::isInit);
}

const UrlFailureCase kUrlFailures[] = {
    {"Stalled", "", ": Timed out: "},
    {"BadStatus", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found",
     ": Bad status 404 Not Found"},
};
INSTANTIATE_TEST_SUITE_P(Answers, UrlFailureTest, ::testing::ValuesIn(kUrlFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace configtest
