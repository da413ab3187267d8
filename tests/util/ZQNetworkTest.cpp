// The HTTP helper against real servers on 127.0.0.1.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/SceneObject.hpp"
#include "engine/net/HttpClient.hpp"
#include "engine/net/TestServer.hpp"
#include "engine/platform/Application.hpp"
#include "engine/testing/Harness.hpp"
#include "util/ZQNetwork.hpp"

using ZQUtils::UrlParam;
using ZQUtils::ZQNetwork;

namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool HasLine(engine::LogType type, const std::string& message) {
  for (const auto& entry : engine::Log::Captured()) {
    if (entry.type == type && entry.message == message) return true;
  }
  return false;
}

class ZQNetworkTest : public ::testing::Test {
 protected:
  static constexpr std::size_t kSlowBlock = 64 * 1024;

  void SetUp() override {
    ZQNetwork::ResetStatics();
    auto& r = server.routes();
    r.Get("/text", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("agent=" + req.get_header_value("User-Agent") +
                          " type=" + req.get_header_value("Content-Type") +
                          " q=" + req.get_param_value("q") + " привет",
                      "text/plain; charset=utf-8");
    });
    r.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    r.Get("/file", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(payload, "application/octet-stream");
    });
    r.Get("/empty", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("", "text/plain");
    });
    r.Get("/slowfile", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(payload.size(), "application/octet-stream",
                               [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                 std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                 sink.write(payload.data() + offset, std::min(length, kSlowBlock));
                                 return true;
                               });
    });
    r.Post("/auth", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.method + "|" + req.get_header_value("Content-Type") + "|" + req.body,
                      "text/plain");
    });
    server.Start();
  }
  void TearDown() override { ZQNetwork::ResetStatics(); }

  engine::testing::Harness harness;
  nettest::TempFolder folder;
  std::string payload = nettest::PatternBytes(3 * 1024 * 1024 + 5);
  nettest::TestServer server;
};

TEST_F(ZQNetworkTest, GetRequestReturnsTheBodyOfUrlPlusParams) {
  ZQNetwork::printDebug = true;
  const std::string url = server.Url("/text");
  EXPECT_EQ(ZQNetwork::GetRequest(url, "?q=a%20b"),
            "agent=User-Agent=Mozilla/5.0 Firefox/1.0.7 type=application/x-www-form-urlencoded q=a "
            "b привет");
  EXPECT_TRUE(HasLine(engine::LogType::Warning, "Request to send : GET " + url + "?q=a%20b"));
}

TEST_F(ZQNetworkTest, GetRequestWebErrorsGiveEmptyTextAndRaiseTheEventOnce) {
  nettest::TempFolder certs;
  nettest::MakeSelfSignedCertificate(certs.path());
  nettest::TestServer tls(certs.path() / "cert.pem", certs.path() / "key.pem");
  tls.routes().Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("secret", "text/plain");
  });
  tls.Start();

  int raised = 0;
  ZQNetwork::ErrorWebDownload.Subscribe([&] { ++raised; });
  const std::pair<const char*, std::string> cases[] = {
      {"refused", "http://127.0.0.1:" + std::to_string(nettest::UnusedPort()) + "/"},
      {"error status", server.Url("/missing")},
      {"untrusted certificate", tls.Url("/")},
  };
  for (const auto& [name, url] : cases) {
    SCOPED_TRACE(name);
    raised = 0;
    EXPECT_EQ(ZQNetwork::GetRequest(url, ""), "");
    EXPECT_EQ(raised, 1);
  }
  ZQNetwork::ErrorWebDownload.Clear();
  EXPECT_EQ(ZQNetwork::GetRequest(server.Url("/missing"), ""), "");  // nobody listening is fine too
}

TEST_F(ZQNetworkTest, GetRequestPassesOtherFailuresOn) {
  EXPECT_THROW(ZQNetwork::GetRequest("gopher://127.0.0.1/", ""), engine::HttpError);
}

TEST_F(ZQNetworkTest, FileGetRequestWritesTheWholeBody) {
  ZQNetwork::printDebug = true;
  const auto path = (folder.path() / "download.bin").string();
  std::ofstream(path) << "an older, different file that must be replaced entirely";
  EXPECT_EQ(ZQNetwork::FileGetRequest(server.Url("/file"), "?v=1", path),
            "Downloaded file : " + path);
  EXPECT_TRUE(ReadAll(path) == payload);
  EXPECT_TRUE(HasLine(engine::LogType::Warning,
                      "Request to get files : GET " + server.Url("/file") + "?v=1"));

  const auto empty = (folder.path() / "empty.bin").string();
  EXPECT_EQ(ZQNetwork::FileGetRequest(server.Url("/empty"), "", empty),
            "Downloaded file : " + empty);
  EXPECT_TRUE(std::filesystem::exists(empty));
  EXPECT_EQ(std::filesystem::file_size(empty), 0u);
}

