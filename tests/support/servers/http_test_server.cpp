/*
 * Answers each loopback connection with the response stored for its path, after recording the
 * request. The connection threads run Answer, which parses the headers, looks the response up,
 * writes the head and leaves the body to SendBody. The test may call Serve, Release and Requests
 * meanwhile, so one mutex guards the responses, the requests, the release count and the stop flag.
 * It is not held while bytes are written, so a slow client does not block the test.
 */
#include "tests/support/servers/http_test_server.h"

#include "tests/support/servers/test_certificate.h"

#include <algorithm>
#include <cstdio>

namespace {

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    default: return "Status";
  }
}

bool SameLetters(const std::string& a, const std::string& b) {
  // Setting bit 0x20 folds ASCII capitals ('H' 0x48 becomes 'h' 0x68). The size check comes first
  // because std::equal takes b to be as long as a.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return (x | 0x20) == (y | 0x20); });
}

// The path of a request line "GET /a/b?c HTTP/1.1" ("/a/b"); an absolute
// target keeps its scheme and host.
std::string PathOf(const std::string& requestLine) {
  const size_t start = requestLine.find(' ');
  const size_t end = requestLine.find(' ', start + 1);
  // With no space at all, start + 1 wraps to 0 and the second search fails too, so this one check
  // covers both.
  if (start == std::string::npos || end == std::string::npos) return "";
  const std::string target = requestLine.substr(start + 1, end - start - 1);
  return target.substr(0, target.find('?'));
}

std::string Hex(size_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%zx", value);
  return text;
}

}  // namespace

std::optional<std::string> ReceivedRequest::Header(const std::string& name) const {
  for (const std::string& line : headers) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos || !SameLetters(line.substr(0, colon), name)) continue;
    const size_t value = line.find_first_not_of(' ', colon + 1);
    // A header sent without a value gives an empty string, as distinct from nullopt for one not
    // sent.
    return value == std::string::npos ? "" : line.substr(value);
  }
  return std::nullopt;
}

ReceivedRequest ParseRequest(const std::string& headerText) {
  ReceivedRequest request;
  size_t at = 0;
  for (bool first = true;; first = false) {
    const size_t end = headerText.find("\r\n", at);
    // The empty line (end == at) ends the headers; a last line without its CRLF is dropped.
    if (end == std::string::npos || end == at) break;
    std::string line = headerText.substr(at, end - at);
    at = end + 2;
    if (first) {
      request.requestLine = std::move(line);
    } else {
      request.headers.push_back(std::move(line));
    }
  }
  return request;
}

TestHttpServer::TestHttpServer(const TestCertificate* certificate) : tls_(certificate != nullptr) {
  server_.emplace([this](LoopbackConnection& connection) { Answer(connection); }, certificate);
}

TestHttpServer::~TestHttpServer() {
  {
    // The flag must be set before server_.reset(), which joins the connection threads: one waiting
    // at a hold sleeps on released_, and shutting its socket down would not wake it.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  released_.notify_all();
  server_.reset();
}

void TestHttpServer::Serve(const std::string& path, TestResponse response) {
  std::lock_guard lock(mutex_);
  responses_[path] = std::make_shared<const TestResponse>(std::move(response));
}

std::string TestHttpServer::Url(const std::string& path) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(Port()) + path;
}

void TestHttpServer::Release() {
  {
    std::lock_guard lock(mutex_);
    ++releases_;
  }
  released_.notify_all();
}

std::vector<ReceivedRequest> TestHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// Hold k of a body waits for the (k + 1)-th release.
bool TestHttpServer::WaitForRelease(size_t hold) {
  std::unique_lock lock(mutex_);
  // Releases are counted, so one that comes before the body reaches its hold is not lost.
  released_.wait(lock, [&] { return stopping_ || releases_ > hold; });
  return !stopping_;
}

void TestHttpServer::Answer(LoopbackConnection& connection) {
  std::string headerText;
  if (!connection.ReadHeaders(&headerText)) return;
  ReceivedRequest request = ParseRequest(headerText);
  std::shared_ptr<const TestResponse> found;
  {
    std::lock_guard lock(mutex_);
    const auto at = responses_.find(PathOf(request.requestLine));
    if (at != responses_.end()) found = at->second;
    // Recorded before any byte of the answer goes out, so a client that has its answer finds its
    // request in Requests(). The lookup above needs the request line, hence the move comes last.
    requests_.push_back(std::move(request));
  }
  if (!found) found = std::make_shared<const TestResponse>(TestResponse{.status = 404, .body = "no such file"});
  const TestResponse& response = *found;
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
  const std::string length = response.contentLength.value_or(std::to_string(response.body.size()));
  if (response.contentLength || response.framing == TestResponse::Framing::Length) {
    head += "Content-Length: " + length + "\r\n";
  }
  if (response.framing == TestResponse::Framing::Chunked) head += "Transfer-Encoding: chunked\r\n";
  for (const std::string& line : response.headers) head += line + "\r\n";
  head += "Connection: close\r\n\r\n";
  if (connection.Write(head)) SendBody(connection, response);
}

bool TestHttpServer::SendBody(LoopbackConnection& connection, const TestResponse& response) {
  const bool chunked = response.framing == TestResponse::Framing::Chunked;
  const size_t end = std::min(response.body.size(), response.closeAfter.value_or(response.body.size()));
  size_t at = 0;
  size_t hold = 0;
  // With a body of 10 bytes, holds {4} and closeAfter 8, this sends bytes 0 to 3, waits for a
  // release, sends 4 to 7 and returns false.
  while (at < end || hold < response.holds.size()) {
    const size_t stop = hold < response.holds.size() ? std::min(response.holds[hold], end) : end;
    // Nothing is written for an empty piece (a hold at 0, or two at one offset): a chunk of size 0
    // would end the body.
    if (stop > at) {
      const std::string_view piece = std::string_view(response.body).substr(at, stop - at);
      if (chunked && !connection.Write(Hex(piece.size()) + "\r\n")) return false;
      if (!connection.Write(piece) || (chunked && !connection.Write("\r\n"))) return false;
      at = stop;
    }
    // A hold beyond the end is not waited for, while one exactly at the end delays the closing
    // chunk.
    if (hold < response.holds.size() && response.holds[hold] <= at) {
      if (!WaitForRelease(hold)) return false;
      ++hold;
    } else if (at >= end) {
      break;
    }
  }
  if (response.closeAfter && *response.closeAfter < response.body.size()) return false;  // cut short
  return !chunked || connection.Write("0\r\n\r\n");
}
