/*
 * Accepts connections on a loopback port and runs the handler for each on its own thread, with
 * LoopbackConnection hiding whether the bytes go through TLS. The constructor listens before it
 * starts the acceptor, so a client can connect as soon as the object exists. Accept, Serve and the
 * destructor share the set of open sockets and the stop flag under one mutex. Shutting down wakes
 * threads blocked on a socket; a handler that waits for something else must be released by its
 * owner first.
 */
#include "tests/support/servers/loopback_server.h"

#include "tests/support/servers/test_certificate.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace {

constexpr size_t kMostHeaderBytes = 64 * 1024;

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

ClosedLoopbackPort::ClosedLoopbackPort() {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Port 0 lets the system choose, and getsockname then reads the choice back into the same
  // address.
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("test port: none on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
}

ClosedLoopbackPort::~ClosedLoopbackPort() { close(fd_); }

// The caller owns the descriptor returned and closes it.
int ConnectToLoopback(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const sockaddr_in address = Loopback(port);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

size_t LoopbackConnection::Read(char* buffer, size_t size) {
  // Bytes that came in behind the headers are handed out first, and the socket is not touched in
  // that call, so the caller may get fewer than it asked for.
  if (!pending_.empty()) {
    const size_t n = std::min(size, pending_.size());
    pending_.copy(buffer, n);
    pending_.erase(0, n);
    return n;
  }
  for (;;) {
    const long n = ssl_ ? SSL_read(ssl_, buffer, static_cast<int>(size)) : recv(fd_, buffer, size, 0);
    if (n < 0 && !ssl_ && errno == EINTR) continue;
    return n > 0 ? static_cast<size_t>(n) : 0;
  }
}

bool LoopbackConnection::ReadHeaders(std::string* headers) {
  std::string text = std::move(pending_);
  // Must be empty before the loop: Read would otherwise serve from pending_ instead of the socket.
  pending_.clear();
  char buffer[4096];
  for (;;) {
    const size_t end = text.find("\r\n\r\n");
    if (end != std::string::npos) {
      // What follows the empty line belongs to the body and is kept for the next Read.
      pending_ = text.substr(end + 4);
      text.resize(end + 4);
      *headers = std::move(text);
      return true;
    }
    if (text.size() > kMostHeaderBytes) return false;
    const size_t n = Read(buffer, sizeof buffer);
    if (n == 0) return false;
    text.append(buffer, n);
  }
}

bool LoopbackConnection::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    // Either call may take only part of the bytes, so the loop goes on with the rest. MSG_NOSIGNAL
    // covers the plain send only; for SSL_write the constructor ignores SIGPIPE.
    const long n = ssl_ ? SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()))
                        : send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && !ssl_ && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

LoopbackServer::LoopbackServer(Handler handler, const TestCertificate* certificate) : handler_(std::move(handler)) {
  // A write to a connection the client closed fails instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  if (certificate) {
    tls_ = SSL_CTX_new(TLS_server_method());
    if (!tls_ || SSL_CTX_use_certificate(tls_, certificate->Certificate()) != 1 ||
        SSL_CTX_use_PrivateKey(tls_, certificate->Key()) != 1) {
      throw std::runtime_error("test server: TLS set-up failed");
    }
  }
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("test server: no port on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  // Started last, as the thread uses the listener and the members set above.
  acceptor_ = std::thread([this] { Accept(); });
}

LoopbackServer::~LoopbackServer() {
  {
    // With flag and shutdowns under one lock, a connection accepted meanwhile is either in open_
    // and shut down here, or Accept sees the flag and closes it.
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (int fd : open_) shutdown(fd, SHUT_RDWR);
  }
  shutdown(listener_, SHUT_RDWR);
  acceptor_.join();
  // Closed only after the join, so that the acceptor cannot call accept4 on a number given to
  // another file. The lock is not held for the joins, because Serve takes it to finish.
  close(listener_);
  // No thread is added once the acceptor has ended.
  for (std::thread& thread : threads_) thread.join();
  if (tls_) SSL_CTX_free(tls_);
}

void LoopbackServer::Accept() {
  for (;;) {
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      // A signal, or a client that gave up before it was accepted, does not end the server; other
      // errors do, among them the one after the listener's shutdown.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    std::lock_guard lock(mutex_);
    if (stopping_) {
      close(fd);
      return;
    }
    open_.insert(fd);
    threads_.emplace_back([this, fd] { Serve(fd); });
  }
}

void LoopbackServer::Serve(int fd) {
  const int on = 1;
  // Small pieces go out at once instead of waiting to be joined with later ones.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  LoopbackConnection connection;
  connection.fd_ = fd;
  if (tls_) {
    connection.ssl_ = SSL_new(tls_);
    SSL_set_fd(connection.ssl_, fd);
    // The handler does not run when the handshake fails, for example when the client rejects the
    // certificate.
    if (SSL_accept(connection.ssl_) == 1) handler_(connection);
    SSL_shutdown(connection.ssl_);
    SSL_free(connection.ssl_);
  } else {
    handler_(connection);
  }
  std::lock_guard lock(mutex_);
  // Removed and closed under one lock, so the destructor cannot shut down a number that has been
  // reused.
  open_.erase(fd);
  close(fd);
}
