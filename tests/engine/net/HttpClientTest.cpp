// The blocking HTTP client against real servers on 127.0.0.1.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/net/HttpClient.hpp"
#include "engine/net/RawServer.hpp"
#include "engine/net/TestServer.hpp"

using engine::HttpClient;
using engine::HttpError;
using engine::HttpErrorKind;
using engine::HttpRead;
using engine::HttpRequest;
using engine::TransferOptions;

namespace {

// Fixture with a local server whose routes each provoke one behaviour of the client: echoed
// headers and bodies, an error status, a late answer and a large body sent in pieces. A new
// fixture object, and so a new server, is made for each test.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& r = server.routes();
    // Puts the received headers into the body, so one string comparison in the test covers all
    // three.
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
      // Far longer than the 300 ms the time-out case allows, and well under the 10 seconds Request
      // grants.
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content("late", "text/plain");
    });
    r.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
      // The server calls this again with a growing offset until big.size() bytes are out. At
      // 100000 bytes a call that takes 32 calls, the last one shorter.
      res.set_content_provider(big.size(), "application/octet-stream",
                               [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                 // Small, paced writes so the body really arrives in pieces.
                                 const size_t n = std::min<size_t>(length, 100000);
                                 sink.write(big.data() + offset, n);
                                 return true;
                               });
    });
    // Comes last so that every route is registered before a request can arrive.
    server.Start();
  }

  HttpRequest Request(const std::string& path) {
    HttpRequest request;
    request.url = server.Url(path);
    // A bound for tests that expect success: a hung transfer becomes a failure instead of blocking
    // the run.
    request.options.timeoutMs = 10000;
    return request;
  }

  // Declared before server, so it is built first and destroyed after it; the /big handler reads it
  // through this. The 17 extra bytes keep the size from being a multiple of the 65536-byte block,
  // so a lost tail would be noticed.
  std::string big = nettest::PatternBytes(3 * 1024 * 1024 + 17);
  nettest::TestServer server;
};

TEST_F(HttpClientTest, SendsUserAgentContentTypeAndHeaders) {
  auto request = Request("/hello");
  // The value repeats the header's name on purpose. The server must see it unaltered, hence
  // "agent=User-Agent=Tester/1.0" below.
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
  // The explicit length keeps the NUL byte and what follows it. Built from the literal alone, the
  // string would end after "b=", and a client that treats the body as a C string would go
  // unnoticed.
  request.body = std::string("a=1&b=\0two", 10);
  EXPECT_EQ(HttpClient::Send(request).body, "POST:" + request.body);
}

