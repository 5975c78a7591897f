/*
 * A small HTTP proxy for tests that forwards only to loopback ports and remembers what it was
 * asked. Forward handles a connection: it reads the headers, records the request, rewrites the
 * absolute target to a path, and copies the origin's answer back unchanged. The record is shared
 * between the server's handler and the test, so both sides take the mutex.
 */
#include "tests/support/servers/http_test_proxy.h"

#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace {

constexpr char kLoopbackPrefix[] = "http://127.0.0.1:";

// The port and the origin-form target of "http://127.0.0.1:port/path";
// false for any other target.
bool SplitTarget(const std::string& target, uint16_t* port, std::string* path) {
  if (target.rfind(kLoopbackPrefix, 0) != 0) return false;
  // sizeof counts the closing zero of the literal, which is not part of the prefix.
  const size_t portStart = sizeof kLoopbackPrefix - 1;
  const size_t slash = target.find('/', portStart);
  // Without a slash the length is far too large, and substr stops at the end of the target.
  const std::string digits = target.substr(portStart, slash - portStart);
  // At most five digits reach stoul, so it can neither throw nor overflow; the range is checked
  // after it.
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long value = std::stoul(digits);
  if (value == 0 || value > 65535) return false;
  *port = static_cast<uint16_t>(value);
  *path = slash == std::string::npos ? "/" : target.substr(slash);
  return true;
}

bool SendAll(int fd, const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    // send may take only part of the bytes, so the loop goes on from where it stopped.
    // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the test
    // process.
    const ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

TestHttpProxy::TestHttpProxy() {
  server_.emplace([this](LoopbackConnection& client) { Forward(client); });
}

// Ends the server while the mutex and the list its handler uses still exist.
TestHttpProxy::~TestHttpProxy() { server_.reset(); }

std::string TestHttpProxy::Url() const { return "http://127.0.0.1:" + std::to_string(Port()); }

std::vector<ReceivedRequest> TestHttpProxy::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void TestHttpProxy::Forward(LoopbackConnection& client) {
  std::string headerText;
  if (!client.ReadHeaders(&headerText)) return;
  const ReceivedRequest request = ParseRequest(headerText);
  {
    std::lock_guard lock(mutex_);
    // Recorded before the target is checked, so refused requests show up in Requests too.
    requests_.push_back(request);
  }
  // The target lies between the first and the last space. For port 8080 and path /a, the line sent
  // on is "GET /a HTTP/1.1".
  const size_t methodEnd = request.requestLine.find(' ');
  const size_t targetEnd = request.requestLine.rfind(' ');
  uint16_t port = 0;
  std::string path;
  if (methodEnd == std::string::npos || targetEnd <= methodEnd ||
      !SplitTarget(request.requestLine.substr(methodEnd + 1, targetEnd - methodEnd - 1), &port, &path)) {
    client.Write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    return;
  }
  std::string forwarded =
      request.requestLine.substr(0, methodEnd) + " " + path + request.requestLine.substr(targetEnd) + "\r\n";
  for (const std::string& line : request.headers) {
    // Headers meant for the proxy itself stop here.
    if (line.rfind("Proxy-", 0) != 0) forwarded += line + "\r\n";
  }
  forwarded += "\r\n";
  const int origin = ConnectToLoopback(port);
  if (origin < 0) {
    client.Write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    return;
  }
  if (SendAll(origin, forwarded)) {
    char buffer[16384];
    for (;;) {
      const ssize_t n = recv(origin, buffer, sizeof buffer, 0);
      // The copy ends when the origin closes its side, on an error, or when the client takes no
      // more.
      if (n <= 0 || !client.Write(std::string_view(buffer, static_cast<size_t>(n)))) break;
    }
  }
  close(origin);
}
