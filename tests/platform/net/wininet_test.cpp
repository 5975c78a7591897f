// The internet stand-ins against local servers: a read never waits for the
// network, the time-outs of the headers and of the body, the header query,
// the schemes that are refused, and a body larger than the transfer's
// buffer read whole.
#include "platform/net/wininet.h"
#include "platform/kernel/kernel.h"
#include "tests/support/servers/download_environment.h"
#include "tests/support/servers/http_test_server.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Internet : public ::testing::Test {
protected:
  void SetUp() override {
    session_ = InternetOpenA("agent", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    ASSERT_NE(session_, nullptr);
  }
  void TearDown() override { InternetCloseHandle(session_); }

  HINTERNET Open(const std::string& url) {
    return InternetOpenUrlA(session_, url.c_str(), "Accept: */*\r\n\r\n", 0xFFFFFFFFu, INTERNET_FLAG_RELOAD, 0);
  }
  // Reads until the body ends or the read fails; the error then, else 0.
  // The limit only guards against a hang: a large body read in small
  // pieces under the sanitizers on a loaded machine takes far longer than
  // the default wait.
  static DWORD ReadAll(HINTERNET url, std::string* body) {
    DWORD error = 0;
    char buffer[4096];
    const auto readMore = [&] {
      DWORD got = 0;
      if (!InternetReadFile(url, buffer, sizeof buffer, &got)) {
        error = GetLastError();
        return error != ERROR_IO_PENDING;
      }
      error = 0;
      body->append(buffer, got);
      return got == 0;
    };
    WaitUntil(readMore, std::chrono::minutes(5));
    return error;
  }

  DownloadEnvironment environment_;
  TestHttpServer server_;
  HINTERNET session_ = nullptr;
};

TEST_F(Internet, AReadNeverWaitsForTheNetwork) {
  server_.Serve("/held", {.body = "0123456789", .holds = {0, 4}});
  HINTERNET url = Open(server_.Url("/held"));
  ASSERT_NE(url, nullptr) << "the headers are in before the body";
  char buffer[16];
  DWORD got = 99;
  EXPECT_FALSE(InternetReadFile(url, buffer, sizeof buffer, &got));
  EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
  EXPECT_EQ(got, 0u);
  server_.Release();
  std::string body;
  ASSERT_TRUE(WaitUntil([&] {
    if (InternetReadFile(url, buffer, sizeof buffer, &got)) body.append(buffer, got);
    return body.size() >= 4;
  }));
  EXPECT_EQ(body, "0123");
  EXPECT_FALSE(InternetReadFile(url, buffer, sizeof buffer, &got));
  EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
  server_.Release();
  EXPECT_EQ(ReadAll(url, &body), 0u);
  EXPECT_EQ(body, "0123456789");
  EXPECT_TRUE(InternetCloseHandle(url));
}

// Closing a URL whose body is still held ends its transfer at once.
TEST_F(Internet, ClosingEndsAHeldTransfer) {
  server_.Serve("/held", {.body = "0123456789", .holds = {5}});
  HINTERNET url = Open(server_.Url("/held"));
  ASSERT_NE(url, nullptr);
  EXPECT_TRUE(InternetCloseHandle(url));
}

