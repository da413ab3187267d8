// The engine's web requests, polled by the frame loop, against a real server on 127.0.0.1.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/net/RawServer.hpp"
#include "engine/net/TestServer.hpp"
#include "engine/net/WebRequest.hpp"
#include "engine/testing/Harness.hpp"

using engine::WebRequest;
using engine::WebRequests;

namespace {

// An empty component, since a task is started on a component: the await test puts this one on a
// scene object to have something to call StartTask on.
class Host : public engine::Component {};

// Each test steps the engine on its own thread while the route handlers run on the server's
// threads, so handlers touch nothing of the fixture but `big`, which stays unchanged after
// construction.
class WebRequestTest : public ::testing::Test {
 protected:
  // The routes go in before Start(), which begins serving on another thread; adding one later
  // would race with requests being matched.
  void SetUp() override {
    auto& r = server.routes();
    r.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello frames", "text/plain");
    });
    // Echoes the content type, the body as it was sent and the decoded `name` field, so one answer
    // shows both the exact encoding and that a server can read it back.
    r.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(
          req.get_header_value("Content-Type") + "|" + req.body + "|" + req.get_param_value("name"),
          "text/plain");
    });
    r.Post("/raw", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Content-Type") + "|" + req.get_header_value("X-Token") +
                          "|" + req.body,
                      "text/plain");
    });
    r.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    // The 1.5 s are longer than the 1 s time-out and the 0.2 s bounded wait used below, and long
    // enough that a request is still running after a couple of frames. A shorter sleep would let
    // those tests see a finished request.
    r.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content("late", "text/plain");
    });
    r.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(big, "application/octet-stream");
    });
    server.Start();
  }

  /// Steps frames until the request is done; real time passes between frames, bounded.
  bool StepUntilDone(const std::shared_ptr<WebRequest>& request) {
    // Without the sleep the frames could run through the limit before the server has answered. At
    // 1 ms or more each, 10000 rounds leave at least 10 s, well above the 1.5 s of /slow.
    return harness.StepUntil(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return request->isDone();
        },
        10000);
  }

  engine::testing::Harness harness;
  // 2097155 bytes: large enough to arrive in many pieces, and three bytes past a round size so
  // that the last piece is a partial one. Declared before `server`, it is destroyed after it, when
  // no handler can still be reading it.
  std::string big = nettest::PatternBytes(2 * 1024 * 1024 + 3);
  nettest::TestServer server;
};

