/*
 * Fetches one http or https URL on its own thread and passes the body to a reader through a
 * bounded queue. The thread drives curl in a loop, and curl calls back on that same thread with
 * header lines and body pieces, which are stored under one mutex. A condition variable tells
 * waiting callers about headers and the end, and tells the thread about freed space or a cancel. A
 * reader waits for the headers first, then looks up header values and polls for the body.
 * Destruction cancels the transfer and joins the thread before the curl handles are freed.
 */
#include "platform/net/url_transfer.h"

#include "platform/net/wininet.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>

namespace {

// The most the buffer holds before the transfer waits for the reader.
constexpr size_t kBufferBound = size_t{4} << 20;
// One redirect more makes curl give up, which ErrorOf reports through its default case.
constexpr long kMostRedirects = 10;

CURL* Easy(void* handle) { return static_cast<CURL*>(handle); }
CURLM* Multi(void* handle) { return static_cast<CURLM*>(handle); }

// Setting bit 0x20 folds ASCII case: 'L' (0x4C) and 'l' (0x6C) both become 0x6C.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return (x | 0x20) == (y | 0x20); });
}

// The line ending is cut along with the blanks, so the "\r\n" that closes a header block becomes
// an empty view, which TakeHeaderLine relies on.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

// The name and the value of a header line "Name: value".
bool SplitHeader(std::string_view line, std::string_view* name, std::string_view* value) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  *name = Trimmed(line.substr(0, colon));
  *value = Trimmed(line.substr(colon + 1));
  return true;
}

// The status of a status line "HTTP/1.1 200 OK"; 0 when there is none.
int StatusOf(std::string_view line) {
  // In "HTTP/1.1 200 OK" the space is at 8, so at least 12 characters are needed and the digits at
  // 9 to 11 build 2, 20, 200.
  const size_t space = line.find(' ');
  if (space == std::string_view::npos || line.size() < space + 4) return 0;
  int status = 0;
  for (size_t i = space + 1; i < space + 4; ++i) {
    if (line[i] < '0' || line[i] > '9') return 0;
    status = status * 10 + (line[i] - '0');
  }
  return status;
}

std::optional<std::string> FindHeader(const std::vector<std::string>& headers, std::string_view wanted) {
  for (const std::string& line : headers) {
    std::string_view name, value;
    // Returned as a copy, since the view points into a line that may be cleared once the caller
    // lets go of the mutex.
    if (SplitHeader(line, &name, &value) && SameLetters(name, wanted)) return std::string(value);
  }
  return std::nullopt;
}

// The body's length as the final response announces it: its Content-Length
// in decimal digits, unless a transfer coding (chunks) decides the end or
// the status has no body; -1 for none. curl is told to ignore the header, so
// that a length it would refuse (negative, not a number) still reaches the
// caller as the server sent it.
int64_t AnnouncedLength(int status, const std::vector<std::string>& headers) {
  if (status == 204 || status == 304 || FindHeader(headers, "Transfer-Encoding")) return -1;
  const std::optional<std::string> value = FindHeader(headers, "Content-Length");
  // Eighteen digits always fit in an int64_t, so stoll cannot throw; a longer number counts as no
  // announced length.
  if (!value || value->empty() || value->size() > 18 || value->find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  return std::stoll(*value);
}

// Has to agree with what curl follows: if a followed status were missing here, the redirect's own
// headers would be kept as final and the real response's ignored.
bool IsFollowedRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

DWORD ErrorOf(CURLcode code) {
  switch (code) {
    case CURLE_OK: return 0;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return ERROR_INTERNET_INVALID_URL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT: return ERROR_INTERNET_TIMEOUT;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING: return ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM: return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    default: return ERROR_INTERNET_CONNECTION_ABORTED;
  }
}

}  // namespace

