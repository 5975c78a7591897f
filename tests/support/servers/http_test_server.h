// An HTTP/1.1 server for download tests on 127.0.0.1 (LoopbackServer),
// plain or HTTPS with a test certificate. Each path gets a response made to
// order: a body with its length or in chunks or up to the close, another
// length announced than the body has, a connection that closes part way,
// holds where the body stops until the test releases it (a stall is a hold
// never released), other status codes and headers (a redirect). Every
// request is recorded. Each connection carries one response and closes.
#pragma once

#include "tests/support/servers/loopback_server.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct TestResponse {
  enum class Framing { Length, Chunked, UntilClose };
  int status = 200;
  std::string body{};
  Framing framing = Framing::Length;
  // Sent as the Content-Length header in place of the body's length (also
  // beside chunks, which then decide the body's end).
  std::optional<std::string> contentLength{};
  std::vector<std::string> headers{};  // further header lines, "Name: value"
  // Body offsets, ascending, where the server waits for the next Release.
  std::vector<size_t> holds{};
  // The connection closes once this many bytes of the body are sent.
  std::optional<size_t> closeAfter{};
};

struct ReceivedRequest {
  std::string requestLine;           // "GET /file HTTP/1.1"
  std::vector<std::string> headers;  // "Name: value"
  // The value of the first header of the name (any letter case), or nothing.
  std::optional<std::string> Header(const std::string& name) const;
};

class TestHttpServer {
public:
  // HTTPS with the certificate when one is given.
  explicit TestHttpServer(const class TestCertificate* certificate = nullptr);
  ~TestHttpServer();

  // The response for a path (its query is not looked at). Other paths get 404.
  void Serve(const std::string& path, TestResponse response);
  // "http://127.0.0.1:port" + path ("https://..." over TLS).
  std::string Url(const std::string& path) const;
  uint16_t Port() const { return server_->Port(); }
  // Lets the held body go on to its next hold.
  void Release();
  // The requests received so far.
  std::vector<ReceivedRequest> Requests() const;

private:
  void Answer(LoopbackConnection& connection);
  bool SendBody(LoopbackConnection& connection, const TestResponse& response);
  bool WaitForRelease(size_t hold);

  const bool tls_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  // Shared, so that a large body is sent without a copy.
  std::map<std::string, std::shared_ptr<const TestResponse>> responses_;
  std::vector<ReceivedRequest> requests_;
  size_t releases_ = 0;
  bool stopping_ = false;
  std::optional<LoopbackServer> server_;
};

// Splits a request's header text into its request line and header lines.
ReceivedRequest ParseRequest(const std::string& headerText);
