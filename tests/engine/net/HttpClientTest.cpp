// The blocking HTTP client against real servers on 127.0.0.1.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/net/HttpClient.hpp"
#include "engine/net/TestServer.hpp"

using engine::HttpClient;
using engine::HttpError;
using engine::HttpErrorKind;
using engine::HttpRead;
using engine::HttpRequest;

namespace {

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& r = server.routes();
    r.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("agent=" + req.get_header_value("User-Agent") +
                          " type=" + req.get_header_value("Content-Type") +
                          " x=" + req.get_header_value("X-Extra"),
                      "text/plain");
    });
    r.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.method + ":" + req.body, "text/plain");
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
      res.set_content_provider(big.size(), "application/octet-stream",
                               [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                 // Small, paced writes so the body really arrives in pieces.
                                 const size_t n = std::min<size_t>(length, 100000);
                                 sink.write(big.data() + offset, n);
                                 if (offset + n == big.size()) bigSentWhole = true;
                                 return true;
                               });
    });
    server.Start();
  }

  HttpRequest Request(const std::string& path) {
    HttpRequest request;
    request.url = server.Url(path);
    request.timeoutMs = 10000;
    return request;
  }

  std::string big = nettest::PatternBytes(3 * 1024 * 1024 + 17);
  std::atomic<bool> bigSentWhole{false};
  nettest::TestServer server;
};

TEST_F(HttpClientTest, SendsUserAgentContentTypeAndHeaders) {
  auto request = Request("/hello");
  request.userAgent = "User-Agent=Tester/1.0";
  request.contentType = "application/x-www-form-urlencoded";
  request.headers = {{"X-Extra", "yes"}};
  const auto response = HttpClient::Send(request);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body,
            "agent=User-Agent=Tester/1.0 type=application/x-www-form-urlencoded x=yes");
}

TEST_F(HttpClientTest, PostsItsBody) {
  auto request = Request("/echo");
  request.method = "POST";
  request.body = std::string("a=1&b=\0two", 10);
  EXPECT_EQ(HttpClient::Send(request).body, "POST:" + request.body);
}

TEST_F(HttpClientTest, FailuresAreWebErrorsOrOtherErrors) {
  struct Case {
    const char* name;
    std::string url;
    long timeoutMs;
    HttpErrorKind kind;
    long status;
  };
  const Case cases[] = {
      {"error status", server.Url("/missing"), 10000, HttpErrorKind::Web, 404},
      {"refused", "http://127.0.0.1:" + std::to_string(nettest::UnusedPort()) + "/", 10000,
       HttpErrorKind::Web, 0},
      {"time-out", server.Url("/slow"), 300, HttpErrorKind::Web, 0},
      {"unsupported scheme", "gopher://127.0.0.1/", 10000, HttpErrorKind::Other, 0},
      {"malformed", "http://[::1/", 10000, HttpErrorKind::Other, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequest request;
    request.url = c.url;
    request.timeoutMs = c.timeoutMs;
    try {
      HttpClient::Send(request);
      ADD_FAILURE() << "no error";
    } catch (const HttpError& e) {
      EXPECT_EQ(e.kind(), c.kind) << e.what();
      EXPECT_EQ(e.status(), c.status);
      EXPECT_NE(std::string(e.what()).find(c.url), std::string::npos) << e.what();
    }
  }
}

TEST_F(HttpClientTest, StreamsBoundedBlocksThatMakeTheWholeBody) {
  std::string received;
  std::size_t largest = 0;
  int blocks = 0;
  const long status = HttpClient::Stream(
      Request("/big"),
      [&](std::string_view block) {
        received.append(block);
        largest = std::max(largest, block.size());
        ++blocks;
        return HttpRead::Continue;
      },
      65536);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(received.size(), big.size());
  EXPECT_TRUE(received == big);
  EXPECT_LE(largest, 65536u);
  EXPECT_GT(blocks, 1);
}

TEST_F(HttpClientTest, DiscardRestReadsTheBodyToItsEndWithoutDelivering) {
  int blocks = 0;
  const long status = HttpClient::Stream(Request("/big"), [&](std::string_view) {
    ++blocks;
    return HttpRead::DiscardRest;
  });
  EXPECT_EQ(status, 200);
  EXPECT_EQ(blocks, 1);
  // The server's thread marks the end after its last write returns, which may be a moment after
  // the client has read those bytes and returned: wait for it, boundedly.
  for (int i = 0; i < 200 && !bigSentWhole; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(bigSentWhole);
}

TEST_F(HttpClientTest, StopEndsTheTransferQuietly) {
  int blocks = 0;
  EXPECT_NO_THROW(HttpClient::Stream(Request("/big"), [&](std::string_view) {
    ++blocks;
    return HttpRead::Stop;
  }));
  EXPECT_EQ(blocks, 1);
}

TEST_F(HttpClientTest, AnExceptionOfTheCallbackReachesTheCallerUnchanged) {
  EXPECT_THROW(
      HttpClient::Stream(Request("/big"),
                         [](std::string_view) -> HttpRead { throw std::logic_error("disk full"); }),
      std::logic_error);
}

TEST(HttpClientTlsTest, UntrustedCertificateIsAWebError) {
  nettest::TempFolder folder;
  nettest::MakeSelfSignedCertificate(folder.path());
  nettest::TestServer server(folder.path() / "cert.pem", folder.path() / "key.pem");
  server.routes().Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("secret", "text/plain");
  });
  server.Start();
  HttpRequest request;
  request.url = server.Url("/");
  request.timeoutMs = 10000;
  try {
    HttpClient::Send(request);
    FAIL() << "a self-signed certificate was accepted";
  } catch (const HttpError& e) {
    EXPECT_EQ(e.kind(), HttpErrorKind::Web) << e.what();
  }
}

}  // namespace
