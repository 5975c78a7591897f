// A forwarding HTTP proxy for download tests on 127.0.0.1 (LoopbackServer).
// It takes requests in absolute form ("GET http://127.0.0.1:port/file
// HTTP/1.1"), records them, and passes each on to that port of 127.0.0.1 in
// origin form, relaying the answer back until the server closes. A target
// on any other host is refused with 403: nothing leaves the machine.
#pragma once

#include "tests/support/servers/http_test_server.h"
#include "tests/support/servers/loopback_server.h"

#include <mutex>
#include <optional>
#include <vector>

class TestHttpProxy {
public:
  TestHttpProxy();
  ~TestHttpProxy();

  uint16_t Port() const { return server_->Port(); }
  // "http://127.0.0.1:port", as a proxy variable of the environment names it.
  std::string Url() const;
  std::vector<ReceivedRequest> Requests() const;

private:
  void Forward(LoopbackConnection& client);

  mutable std::mutex mutex_;
  std::vector<ReceivedRequest> requests_;
  std::optional<LoopbackServer> server_;
};