TEST_F(WebRequestTest, GetIsTransferredByTheFramesAndEndsAtFullProgress) {
  auto request = WebRequest::Get(server.Url("/big"))->Send();
  EXPECT_FALSE(request->isDone());  // nothing moves until a frame polls
  ASSERT_TRUE(StepUntilDone(request));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->responseCode(), 200);
  // Has to stop the test on a mismatch: std::equal below takes its length from `big` alone and
  // would read past the end of a shorter answer.
  ASSERT_EQ(request->data().size(), big.size());
  // The cast matters where char is signed: the byte 0xFF is -1 as a char but 255 as a uint8_t, and
  // the two would compare unequal.
  EXPECT_TRUE(std::equal(big.begin(), big.end(), request->data().begin(),
                         [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
  EXPECT_FLOAT_EQ(request->downloadProgress(), 1.0f);
  EXPECT_FLOAT_EQ(request->uploadProgress(), 1.0f);
  EXPECT_EQ(WebRequests::runningCount(), 0u);
}

// The URL is taken by value so that it lives in the coroutine's frame across the suspension. The
// three references point at the caller's variables, which must outlive the task. Nothing suspends
// after the co_await, so once `finished` is true the text and the error are set as well.
engine::Task FetchInto(std::string url, std::string& text, std::string& error, bool& finished) {
  auto request = WebRequest::Get(std::move(url));
  co_await request->Wait();
  text = request->text();
  error = request->error();
  finished = true;
}

TEST_F(WebRequestTest, ATaskAwaitsTheRequest) {
  // `error` starts with a text the task must overwrite, so the check at the end can't pass on an
  // untouched variable.
  std::string text, error = "unset";
  bool finished = false;
  auto* host = engine::SceneObject::Create("host")->AddComponent<Host>();
  host->StartTask(FetchInto(server.Url("/hello"), text, error, finished));
  EXPECT_FALSE(finished);
  ASSERT_TRUE(harness.StepUntil([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return finished;
  }));
  EXPECT_EQ(text, "hello frames");
  EXPECT_EQ(error, "");
}

TEST_F(WebRequestTest, FormPostEncodesFieldsInOrder) {
  struct Case {
    std::vector<engine::FormField> fields;
    std::string expected;
  };
  // A space becomes %20 rather than a plus sign, & and = become %26 and %3D so that they can't
  // split the field, and other characters are escaped per UTF-8 byte: ü is C3 BC, hence %C3%BC.
  // The last part is `name` decoded again by the server. The second case posts no fields and still
  // has to carry the form's content type.
  const Case cases[] = {
      {{{"name", "a b&c=d"}, {"z", "1"}, {"ü", "€"}},
       "application/x-www-form-urlencoded|name=a%20b%26c%3Dd&z=1&%C3%BC=%E2%82%AC|a b&c=d"},
      {{}, "application/x-www-form-urlencoded||"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    auto request = WebRequest::PostForm(server.Url("/form"), c.fields)->Send();
    ASSERT_TRUE(StepUntilDone(request));
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->text(), c.expected);
  }
}

TEST_F(WebRequestTest, RawPostSendsBodyAndHeaders) {
  const std::string body = R"({"id": 7})";
  auto request = WebRequest::Post(server.Url("/raw"), body,
                                  {{"Content-Type", "application/json"}, {"X-Token", "t0k"}});
  request->Send();
  ASSERT_TRUE(StepUntilDone(request));
  EXPECT_EQ(request->text(), "application/json|t0k|" + body);

  // No content type is given here, so the answer shows the default one. The header is added
  // between making and sending the request, the other way to set one besides the list passed to
  // Post.
  auto plain = WebRequest::Post(server.Url("/raw"), "bytes");
  plain->SetRequestHeader("X-Token", "late but before sending");
  plain->SendBlocking();
  EXPECT_EQ(plain->text(), "application/octet-stream|late but before sending|bytes");
}

TEST_F(WebRequestTest, FailuresSayWhatWentWrong) {
  using nettest::BadAnswer;
  // Atomic because the raw server's connection threads read it while the test thread changes it
  // from case to case. It is declared before `raw`, whose destructor joins those threads, so the
  // captured reference stays valid for them.
  std::atomic<BadAnswer> answer{BadAnswer::NotHttp};
  nettest::RawServer raw(nettest::Answering([&] { return nettest::BadAnswerBytes(answer); }));
  using Factory = std::shared_ptr<WebRequest> (*)(std::string);
  struct Case {
    const char* name;
    Factory make;
    std::string url;
    BadAnswer answer;  // for the raw server's cases
    int timeoutSeconds;
    // The status stays 0 when no status line arrived, as with a refused connection or a time-out.
    // A failure after the head keeps the status received, so a body cut off still reports 200.
    long code;
    std::string error;  // the start of the error text
  };
  const Factory get = &WebRequest::Get;
  const Factory asset = &WebRequest::GetStreamingAsset;
  // The raw cases are built around the limit of 1000 bytes set in the loop. The cut-off answer
  // declares exactly 1000, which is within it, and then sends 20, so it fails for being short. The
  // chunked one declares no total, so its 5000 bytes (1388 in hex) can be refused only as they
  // come in. The redirect uses the streaming-asset factory to show that even a request allowed to
  // read files may not be sent to one by a server.
  const Case cases[] = {
      {"error status", get, server.Url("/missing"), BadAnswer::NotHttp, 0, 404,
       "Bad status 404 Not Found"},
      {"refused", get, "http://127.0.0.1:" + std::to_string(nettest::UnusedPort()) + "/",
       BadAnswer::NotHttp, 0, 0, "Connection refused: "},
      {"time-out", get, server.Url("/slow"), BadAnswer::NotHttp, 1, 0, "Timed out: "},
      {"not HTTP", get, raw.Url("/"), BadAnswer::NotHttp, 0, 0, "Not an HTTP answer: "},
      {"redirect into a file", asset, raw.Url("/"), BadAnswer::RedirectIntoAFile, 0, 302,
       "Redirect refused: "},
      {"cut off", get, raw.Url("/"), BadAnswer::CutOff, 0, 200, "Answer cut off: "},
      {"too large, declared", get, raw.Url("/"), BadAnswer::TooLargeDeclared, 0, 200,
       "Answer too large: more than 1000 bytes"},
      {"too large, chunked", get, raw.Url("/"), BadAnswer::TooLargeChunked, 0, 200,
       "Answer too large: more than 1000 bytes"},
      {"file URL of a plain GET", get, "file:///etc/hostname", BadAnswer::NotHttp, 0, 0,
       "Unsupported URL scheme: only http and https are accepted"},
      {"missing file", asset, "file:///nonexistent/definitely/not/here.txt", BadAnswer::NotHttp, 0,
       0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stored before sending, because the handler picks its bytes once the request's head is in.
    // Each request is finished before the next case changes the value.
    answer = c.answer;
    auto request = c.make(c.url);
    request->SetTimeout(c.timeoutSeconds);
    request->options().maxBodyBytes = 1000;
    request->Send();
    ASSERT_TRUE(StepUntilDone(request));
    EXPECT_EQ(request->responseCode(), c.code);
    EXPECT_NE(request->error(), "");
    EXPECT_TRUE(request->error().starts_with(c.error)) << request->error();
  }
  auto missing = WebRequest::Get(server.Url("/missing"))->SendBlocking();
  EXPECT_EQ(missing->text(), "no such page");  // the error page is still readable
}

// A server that takes the connection and then says nothing: the options' limits end the wait.
TEST_F(WebRequestTest, AStalledServerEndsTheRequestWithinItsTimeOutPlusOneSecond) {
  // The 30 s are far beyond the limits under test, so the server can't be what ends the wait.
  // Pause returns early when the server is destroyed, so the test doesn't sit through them.
  nettest::RawServer silent([](nettest::RawServer& rawServer, int) { rawServer.Pause(30); });
  struct Case {
    const char* name;
    std::string url;
    engine::TransferOptions options;
  };
  engine::TransferOptions stall;  // no whole-transfer limit: the low-speed limit ends it
  stall.lowSpeedSeconds = 1;
  // The TCP connection itself succeeds, so this case holds only if the connect limit also covers
  // the handshake that follows.
  engine::TransferOptions connect;  // the TLS handshake never gets an answer
  connect.connectTimeoutMs = 1000;
  const Case cases[] = {
      {"low speed", silent.Url("/"), stall},
      {"connect", silent.Url("/", "https"), connect},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both ways of driving a transfer must honour the limits: the blocking call waits by itself,
    // the other is polled by frames.
    for (const bool blocking : {false, true}) {
      auto request = WebRequest::Get(c.url);
      request->options() = c.options;
      const auto start = std::chrono::steady_clock::now();
      if (blocking) {
        request->SendBlocking();
      } else {
        request->Send();
        ASSERT_TRUE(StepUntilDone(request));
      }
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      EXPECT_TRUE(request->error().starts_with("Timed out: ")) << request->error();
      // The limit of 1 s plus one second of slack.
      EXPECT_LT(took.count(), 1 + 1) << (blocking ? "blocking" : "in frames");
    }
  }
}

TEST_F(WebRequestTest, OnlyStreamingAssetReadsTakeFileUrls) {
  nettest::TempFolder folder;
  const auto path = folder.path() / "data.txt";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the request reads it.
  std::ofstream(path, std::ios::binary) << "from disk\n";
  auto request = WebRequest::GetStreamingAsset("file://" + path.string())->Send();
  ASSERT_TRUE(StepUntilDone(request));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->text(), "from disk\n");

  // The scheme is in capitals because URL schemes ignore case: a check for lower-case "file" alone
  // would let this one through.
  auto plain = WebRequest::Get("FILE://" + path.string())->SendBlocking();
  EXPECT_EQ(plain->error(), "Unsupported URL scheme: only http and https are accepted");
  EXPECT_EQ(plain->text(), "");
}

TEST_F(WebRequestTest, BlockingWaitsRunNoFrames) {
  const auto frames = engine::Time::frameCount();
  auto sent = WebRequest::Get(server.Url("/hello"))->Send();
  sent->WaitBlocking();
  auto blocking = WebRequest::Get(server.Url("/hello"))->SendBlocking();
  EXPECT_EQ(sent->text(), "hello frames");
  EXPECT_EQ(blocking->text(), "hello frames");
  EXPECT_EQ(engine::Time::frameCount(), frames);
  EXPECT_EQ(WebRequests::runningCount(), 0u);
}

TEST_F(WebRequestTest, BoundedBlockingWaitGivesUpAtItsDeadlineAndLeavesTheRequestRunning) {
  auto slow = WebRequest::Get(server.Url("/slow"));
  // 0.2 s against an answer that takes 1.5 s. Giving up must not cancel anything: the longer wait
  // below picks up the same transfer and gets its text.
  EXPECT_FALSE(slow->WaitBlockingFor(0.2));  // sends it first
  EXPECT_FALSE(slow->isDone());
  EXPECT_EQ(WebRequests::runningCount(), 1u);
  EXPECT_TRUE(slow->WaitBlockingFor(30));
  EXPECT_EQ(slow->text(), "late");
  auto quick = WebRequest::Get(server.Url("/hello"))->Send();
  EXPECT_TRUE(quick->WaitBlockingFor(30));
  EXPECT_EQ(quick->text(), "hello frames");
  EXPECT_EQ(WebRequests::runningCount(), 0u);
}

TEST_F(WebRequestTest, AbortingOneRequestLeavesTheOthersRunning) {
  auto unsent = WebRequest::Get(server.Url("/hello"));
  unsent->Abort();
  EXPECT_FALSE(unsent->isDone());  // nothing to abort before sending

  auto aborted = WebRequest::Get(server.Url("/slow"))->Send();
  auto kept = WebRequest::Get(server.Url("/slow"))->Send();
  // Two frames get both transfers going, and both are still waiting for /slow when one is aborted.
  harness.Step(2);
  aborted->Abort();
  EXPECT_TRUE(aborted->isDone());
  EXPECT_EQ(WebRequests::runningCount(), 1u);
  ASSERT_TRUE(StepUntilDone(kept));
  EXPECT_EQ(kept->text(), "late");
  // The aborted transfer's answer, had it come, is no one's: the request keeps its abort.
  harness.Step(2);
  EXPECT_EQ(aborted->error(), "Request aborted");
  EXPECT_EQ(aborted->text(), "");
  EXPECT_EQ(WebRequests::runningCount(), 0u);
}

TEST_F(WebRequestTest, RequestsOutliveTheirSceneAndTheCallersHandle) {
  harness.SetScenes(
      {engine::SceneEntry{"first", {}, [] {}}, engine::SceneEntry{"second", {}, [] {}}});
  harness.LoadScene(0);
  // Nobody keeps the handle: the frame loop does, until the transfer ends.
  std::weak_ptr<WebRequest> weak = WebRequest::Get(server.Url("/slow"))->Send();
  harness.LoadScene(1);
  // Stops here if the request is gone, since lock() would then give a null pointer that
  // StepUntilDone dereferences.
  ASSERT_FALSE(weak.expired());
  auto request = weak.lock();
  ASSERT_TRUE(StepUntilDone(request));
  EXPECT_EQ(request->text(), "late");
}

// Stands outside the fixture, whose harness lives for the whole test, because this one has to
// destroy an engine midway. The server is declared first and so outlives both engines.
TEST(WebRequestShutdownTest, DestroyingTheEngineAbortsRunningRequests) {
  nettest::TestServer server;
  server.routes().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    res.set_content("late", "text/plain");
  });
  server.Start();
  // Held outside the inner block so that the request can be examined after its engine is gone.
  std::shared_ptr<WebRequest> request;
  {
    engine::testing::Harness harness;
    request = WebRequest::Get(server.Url("/slow"))->Send();
    harness.Step(2);
  }
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(request->error(), "Request aborted");
  EXPECT_EQ(WebRequests::runningCount(), 0u);

  // The next engine hooks itself again.
  engine::testing::Harness harness;
  auto again = WebRequest::Get(server.Url("/slow"))->Send();
  ASSERT_TRUE(harness.StepUntil([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return again->isDone();
  }));
  EXPECT_EQ(again->text(), "late");
}

}  // namespace