TEST_F(Internet, TimeOuts) {
  environment_.SetTimeouts(300, 300);
  // A server that takes the request and never answers.
  LoopbackServer silent([](LoopbackConnection& connection) {
    std::string headers;
    char byte;
    if (connection.ReadHeaders(&headers)) connection.Read(&byte, 1);  // until the client goes
  });
  EXPECT_EQ(Open("http://127.0.0.1:" + std::to_string(silent.Port()) + "/x"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_TIMEOUT);

  // A body that stops: what came is read, then the read fails.
  server_.Serve("/stall", {.body = "0123456789", .holds = {3}});
  HINTERNET url = Open(server_.Url("/stall"));
  ASSERT_NE(url, nullptr);
  std::string body;
  EXPECT_EQ(ReadAll(url, &body), ERROR_INTERNET_TIMEOUT);
  EXPECT_EQ(body, "012");
  InternetCloseHandle(url);
}

TEST_F(Internet, TheContentLengthAsSent) {
  server_.Serve("/file", {.body = "abc", .contentLength = "3"});
  HINTERNET url = Open(server_.Url("/file"));
  ASSERT_NE(url, nullptr);
  char small[1];
  DWORD size = sizeof small;
  EXPECT_FALSE(HttpQueryInfoA(url, HTTP_QUERY_CONTENT_LENGTH, small, &size, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(size, 2u);
  char text[8];
  size = sizeof text;
  ASSERT_TRUE(HttpQueryInfoA(url, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr));
  EXPECT_STREQ(text, "3");
  EXPECT_EQ(size, 1u);
  InternetCloseHandle(url);

  server_.Serve("/chunks", {.body = "abc", .framing = TestResponse::Framing::Chunked});
  url = Open(server_.Url("/chunks"));
  ASSERT_NE(url, nullptr);
  size = sizeof text;
  EXPECT_FALSE(HttpQueryInfoA(url, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_HTTP_HEADER_NOT_FOUND);
  std::string body;
  EXPECT_EQ(ReadAll(url, &body), 0u);
  EXPECT_EQ(body, "abc");
  InternetCloseHandle(url);
}

// With a length announced the body ends there: the connection need not
// close (a server that keeps it open), and what follows is no part of it.
TEST_F(Internet, TheBodyEndsAtItsLength) {
  const struct {
    const char* path;
    TestResponse response;
    std::string body;
  } cases[] = {
      {"/open", {.body = "abc", .holds = {3}}, "abc"},
      {"/empty", {.body = "", .holds = {0}}, ""},
      {"/more", {.body = "abcdef", .framing = TestResponse::Framing::UntilClose, .contentLength = "3"}, "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    server_.Serve(c.path, c.response);
    HINTERNET url = Open(server_.Url(c.path));
    ASSERT_NE(url, nullptr);
    std::string body;
    EXPECT_EQ(ReadAll(url, &body), 0u);
    EXPECT_EQ(body, c.body);
    InternetCloseHandle(url);
  }
}

// Spaces and Shift-JIS bytes of a URL go to the server percent-encoded.
TEST_F(Internet, UnsafeBytesOfTheUrlAreEncoded) {
  server_.Serve("/a%20b%95%5C.txt", {.body = "found"});
  HINTERNET url = Open(server_.Url("/a b\x95\\.txt"));
  ASSERT_NE(url, nullptr);
  std::string body;
  EXPECT_EQ(ReadAll(url, &body), 0u);
  EXPECT_EQ(body, "found");
  InternetCloseHandle(url);
}

// Only http and https are fetched, also at the end of a redirect.
TEST_F(Internet, OtherSchemesAreRefused) {
  for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/x", "not a url"}) {
    EXPECT_EQ(Open(url), nullptr) << url;
  }
  server_.Serve("/away", {.status = 302, .headers = {"Location: file:///etc/hostname"}});
  EXPECT_EQ(Open(server_.Url("/away")), nullptr);
}

// More than the transfer's buffer holds, read slowly in small reads.
TEST_F(Internet, ABodyLargerThanTheBuffer) {
  std::string large(9u << 20, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 + i / 4096);
  server_.Serve("/large", {.body = large});
  HINTERNET url = Open(server_.Url("/large"));
  ASSERT_NE(url, nullptr);
  std::string body;
  EXPECT_EQ(ReadAll(url, &body), 0u);
  EXPECT_TRUE(body == large);
  InternetCloseHandle(url);
}

TEST(InternetSession, AccessTypes) {
  EXPECT_EQ(InternetOpenA("a", 7, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(InternetOpenA("a", INTERNET_OPEN_TYPE_PROXY, ":", nullptr, 0), nullptr) << "a proxy without a name";
  for (DWORD access : {INTERNET_OPEN_TYPE_PRECONFIG, INTERNET_OPEN_TYPE_DIRECT}) {
    HINTERNET session = InternetOpenA("a", access, nullptr, nullptr, 0);
    EXPECT_NE(session, nullptr);
    EXPECT_TRUE(InternetCloseHandle(session));
  }
  EXPECT_FALSE(InternetCloseHandle(nullptr));
}

}  // namespace