bool UrlTransfer::Start(const UrlRequest& request, DWORD* error) {
  request_ = request;
  CURL* easy = curl_easy_init();
  CURLM* multi = curl_multi_init();
  // Stored before the check, so the destructor frees whichever handle was created.
  easy_ = easy;
  multi_ = multi;
  if (!easy || !multi) {
    *error = ERROR_INTERNET_INTERNAL_ERROR;
    return false;
  }
  curl_slist* list = nullptr;
  for (const std::string& header : request_.headers) {
    curl_slist* longer = curl_slist_append(list, header.c_str());
    if (!longer) {
      *error = ERROR_INTERNET_INTERNAL_ERROR;
      return false;
    }
    list = longer;
  }
  // curl does not copy this list, so it has to live until the easy handle is cleaned up.
  headerList_ = list;

  curl_easy_setopt(easy, CURLOPT_URL, request_.url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMostRedirects);
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(easy, CURLOPT_USERAGENT, request_.agent.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request_.headerTimeoutMs));
  // Without this a proxy's reply to CONNECT would reach TakeHeaderLine, and its 200 would pass for
  // the final response.
  curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 64L * 1024);
  curl_easy_setopt(easy, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
  switch (request_.proxyUse) {
    case UrlRequest::ProxyUse::Environment: break;  // curl reads http_proxy, https_proxy, no_proxy
    case UrlRequest::ProxyUse::Direct: curl_easy_setopt(easy, CURLOPT_PROXY, ""); break;
    case UrlRequest::ProxyUse::Named:
      curl_easy_setopt(easy, CURLOPT_PROXY, request_.proxy.c_str());
      curl_easy_setopt(easy, CURLOPT_PROXYPORT, 80L);  // when the name gives none
      curl_easy_setopt(easy, CURLOPT_NOPROXY, "");     // the environment's no_proxy does not apply
      break;
  }
  if (!request_.trustedCertificates.empty()) {
    curl_easy_setopt(easy, CURLOPT_CAINFO, request_.trustedCertificates.c_str());
  }
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
    *error = ERROR_INTERNET_INTERNAL_ERROR;
    return false;
  }
  // Started last, because from here on the handles belong to the new thread until the destructor
  // joins it.
  thread_ = std::thread([this] { Run(); });
  return true;
}

UrlTransfer::~UrlTransfer() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
  }
  // The thread can be blocked in two places: the notify ends the wait for buffer space in
  // TakeBody, the wakeup ends the poll in Run.
  changed_.notify_all();
  if (multi_) curl_multi_wakeup(Multi(multi_));
  if (thread_.joinable()) thread_.join();
  // The easy handle has to leave the multi handle before either is cleaned up.
  if (multi_ && easy_) curl_multi_remove_handle(Multi(multi_), Easy(easy_));
  if (easy_) curl_easy_cleanup(Easy(easy_));
  if (multi_) curl_multi_cleanup(Multi(multi_));
  curl_slist_free_all(static_cast<curl_slist*>(headerList_));
}

void UrlTransfer::Run() {
  const Clock::time_point start = Clock::now();
  for (;;) {
    int running = 0;
    if (curl_multi_perform(Multi(multi_), &running) != CURLM_OK) return Finish(ERROR_INTERNET_INTERNAL_ERROR);
    if (running == 0) {
      int left = 0;
      CURLcode result = CURLE_OK;
      while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &left)) {
        if (message->msg == CURLMSG_DONE) result = message->data.result;
      }
      bool whole, cutShort;
      {
        std::lock_guard lock(mutex_);
        whole = wholeByLength_;  // the transfer was ended on purpose once the length was in
        // curl ignores the length, so a connection closed early still looks like success: with
        // 1000 bytes announced and 600 delivered, this turns it into a reset.
        cutShort = result == CURLE_OK && announced_ >= 0 && delivered_ < static_cast<uint64_t>(announced_);
      }
      // Checked before the result, because a callback that returned 0 to stop makes curl report a
      // write error.
      if (whole) return Finish(0);
      return Finish(cutShort ? ERROR_INTERNET_CONNECTION_RESET : ErrorOf(result));
    }
    Clock::time_point deadline;
    {
      std::lock_guard lock(mutex_);
      if (cancelled_) return;
      // The header limit counts from the start, across all redirects; after that only the gap
      // since the last data counts.
      deadline = headersIn_ ? lastData_ + std::chrono::milliseconds(request_.idleTimeoutMs)
                            : start + std::chrono::milliseconds(request_.headerTimeoutMs);
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return Finish(ERROR_INTERNET_TIMEOUT);
    // Rounded up, so that a remainder under a millisecond does not become a zero timeout and a
    // busy loop.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    curl_multi_poll(Multi(multi_), nullptr, 0, static_cast<int>(std::min<int64_t>(left, 1000)), nullptr);
  }
}

void UrlTransfer::Finish(DWORD error) {
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
    error_ = error;
  }
  changed_.notify_all();
}

// curl takes a plain function, hence the static forwarder; a return value other than the byte
// count given aborts the transfer.
size_t UrlTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
  return static_cast<UrlTransfer*>(self)->TakeHeaderLine(std::string_view(data, size * count));
}

size_t UrlTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
  return static_cast<UrlTransfer*>(self)->TakeBody(data, size * count);
}

