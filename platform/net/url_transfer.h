// One URL's transfer for the internet stand-ins: a thread of its own drives
// libcurl and fills a buffer that the reader empties. The thread stops
// taking data while the buffer holds more than its bound, so a reader that
// falls behind never makes memory grow without end.
#pragma once

#include "platform/win_types.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct UrlRequest {
  enum class ProxyUse { Environment, Direct, Named };
  std::string url;
  std::string agent;
  ProxyUse proxyUse = ProxyUse::Environment;
  std::string proxy;                 // "host:port" of a named proxy
  std::vector<std::string> headers;  // "Name: value"
  uint32_t headerTimeoutMs = 30000;
  uint32_t idleTimeoutMs = 30000;
  std::string trustedCertificates;  // a PEM file; empty: the system's
};

class UrlTransfer {
public:
  enum class Read { Data, Pending, End, Failed };

  // Starts the transfer; false (with the reason) when it cannot be set up.
  bool Start(const UrlRequest& request, DWORD* error);
  // Ends the transfer and waits for its thread.
  ~UrlTransfer();

  // Waits until the final response's headers are in (true) or the transfer
  // ended without them (false, with the reason).
  bool WaitForHeaders(DWORD* error);
  // The value of the first header of that name (any letter case) in the
  // final response, without the spaces around it.
  std::optional<std::string> Header(std::string_view name) const;
  // Copies what has arrived; Pending while nothing has and the transfer goes
  // on, End once the body is whole, Failed (with the reason) once the
  // transfer broke and what came before was read.
  Read ReadBody(char* buffer, size_t size, size_t* got, DWORD* error);

private:
  using Clock = std::chrono::steady_clock;

  void Run();
  void Finish(DWORD error);
  size_t TakeHeaderLine(std::string_view line);
  size_t TakeBody(const char* data, size_t size);
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);

  void* easy_ = nullptr;        // CURL*
  void* multi_ = nullptr;       // CURLM*
  void* headerList_ = nullptr;  // curl_slist*
  UrlRequest request_;
  std::thread thread_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;  // headers in, data taken, the end, a cancel
  bool cancelled_ = false;
  bool headersIn_ = false;
  // Changed under the mutex; read without it by a reader that finds
  // nothing, so that a reader asking again and again keeps off the mutex.
  std::atomic<bool> finished_ = false;
  DWORD error_ = 0;  // why a finished transfer failed; 0: it did not
  Clock::time_point lastData_;
  // The header block being received; the final response's once headersIn_.
  int status_ = 0;
  bool redirect_ = false;
  std::vector<std::string> headers_;
  int64_t announced_ = -1;      // the final response's length, -1 for none
  uint64_t delivered_ = 0;      // bytes of its body taken
  bool wholeByLength_ = false;  // the announced length is in: the transfer was ended
  // What arrived and was not read yet: the pieces as curl gave them, the
  // first from readAt_ on; buffered_ bytes in all.
  std::deque<std::string> body_;
  size_t readAt_ = 0;
  std::atomic<size_t> buffered_ = 0;
};