TEST_F(ZQNetworkTest, FileGetRequestFailuresReachTheCallerAndLeaveNoFile) {
  const auto path = (folder.path() / "never.bin").string();
  EXPECT_THROW(ZQNetwork::FileGetRequest(server.Url("/missing"), "", path), engine::HttpError);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_THROW(ZQNetwork::FileGetRequest(server.Url("/file"), "",
                                         (folder.path() / "no/such/dir/f").string()),
               std::runtime_error);
}

TEST_F(ZQNetworkTest, AStoppedDownloadDeletesThePartialFileAndTheNextOneStartsClear) {
  const auto path = folder.path() / "partial.bin";
  std::atomic<bool> stopped{false};
  std::thread stopper([&] {
    // Stop once the first blocks are on disk, well before the paced body is complete.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      std::error_code ec;
      if (std::filesystem::exists(path, ec) && std::filesystem::file_size(path, ec) > 0) {
        ZQNetwork::StopDownload();
        stopped = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const std::string result = ZQNetwork::FileGetRequest(server.Url("/slowfile"), "", path.string());
  stopper.join();
  ASSERT_TRUE(stopped);
  EXPECT_EQ(result, "");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(ZQNetwork::stopDownload);

  EXPECT_EQ(ZQNetwork::FileGetRequest(server.Url("/file"), "", path.string()),
            "Downloaded file : " + path.string());
  EXPECT_TRUE(ReadAll(path) == payload);
}

TEST_F(ZQNetworkTest, PostRequestPostsTheFormAndKeepsTheAnswer) {
  struct Case {
    std::vector<UrlParam> params;
    std::string body;
  };
  const Case cases[] = {
      {{{"login", "zq user"}, {"pass", "p&ss=1"}}, "login=zq%20user&pass=p%26ss%3D1"},
      {{}, ""},
  };
  ZQNetwork::printDebug = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const std::string expected = "POST|application/x-www-form-urlencoded|" + c.body;
    EXPECT_EQ(ZQNetwork::PostRequest(server.Url("/auth"), c.params), expected);
    EXPECT_EQ(ZQNetwork::postRequestResult, expected);
    EXPECT_TRUE(HasLine(engine::LogType::Log, "ZQNetwork: Auth result : " + expected));
  }
}

TEST_F(ZQNetworkTest, FailedPostYieldsWhatTheRequestHolds) {
  ZQNetwork::postRequestResult = "old";
  EXPECT_EQ(
      ZQNetwork::PostRequest("http://127.0.0.1:" + std::to_string(nettest::UnusedPort()) + "/", {}),
      "");
  EXPECT_EQ(ZQNetwork::postRequestResult, "");
}

TEST_F(ZQNetworkTest, PostRequestTaskLeavesTheAnswerWithoutBlockingFrames) {
  auto* host = engine::SceneObject::Create("host")->AddComponent<engine::Component>();
  host->StartTask(ZQNetwork::PostRequestTask(server.Url("/auth"), {{"a", "1"}, {"b", "2"}}));
  EXPECT_EQ(ZQNetwork::postRequestResult, "");
  ASSERT_TRUE(harness.StepUntil([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !ZQNetwork::postRequestResult.empty();
  }));
  EXPECT_EQ(ZQNetwork::postRequestResult, "POST|application/x-www-form-urlencoded|a=1&b=2");
}

TEST_F(ZQNetworkTest, IsConnectedFollowsReachability) {
  using engine::NetworkReachability;
  const std::pair<NetworkReachability, bool> cases[] = {
      {NetworkReachability::NotReachable, false},
      {NetworkReachability::ReachableViaCarrierDataNetwork, true},
      {NetworkReachability::ReachableViaLocalAreaNetwork, true},
  };
  for (const auto& [reachability, connected] : cases) {
    engine::Application::SetInternetReachability(reachability);
    EXPECT_EQ(ZQNetwork::IsConnected(), connected);
  }
}

TEST_F(ZQNetworkTest, TheFirstComponentStaysAndSurvivesSceneLoadsASecondRemovesItself) {
  ZQNetwork::stopDownload = true;
  auto* first = engine::SceneObject::Create("first")->AddComponent<ZQNetwork>();
  EXPECT_EQ(ZQNetwork::Instance.get(), first);
  EXPECT_TRUE(first->sceneObject().survivesSceneLoads());
  EXPECT_FALSE(ZQNetwork::stopDownload);

  engine::Ref<engine::SceneObject> second = engine::SceneObject::Create("second");
  second->AddComponent<ZQNetwork>();
  harness.Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(ZQNetwork::Instance.get(), first);
}

}  // namespace