// Each response's header block begins with its status line and ends with an
// empty line. The last block is the final response's: a redirect that curl
// follows and an interim 1xx answer are followed by another.
size_t UrlTransfer::TakeHeaderLine(std::string_view raw) {
  std::lock_guard lock(mutex_);
  // From here on headers_ and status_ stay as they are, so Header gives stable answers after
  // WaitForHeaders.
  if (headersIn_) return raw.size();  // trailers of a chunked body
  const std::string_view line = Trimmed(raw);
  if (line.substr(0, 5) == "HTTP/") {
    status_ = StatusOf(line);
    redirect_ = false;
    headers_.clear();
  } else if (line.empty()) {
    const bool interim = status_ >= 100 && status_ < 200;
    // A 302 with a Location is passed over and the next status line clears its headers; a 302
    // without one is final, as curl has nowhere to go.
    if (!interim && !(redirect_ && IsFollowedRedirect(status_))) {
      headersIn_ = true;
      lastData_ = Clock::now();
      announced_ = AnnouncedLength(status_, headers_);
      changed_.notify_all();
      if (announced_ == 0) {
        wholeByLength_ = true;
        return 0;  // no body: the transfer ends here
      }
    }
  } else {
    std::string_view name, value;
    if (SplitHeader(line, &name, &value) && SameLetters(name, "Location") && !value.empty()) redirect_ = true;
    headers_.emplace_back(line);
  }
  return raw.size();
}

size_t UrlTransfer::TakeBody(const char* data, size_t size) {
  std::unique_lock lock(mutex_);
  if (!headersIn_) {
    headersIn_ = true;
    changed_.notify_all();
  }
  // Tested before the piece is added, so the buffer may pass the bound by less than one piece.
  // Blocking here also stalls curl, which holds back the server.
  changed_.wait(lock, [&] { return cancelled_ || buffered_ < kBufferBound; });
  if (cancelled_) return 0;  // ends the transfer
  // With a length announced the body ends there, whether or not the
  // connection does: what follows is no part of it.
  const size_t taken = announced_ < 0 ? size : static_cast<size_t>(std::min<uint64_t>(size, announced_ - delivered_));
  // Empty pieces are not queued, so each pass of ReadBody's loop makes progress.
  if (taken > 0) body_.emplace_back(data, taken);
  buffered_ += taken;
  delivered_ += taken;
  // Taken after the wait, so time spent on a slow reader does not count as idle.
  lastData_ = Clock::now();
  if (announced_ >= 0 && delivered_ == static_cast<uint64_t>(announced_)) {
    wholeByLength_ = true;
    return 0;  // the body is whole: the transfer ends here
  }
  return size;
}

bool UrlTransfer::WaitForHeaders(DWORD* error) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return headersIn_ || finished_; });
  // Headers win over an error: a transfer that broke during its body still gives true here, and
  // ReadBody reports the failure.
  if (headersIn_ || error_ == 0) return true;
  *error = error_;
  return false;
}

std::optional<std::string> UrlTransfer::Header(std::string_view wanted) const {
  std::lock_guard lock(mutex_);
  return FindHeader(headers_, wanted);
}

UrlTransfer::Read UrlTransfer::ReadBody(char* buffer, size_t size, size_t* got, DWORD* error) {
  *got = 0;
  if (buffered_.load(std::memory_order_acquire) == 0 && !finished_.load(std::memory_order_acquire)) {
    return Read::Pending;
  }
  std::unique_lock lock(mutex_);
  // Data goes out before any error or end is reported.
  if (buffered_ > 0) {
    const bool wasFull = buffered_ >= kBufferBound;
    while (*got < size && !body_.empty()) {
      const std::string& piece = body_.front();
      // With pieces of 5 and 3 bytes and room for 6, the first is copied whole and dropped, then 1
      // byte of the second; readAt_ is 1 and buffered_ falls from 8 to 2.
      const size_t n = std::min(piece.size() - readAt_, size - *got);
      std::memcpy(buffer + *got, piece.data() + readAt_, n);
      *got += n;
      readAt_ += n;
      if (readAt_ == piece.size()) {
        body_.pop_front();
        readAt_ = 0;
      }
    }
    buffered_ -= *got;
    // The thread waits for space only at or above the bound, so a wakeup is needed just when this
    // read crosses it.
    if (wasFull && buffered_ < kBufferBound) {
      lock.unlock();
      changed_.notify_all();
    }
    return Read::Data;
  }
  if (!finished_) return Read::Pending;
  if (error_ == 0) return Read::End;
  *error = error_;
  return Read::Failed;
}
