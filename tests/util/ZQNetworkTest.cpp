// The HTTP helper against real servers on 127.0.0.1.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/core/SceneObject.hpp"
#include "engine/net/HttpClient.hpp"
#include "engine/net/RawServer.hpp"
#include "engine/net/TestServer.hpp"
#include "engine/platform/Application.hpp"
#include "engine/testing/Harness.hpp"
#include "support/ReadAll.hpp"
#include "util/ZQNetwork.hpp"

using ZQUtils::UrlParam;
using ZQUtils::ZQNetwork;

namespace {

using test_support::ReadAll;

// Counts the direct entries of the folder, subfolders included, without descending into them. A
// missing folder throws, since the iterator is built without an error code. The download tests use
// the count to show that no temporary file stays next to the target.
std::size_t FilesIn(const std::filesystem::path& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

// Scans the whole captured log and keeps overwriting, so the newest message of that type wins.
// Gives "" when there is none, which makes the callers' prefix and substring checks fail rather
// than pass by accident.
std::string LastLine(engine::LogType type) {
  std::string last;
  for (const auto& entry : engine::Log::Captured()) {
    if (entry.type == type) last = entry.message;
  }
  return last;
}

// Needs the whole message to be equal, at whatever position in the log; a mere prefix does not
// count.
bool HasLine(engine::LogType type, const std::string& message) {
  for (const auto& entry : engine::Log::Captured()) {
    if (entry.type == type && entry.message == message) return true;
  }
  return false;
}

// Gives each test its own server, temporary folder and payload, and resets the helper's static
// state on both sides of the test, because values such as printDebug and postRequestResult would
// otherwise carry over into the next one.
class ZQNetworkTest : public ::testing::Test {
 protected:
  // The most /slowfile sends per 20 ms step. The payload of 3145733 bytes is 48 such blocks plus 5
  // bytes, so 49 steps and close to one second: long enough to stop a download midway.
  static constexpr std::size_t kSlowBlock = 64 * 1024;

  void SetUp() override {
    ZQNetwork::ResetStatics();
    auto& r = server.routes();
    // Echoes what the client sent, so one comparison covers headers and query. The query value
    // comes back decoded ("a%20b" as "a b"), and the Cyrillic word shows that UTF-8 text passes
    // through unchanged.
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
                                 // `length` is what remains of the body, so the minimum caps each
                                 // step at one block and lets the last step send just the final 5
                                 // bytes.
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
  // Declared after `payload` and therefore destroyed before it: the /file and /slowfile handlers
  // read `payload` through `this`.
  nettest::TestServer server;
};

TEST_F(ZQNetworkTest, GetRequestReturnsTheBodyOfUrlPlusParams) {
  ZQNetwork::printDebug = true;
  const std::string url = server.Url("/text");
  EXPECT_EQ(ZQNetwork::GetRequest(url, "?q=a%20b"),
            "agent=User-Agent=Mozilla/5.0 Firefox/1.0.7 type=application/x-www-form-urlencoded q=a "
            "b привет");
  // The logged address is the URL and the parameters simply joined, with the escapes left as the
  // caller wrote them.
  EXPECT_TRUE(HasLine(engine::LogType::Warning, "Request to send : GET " + url + "?q=a%20b"));
}

TEST_F(ZQNetworkTest, GetRequestFailuresGiveEmptyTextAndRaiseTheEventOnce) {
  nettest::TempFolder certs;
  nettest::MakeSelfSignedCertificate(certs.path());
  // The certificate is self-signed, so no authority vouches for it and the client has to refuse
  // the connection before any "secret" is returned.
  nettest::TestServer tls(certs.path() / "cert.pem", certs.path() / "key.pem");
  tls.routes().Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("secret", "text/plain");
  });
  tls.Start();
  using nettest::BadAnswer;
  // Atomic because the test changes it between cases while the raw server, already running, reads
  // it for each answer. This lets one server play both the NotHttp and the RedirectIntoAFile case.
  std::atomic<BadAnswer> answer{BadAnswer::NotHttp};
  nettest::RawServer raw(nettest::Answering([&] { return nettest::BadAnswerBytes(answer); }));

  int raised = 0;
  ZQNetwork::ErrorWebDownload.Subscribe([&] { ++raised; });
  struct Case {
    const char* name;
    std::string url;
    BadAnswer answer;    // for the raw server's cases
    std::string logged;  // what the warning says went wrong
  };
  const Case cases[] = {
      {"refused", "http://127.0.0.1:" + std::to_string(nettest::UnusedPort()) + "/",
       BadAnswer::NotHttp, ": Connection refused: "},
      {"error status", server.Url("/missing"), BadAnswer::NotHttp, ": Bad status 404 Not Found"},
      {"untrusted certificate", tls.Url("/"), BadAnswer::NotHttp, ": Certificate not trusted: "},
      {"not HTTP", raw.Url("/"), BadAnswer::NotHttp, ": Not an HTTP answer: "},
      {"redirect into a file", raw.Url("/"), BadAnswer::RedirectIntoAFile, ": Redirect refused: "},
      {"unsupported scheme", "gopher://127.0.0.1/", BadAnswer::NotHttp, ": Unsupported URL scheme"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Must be set before the request goes out. The cases that do not use the raw server carry
    // NotHttp only to fill the field.
    answer = c.answer;
    // The counter and the log start afresh for each case, so an event or warning from the previous
    // one can't satisfy the checks below.
    raised = 0;
    engine::Log::ClearCaptured();
    EXPECT_EQ(ZQNetwork::GetRequest(c.url, ""), "");
    EXPECT_EQ(raised, 1);
    const std::string warning = LastLine(engine::LogType::Warning);
    EXPECT_TRUE(warning.starts_with("ZQNetwork: GET failed: " + c.url)) << warning;
    EXPECT_NE(warning.find(c.logged), std::string::npos) << warning;
  }
  // Drops the handler that refers to the local `raised`, which also leaves the event without
  // subscribers for the last request.
  ZQNetwork::ErrorWebDownload.Clear();
  EXPECT_EQ(ZQNetwork::GetRequest(server.Url("/missing"), ""), "");  // nobody listening is fine too
}

// A server that takes the connection and says nothing: each call ends within its time-out.
TEST_F(ZQNetworkTest, AStalledServerEndsEveryCallWithinItsTimeOutPlusOneSecond) {
  // Holds the connection for 30 s, far longer than the 1000 ms given to each call, so only the
  // client's own time-out can end a call in time.
  nettest::RawServer silent([](nettest::RawServer& rawServer, int) { rawServer.Pause(30); });
  const auto path = folder.path() / "stalled.bin";
  std::ofstream(path) << "previous";
  // The same time-out surfaces in two ways: GET and POST return "", while the file download
  // throws. PostRequest has to stay last, because the log check after the loop looks at the
  // warning of the final call.
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"GetRequest", [&] { EXPECT_EQ(ZQNetwork::GetRequest(silent.Url("/"), "", 1000), ""); }},
      {"FileGetRequest",
       [&] {
         EXPECT_THROW(ZQNetwork::FileGetRequest(silent.Url("/"), "", path.string(), 1000),
                      engine::HttpError);
       }},
      {"PostRequest",
       [&] {
         EXPECT_EQ(ZQNetwork::PostRequest(silent.Url("/"), {{"a", "1"}}, 1000), "");
       }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    engine::Log::ClearCaptured();
    const auto start = std::chrono::steady_clock::now();
    call();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // One second of time-out plus one second of slack for a busy machine.
    EXPECT_LT(took.count(), 1 + 1);
  }
  EXPECT_NE(LastLine(engine::LogType::Warning).find("failed: Timed out: "), std::string::npos)
      << "the POST's warning says it timed out";
  EXPECT_EQ(ReadAll(path), "previous");
}

TEST_F(ZQNetworkTest, FileGetRequestWritesTheWholeBody) {
  ZQNetwork::printDebug = true;
  const auto path = (folder.path() / "download.bin").string();
  std::ofstream(path) << "an older, different file that must be replaced entirely";
  EXPECT_EQ(ZQNetwork::FileGetRequest(server.Url("/file"), "?v=1", path),
            "Downloaded file : " + path);
  // Compared inside EXPECT_TRUE so that a failure doesn't print megabytes of binary data, as
  // EXPECT_EQ would.
  EXPECT_TRUE(ReadAll(path) == payload);
  EXPECT_TRUE(HasLine(engine::LogType::Warning,
                      "Request to get files : GET " + server.Url("/file") + "?v=1"));

  // A body of zero bytes is still a successful download and must create the file.
  const auto empty = (folder.path() / "empty.bin").string();
  EXPECT_EQ(ZQNetwork::FileGetRequest(server.Url("/empty"), "", empty),
            "Downloaded file : " + empty);
  EXPECT_TRUE(std::filesystem::exists(empty));
  EXPECT_EQ(std::filesystem::file_size(empty), 0u);
}

TEST_F(ZQNetworkTest, FileGetRequestFailuresReachTheCallerAndLeaveThePreviousFile) {
  nettest::RawServer cutOff(
      nettest::Answering([] { return nettest::BadAnswerBytes(nettest::BadAnswer::CutOff); }));
  // With no earlier file at the target, a failed download must not create one.
  const auto never = folder.path() / "never.bin";
  EXPECT_THROW(ZQNetwork::FileGetRequest(server.Url("/missing"), "", never.string()),
               engine::HttpError);
  EXPECT_FALSE(std::filesystem::exists(never));

  const auto kept = folder.path() / "kept.bin";
  std::ofstream(kept) << "the previous, whole file";
  // Two different failures: an error status known before any body arrives, and an answer that
  // breaks off partway. Neither may touch the existing file.
  for (const std::string& url : {server.Url("/missing"), cutOff.Url("/")}) {
    SCOPED_TRACE(url);
    EXPECT_THROW(ZQNetwork::FileGetRequest(url, "", kept.string()), engine::HttpError);
    EXPECT_EQ(ReadAll(kept), "the previous, whole file");
  }
  // The one entry is kept.bin; never.bin was not created.
  EXPECT_EQ(FilesIn(folder.path()), 1u) << "no temporary file is left behind";
  // Here the server answers properly and the local side fails, as the target's parent folder
  // doesn't exist. That error reaches the caller too.
  EXPECT_THROW(ZQNetwork::FileGetRequest(server.Url("/file"), "",
                                         (folder.path() / "no/such/dir/f").string()),
               std::runtime_error);
}

// Stops once the first bytes are on disk (in the download's temporary file); returns when it
// asked, or nothing when no bytes came within 20 s.
std::optional<std::chrono::steady_clock::time_point> StopOnceBytesArrive(
    const std::filesystem::path& folder) {
  // The limit guarantees that the polling thread ends, so the test's join() can't hang when no
  // data arrives.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    // If the folder can't be opened, the iterator comes back empty instead of throwing, and the
    // next round tries again.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      // The prefix leaves out the target partial.bin itself, which already holds "previous" and
      // would otherwise trigger the stop before any byte was downloaded.
      if (entry.path().filename().string().starts_with("partial.bin.part-") &&
          entry.file_size(ec) > 0) {
        ZQNetwork::StopDownload();
        return std::chrono::steady_clock::now();
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return std::nullopt;
}

TEST_F(ZQNetworkTest, AStopEndsEvenATricklingDownloadWithinASecondAndKeepsThePreviousFile) {
  // One byte every 50 ms of a megabyte: it would take the better part of a day to end.
  nettest::RawServer trickle([](nettest::RawServer& rawServer, int socket) {
    // The announced length keeps the client waiting for the rest of the body after each single
    // byte.
    if (!nettest::RawServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 1048576\r\n\r\n"))
      return;
    // Ends when either call reports false, so the handler doesn't keep sending until the full
    // megabyte is out.
    while (rawServer.Pause(0.05) && nettest::RawServer::Send(socket, "x")) {
    }
  });
  const auto path = folder.path() / "partial.bin";
  // The first server delivers steady blocks, the second leaves the client idle between single
  // bytes, so a stop must work both while data flows and while waiting for it.
  for (const std::string& url : {server.Url("/slowfile"), trickle.Url("/")}) {
    SCOPED_TRACE(url);
    std::ofstream(path) << "previous";
    std::optional<std::chrono::steady_clock::time_point> stoppedAt;
    // FileGetRequest blocks this thread, so the stop has to come from another one. `stoppedAt` is
    // written there and read here only after join(), which makes the plain variable sufficient.
    std::thread stopper([&] { stoppedAt = StopOnceBytesArrive(folder.path()); });
    const std::string result = ZQNetwork::FileGetRequest(url, "", path.string());
    // Taken before join(), so waiting for the other thread doesn't count as part of the download's
    // reaction time.
    const auto returnedAt = std::chrono::steady_clock::now();
    // Must come before the ASSERT, which returns from the test on failure: destroying a thread
    // that is still joinable terminates the program.
    stopper.join();
    ASSERT_TRUE(stoppedAt);
    EXPECT_LT(std::chrono::duration<double>(returnedAt - *stoppedAt).count(), 1 + 1);
    // A stop yields "" and no exception, unlike a failed download. For /slowfile this is the
    // telling check, since the whole body would arrive in about a second anyway and then give the
    // "Downloaded file" text.
    EXPECT_EQ(result, "");
    EXPECT_EQ(ReadAll(path), "previous");
    EXPECT_EQ(FilesIn(folder.path()), 1u) << "the partial download is gone";
    // The request is used up by the download it stopped, so the next round starts with the flag
    // down.
    EXPECT_FALSE(ZQNetwork::stopDownload);
  }

  // A stop asked for before a download began is not this download's.
  ZQNetwork::StopDownload();
  EXPECT_EQ(ZQNetwork::FileGetRequest(server.Url("/file"), "", path.string()),
            "Downloaded file : " + path.string());
  EXPECT_TRUE(ReadAll(path) == payload);
}

TEST_F(ZQNetworkTest, PostRequestPostsTheFormAndKeepsTheAnswer) {
  struct Case {
    std::vector<UrlParam> params;
    std::string body;
  };
  // Names and values are escaped one by one, then joined: the space becomes %20, and the & and =
  // inside "p&ss=1" become %26 and %3D, so they can't be mistaken for separators. No parameters
  // give an empty body, still sent as a form.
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
  // A leftover answer must not survive a failed request, or a caller reading the static field
  // would take it for the new one.
  ZQNetwork::postRequestResult = "old";
  EXPECT_EQ(
      ZQNetwork::PostRequest("http://127.0.0.1:" + std::to_string(nettest::UnusedPort()) + "/", {}),
      "");
  EXPECT_EQ(ZQNetwork::postRequestResult, "");
}

TEST_F(ZQNetworkTest, PostRequestTaskLeavesTheAnswerWithoutBlockingFrames) {
  auto* host = engine::SceneObject::Create("host")->AddComponent<engine::Component>();
  host->StartTask(ZQNetwork::PostRequestTask(server.Url("/auth"), {{"a", "1"}, {"b", "2"}}));
  // Starting the task returns before the answer is there; the field fills in only while frames are
  // stepped.
  EXPECT_EQ(ZQNetwork::postRequestResult, "");
  ASSERT_TRUE(harness.StepUntil([] {
    // The pause between frames gives the server real time to answer, so the frames aren't used up
    // in an instant.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !ZQNetwork::postRequestResult.empty();
  }));
  EXPECT_EQ(ZQNetwork::postRequestResult, "POST|application/x-www-form-urlencoded|a=1&b=2");
}

TEST_F(ZQNetworkTest, IsConnectedFollowsReachability) {
  using engine::NetworkReachability;
  // Either kind of network counts as connected; only NotReachable does not.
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
  // Raised beforehand so that the check below proves that adding the component lowers it.
  ZQNetwork::stopDownload = true;
  auto* first = engine::SceneObject::Create("first")->AddComponent<ZQNetwork>();
  EXPECT_EQ(ZQNetwork::Instance.get(), first);
  EXPECT_TRUE(first->sceneObject().survivesSceneLoads());
  EXPECT_FALSE(ZQNetwork::stopDownload);

  // Held through a Ref, which tests false once the object is destroyed, so it can still be checked
  // after the removal.
  engine::Ref<engine::SceneObject> second = engine::SceneObject::Create("second");
  second->AddComponent<ZQNetwork>();
  // The removal is checked after one frame. The whole scene object goes, not just the component,
  // and Instance keeps pointing to the first.
  harness.Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(ZQNetwork::Instance.get(), first);
}

}  // namespace
