// A TCP server for tests on 127.0.0.1, at a port the system picks, in this
// process. Each connection is served by the handler on a thread of its own,
// plain or over TLS with a test certificate. The destructor stops
// accepting, shuts every open connection down (a handler blocked in a read
// or a write returns) and waits for every thread.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class TestCertificate;
struct ssl_st;
struct ssl_ctx_st;

class LoopbackConnection {
public:
  // Reads what has come, up to size bytes; 0 at the end or on an error.
  size_t Read(char* buffer, size_t size);
  // Reads up to and with the empty line that ends a request's headers;
  // false when the connection ends first or the headers pass 64 KiB.
  bool ReadHeaders(std::string* headers);
  bool Write(std::string_view bytes);

private:
  friend class LoopbackServer;
  int fd_ = -1;
  ssl_st* ssl_ = nullptr;
  std::string pending_;  // read past the headers
};

class LoopbackServer {
public:
  using Handler = std::function<void(LoopbackConnection&)>;
  // Over TLS with the certificate when one is given.
  explicit LoopbackServer(Handler handler, const TestCertificate* certificate = nullptr);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  uint16_t Port() const { return port_; }

private:
  void Accept();
  void Serve(int fd);

  Handler handler_;
  ssl_ctx_st* tls_ = nullptr;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::mutex mutex_;
  bool stopping_ = false;
  std::set<int> open_;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

// A port of 127.0.0.1 held without listening: a connection to it is
// refused, and no other server can take it while the object lives.
class ClosedLoopbackPort {
public:
  ClosedLoopbackPort();
  ~ClosedLoopbackPort();
  ClosedLoopbackPort(const ClosedLoopbackPort&) = delete;
  ClosedLoopbackPort& operator=(const ClosedLoopbackPort&) = delete;
  uint16_t Port() const { return port_; }

private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

// Opens a plain connection to a port of 127.0.0.1; -1 on failure.
int ConnectToLoopback(uint16_t port);