TEST_F(HttpClientTest, FailuresAreWebErrorsOrOtherErrorsAndSayWhatWentWrong) {
  using nettest::BadAnswer;
  // Written by the test and read by the raw server's handler while it answers, hence atomic. It is
  // declared before raw because the handler holds a reference to it.
  std::atomic<BadAnswer> answer{BadAnswer::NotHttp};
  nettest::RawServer raw(nettest::Answering([&] { return nettest::BadAnswerBytes(answer); }));

  struct Case {
    const char* name;
    std::string url;
    BadAnswer answer;  // for the raw server's cases
    HttpErrorKind kind;
    long status;
    std::string text;  // the start of what() after the URL
  };
  // Web stands for failures of the connection or the answer, Other for a URL the client will not
  // or cannot use. A status is expected only where a complete HTTP answer came back, as with the
  // 404. The answer column matters only in rows that use raw.Url.
  const Case cases[] = {
      {"error status", server.Url("/missing"), BadAnswer::NotHttp, HttpErrorKind::Web, 404,
       "Bad status 404 Not Found"},
      {"refused", "http://127.0.0.1:" + std::to_string(nettest::UnusedPort()) + "/",
       BadAnswer::NotHttp, HttpErrorKind::Web, 0, "Connection refused: "},
      {"time-out", server.Url("/slow"), BadAnswer::NotHttp, HttpErrorKind::Web, 0, "Timed out: "},
      {"not HTTP", raw.Url("/"), BadAnswer::NotHttp, HttpErrorKind::Web, 0, "Not an HTTP answer: "},
      {"redirect into a file", raw.Url("/"), BadAnswer::RedirectIntoAFile, HttpErrorKind::Web, 0,
       "Redirect refused: "},
      {"cut off", raw.Url("/"), BadAnswer::CutOff, HttpErrorKind::Web, 0, "Answer cut off: "},
      {"too large, declared", raw.Url("/"), BadAnswer::TooLargeDeclared, HttpErrorKind::Web, 0,
       "Answer too large: more than 1000 bytes"},
      {"too large, chunked", raw.Url("/"), BadAnswer::TooLargeChunked, HttpErrorKind::Web, 0,
       "Answer too large: more than 1000 bytes"},
      {"unsupported scheme", "gopher://127.0.0.1/", BadAnswer::NotHttp, HttpErrorKind::Other, 0,
       "Unsupported URL scheme: only http and https are accepted"},
      {"file", "file:///etc/hostname", BadAnswer::NotHttp, HttpErrorKind::Other, 0,
       "Unsupported URL scheme"},
      {"malformed", "http://[::1/", BadAnswer::NotHttp, HttpErrorKind::Other, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the request goes out, because the handler looks at it when answering.
    answer = c.answer;
    HttpRequest request;
    request.url = c.url;
    request.options.timeoutMs = 300;
    // The body of /missing is only 12 bytes, so the limit does not hide its 404.
    request.options.maxBodyBytes = 1000;
    try {
      HttpClient::Send(request);
      // Records the failure and carries on, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const HttpError& e) {
      EXPECT_EQ(e.kind(), c.kind) << e.what();
      EXPECT_EQ(e.status(), c.status);
      // The message starts with the URL that failed. Only the start is compared, which leaves room
      // for further detail; the malformed URL's empty text accepts any reason.
      EXPECT_TRUE(std::string(e.what()).starts_with(c.url + ": " + c.text)) << e.what();
    }
  }
}

// A server that takes the connection and then says nothing, and the bound of each time-out.
TEST(HttpClientStallTest, AStalledServerEndsTheCallWithinItsTimeOutPlusOneSecond) {
  nettest::RawServer silent([](nettest::RawServer& server, int) { server.Pause(30); });
  struct Case {
    const char* name;
    std::string url;
    TransferOptions options;
    double limitSeconds;
  };
  // Each option set turns on a single limit, so the case shows that this limit is enough by itself
  // to end the call.
  TransferOptions whole;
  whole.timeoutMs = 1000;
  TransferOptions stall;  // no whole-transfer limit: the low-speed limit ends it
  stall.lowSpeedSeconds = 1;
  // The TCP connection itself succeeds, so this passes only if the connect limit covers the TLS
  // handshake as well.
  TransferOptions connect;  // the TLS handshake never gets an answer
  connect.connectTimeoutMs = 1000;
  const Case cases[] = {
      {"whole transfer", silent.Url("/"), whole, 1},
      {"low speed", silent.Url("/"), stall, 1},
      {"connect", silent.Url("/", "https"), connect, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequest request;
    request.url = c.url;
    request.options = c.options;
    // A steady clock, so a change of the system time during the wait cannot distort the result.
    const auto start = std::chrono::steady_clock::now();
    try {
      HttpClient::Send(request);
      ADD_FAILURE() << "no error";
    } catch (const HttpError& e) {
      EXPECT_EQ(e.kind(), HttpErrorKind::Web);
      // All three limits must be reported in the same words, whichever one ran out.
      EXPECT_NE(std::string(e.what()).find(": Timed out: "), std::string::npos) << e.what();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took.count(), c.limitSeconds + 1) << c.name;
  }
}

TEST(HttpClientStallTest, TheStopCheckEndsAStalledStreamQuietly) {
  nettest::RawServer silent([](nettest::RawServer& server, int socket) {
    // Promises 100 bytes and sends 2, so the transfer cannot complete by itself and the client is
    // left waiting in the middle of the body.
    nettest::RawServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab");
    server.Pause(30);
  });
  HttpRequest request;
  request.url = silent.Url("/");
  // Set by the stopper thread and read by the stop check during the transfer.
  std::atomic<bool> stop{false};
  std::string received;
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop = true;
  });
  const auto start = std::chrono::steady_clock::now();
  // After "ab" no more data arrives, so the block callback has no chance to return Stop; only the
  // separate stop check can end the wait. Stopping is the caller's wish, so Stream returns the
  // status it already has and does not report the missing 98 bytes as an answer cut off.
  EXPECT_EQ(HttpClient::Stream(
                request,
                [&](std::string_view block) {
                  received.append(block);
                  return HttpRead::Continue;
                },
                16384, [&] { return stop.load(); }),
            200);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  // The thread refers to stop, so it has to finish before this test's locals go away.
  stopper.join();
  EXPECT_EQ(received, "ab");
  EXPECT_LT(took.count(), 0.3 + 1 + 1);  // within a second of the stop, with room for a busy host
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
  // A plain truth check keeps a mismatch from printing megabytes of data.
  EXPECT_TRUE(received == big);
  // The size passed to Stream is an upper bound, not a promise: blocks may be smaller, and 3145745
  // bytes need at least 49 of them.
  EXPECT_LE(largest, 65536u);
  EXPECT_GT(blocks, 1);
}

TEST_F(HttpClientTest, StopEndsTheTransferQuietly) {
  int blocks = 0;
  EXPECT_NO_THROW(HttpClient::Stream(Request("/big"), [&](std::string_view) {
    ++blocks;
    return HttpRead::Stop;
  }));
  // Once the callback has returned Stop it must not be called again, even though most of the body
  // is still to come.
  EXPECT_EQ(blocks, 1);
}

// The caller's own error has to pass through the transfer with its type intact, so that code
// around Stream can tell a full disk from a network failure.
TEST_F(HttpClientTest, AnExceptionOfTheCallbackReachesTheCallerUnchanged) {
  EXPECT_THROW(
      HttpClient::Stream(Request("/big"),
                         [](std::string_view) -> HttpRead { throw std::logic_error("disk full"); }),
      std::logic_error);
}

TEST(HttpClientTlsTest, UntrustedCertificateIsAWebError) {
  // Holds the certificate and key the server is given, and is declared first so that it outlives
  // the server.
  nettest::TempFolder folder;
  nettest::MakeSelfSignedCertificate(folder.path());
  nettest::TestServer server(folder.path() / "cert.pem", folder.path() / "key.pem");
  server.routes().Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("secret", "text/plain");
  });
  server.Start();
  HttpRequest request;
  request.url = server.Url("/");
  request.options.timeoutMs = 10000;
  try {
    HttpClient::Send(request);
    FAIL() << "a self-signed certificate was accepted";
  } catch (const HttpError& e) {
    // A failed certificate check counts as a failure of the connection, like a refused one, and
    // not as a bad request.
    EXPECT_EQ(e.kind(), HttpErrorKind::Web) << e.what();
  }
}

}  // namespace
