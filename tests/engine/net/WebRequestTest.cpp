// The engine's web requests, polled by the frame loop, against a real server on 127.0.0.1.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/net/TestServer.hpp"
#include "engine/net/WebRequest.hpp"
#include "engine/testing/Harness.hpp"

using engine::WebRequest;
using engine::WebRequests;

namespace {

class Host : public engine::Component {};

class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& r = server.routes();
    r.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello frames", "text/plain");
    });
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
    return harness.StepUntil(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return request->isDone();
        },
        10000);
  }

  engine::testing::Harness harness;
  std::string big = nettest::PatternBytes(2 * 1024 * 1024 + 3);
  nettest::TestServer server;
};

TEST_F(WebRequestTest, GetIsTransferredByTheFramesAndEndsAtFullProgress) {
  auto request = WebRequest::Get(server.Url("/big"))->Send();
  EXPECT_FALSE(request->isDone());  // nothing moves until a frame polls
  ASSERT_TRUE(StepUntilDone(request));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->responseCode(), 200);
  ASSERT_EQ(request->data().size(), big.size());
  EXPECT_TRUE(std::equal(big.begin(), big.end(), request->data().begin(),
                         [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
  EXPECT_FLOAT_EQ(request->downloadProgress(), 1.0f);
  EXPECT_FLOAT_EQ(request->uploadProgress(), 1.0f);
  EXPECT_EQ(WebRequests::runningCount(), 0u);
}

engine::Task FetchInto(std::string url, std::string& text, std::string& error, bool& finished) {
  auto request = WebRequest::Get(std::move(url));
  co_await request->Wait();
  text = request->text();
  error = request->error();
  finished = true;
}

TEST_F(WebRequestTest, ATaskAwaitsTheRequest) {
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

  auto plain = WebRequest::Post(server.Url("/raw"), "bytes");
  plain->SetRequestHeader("X-Token", "late but before sending");
  plain->SendBlocking();
  EXPECT_EQ(plain->text(), "application/octet-stream|late but before sending|bytes");
}

TEST_F(WebRequestTest, FailuresSetTheErrorText) {
  struct Case {
    const char* name;
    std::string url;
    int timeoutSeconds;
    long code;
    std::string error;  // empty: any non-empty text
  };
  const Case cases[] = {
      {"error status", server.Url("/missing"), 0, 404, "HTTP/1.1 404 Not Found"},
      {"refused", "http://127.0.0.1:" + std::to_string(nettest::UnusedPort()) + "/", 0, 0, ""},
      {"time-out", server.Url("/slow"), 1, 0, ""},
      {"missing file", "file:///nonexistent/definitely/not/here.txt", 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = WebRequest::Get(c.url);
    request->SetTimeout(c.timeoutSeconds);
    request->Send();
    ASSERT_TRUE(StepUntilDone(request));
    EXPECT_EQ(request->responseCode(), c.code);
    if (c.error.empty()) {
      EXPECT_NE(request->error(), "");
    } else {
      EXPECT_EQ(request->error(), c.error);
    }
  }
  auto missing = WebRequest::Get(server.Url("/missing"))->SendBlocking();
  EXPECT_EQ(missing->text(), "no such page");  // the error page is still readable
}

TEST_F(WebRequestTest, FileUrlsAreRead) {
  nettest::TempFolder folder;
  const auto path = folder.path() / "data.txt";
  std::ofstream(path, std::ios::binary) << "from disk\n";
  auto request = WebRequest::Get("file://" + path.string())->Send();
  ASSERT_TRUE(StepUntilDone(request));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->text(), "from disk\n");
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

TEST_F(WebRequestTest, RequestsOutliveTheirSceneAndTheCallersHandle) {
  harness.SetScenes(
      {engine::SceneEntry{"first", {}, [] {}}, engine::SceneEntry{"second", {}, [] {}}});
  harness.LoadScene(0);
  // Nobody keeps the handle: the frame loop does, until the transfer ends.
  std::weak_ptr<WebRequest> weak = WebRequest::Get(server.Url("/slow"))->Send();
  harness.LoadScene(1);
  ASSERT_FALSE(weak.expired());
  auto request = weak.lock();
  ASSERT_TRUE(StepUntilDone(request));
  EXPECT_EQ(request->text(), "late");
}

TEST(WebRequestShutdownTest, DestroyingTheEngineAbortsRunningRequests) {
  nettest::TestServer server;
  server.routes().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    res.set_content("late", "text/plain");
  });
  server.Start();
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
