// Sessions and open URLs of the internet stand-ins; the transfers
// themselves run in url_transfer.cpp.
#include "platform/net/wininet.h"

#include "platform/kernel/kernel.h"
#include "platform/net/url_transfer.h"

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>

// Backs each handle with a heap object tagged by its kind, so that a call can check what it was
// given before using it. InternetOpenA makes a session from the agent and the proxy choice;
// InternetOpenUrlA builds a request from that session and the settings in force, starts a transfer
// and hands out a URL handle only once the headers are in. HttpQueryInfoA and InternetReadFile
// then draw on that transfer, and InternetCloseHandle deletes either kind.
struct InternetObject {
  enum class Kind { Session, Url };
  explicit InternetObject(Kind k) : kind(k) {}
  // Must stay virtual: InternetCloseHandle deletes through this base, and the strings or the
  // transfer of the derived object are destroyed only that way.
  virtual ~InternetObject() = default;
  const Kind kind;
};

namespace {

struct Session : InternetObject {
  Session() : InternetObject(Kind::Session) {}
  std::string agent;
  UrlRequest::ProxyUse proxyUse = UrlRequest::ProxyUse::Environment;
  std::string proxy;
};

struct OpenUrl : InternetObject {
  OpenUrl() : InternetObject(Kind::Url) {}
  UrlTransfer transfer;
};

template <typename T>
T* As(HINTERNET handle, InternetObject::Kind kind) {
  // static_cast checks nothing at run time, so the kind is compared first and must be the one
  // belonging to T. Null or the wrong kind gives null.
  return handle && handle->kind == kind ? static_cast<T*>(handle) : nullptr;
}

bool StartCurl() {
  // A static local is initialised once even when threads race here; a failed start is remembered
  // and not tried again.
  static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return started;
}

template <typename Result>
Result Failed(DWORD error, Result result) {
  SetLastError(error);
  return result;
}

// "host:port" as curl takes it; a name ending in ":" has no port.
std::string ProxyName(const char* proxy) {
  std::string name = proxy ? proxy : "";
  // "host:" becomes "host"; null, "" and ":" all become empty, which InternetOpenA refuses.
  if (!name.empty() && name.back() == ':') name.pop_back();
  return name;
}

// The URL with its unsafe bytes (controls, spaces, backslashes, bytes above
// 127: a game's Shift-JIS names, whose second byte may be a backslash)
// percent-encoded, as the URL parser takes it.
std::string EncodedUrl(const char* url) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char* c = url; *c; ++c) {
    const unsigned char byte = static_cast<unsigned char>(*c);
    // '%' passes unchanged, so a URL already escaped is not escaped twice. The bytes 0x83 0x5C
    // become "%83%5C".
    if (byte <= 0x20 || byte >= 0x7F || byte == '\\') {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0xF];
    } else {
      encoded += *c;
    }
  }
  return encoded;
}

// The lines of a header block "A: b\r\nC: d\r\n\r\n", empty lines left out.
std::vector<std::string> HeaderLines(const char* headers, DWORD length) {
  std::vector<std::string> lines;
  if (!headers) return lines;
  const size_t size = length == 0xFFFFFFFFu ? std::strlen(headers) : length;
  std::string_view rest(headers, size);
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // A last line without '\n' takes all that is left; otherwise the newline goes too, so every
    // round shortens the rest and the loop ends.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\0')) line.remove_suffix(1);
    if (!line.empty()) lines.emplace_back(line);
  }
  return lines;
}

}  // namespace

constinit Seam<InternetSettings> InternetSettingsSeam{{
    .headerTimeoutMs = 30000,
    .idleTimeoutMs = 30000,
    .trustedCertificates = nullptr,
}};

HINTERNET InternetOpenA(const char* agent, DWORD accessType, const char* proxy, const char* proxyBypass, DWORD flags) {
  if (!StartCurl()) return Failed<HINTERNET>(ERROR_INTERNET_INTERNAL_ERROR, nullptr);
  auto session = std::make_unique<Session>();
  session->agent = agent ? agent : "";
  switch (accessType) {
    case INTERNET_OPEN_TYPE_PRECONFIG: session->proxyUse = UrlRequest::ProxyUse::Environment; break;
    case INTERNET_OPEN_TYPE_DIRECT: session->proxyUse = UrlRequest::ProxyUse::Direct; break;
    case INTERNET_OPEN_TYPE_PROXY:
      session->proxyUse = UrlRequest::ProxyUse::Named;
      session->proxy = ProxyName(proxy);
      if (session->proxy.empty()) return Failed<HINTERNET>(ERROR_INVALID_PARAMETER, nullptr);
      break;
    default: return Failed<HINTERNET>(ERROR_INVALID_PARAMETER, nullptr);
  }
  // Ownership passes to the caller, who gives it back through InternetCloseHandle; the early
  // returns above free the session themselves.
  return session.release();
}

HINTERNET InternetOpenUrlA(HINTERNET handle, const char* url, const char* headers, DWORD headersLength, DWORD flags,
                           uintptr_t context) {
  const Session* session = As<Session>(handle, InternetObject::Kind::Session);
  if (!session) return Failed<HINTERNET>(ERROR_INVALID_HANDLE, nullptr);
  if (!url) return Failed<HINTERNET>(ERROR_INTERNET_INVALID_URL, nullptr);
  const InternetSettings& settings = InternetSettingsSeam.Get();
  UrlRequest request;
  request.url = EncodedUrl(url);
  request.agent = session->agent;
  request.proxyUse = session->proxyUse;
  request.proxy = session->proxy;
  request.headers = HeaderLines(headers, headersLength);
  request.headerTimeoutMs = settings.headerTimeoutMs;
  request.idleTimeoutMs = settings.idleTimeoutMs;
  if (settings.trustedCertificates) request.trustedCertificates = settings.trustedCertificates;

  auto open = std::make_unique<OpenUrl>();
  DWORD error = 0;
  // The wait runs only after a successful start, and whichever step fails supplies the error. On
  // failure the unique_ptr destroys the object together with its transfer.
  if (!open->transfer.Start(request, &error) || !open->transfer.WaitForHeaders(&error)) {
    return Failed<HINTERNET>(error, nullptr);
  }
  return open.release();
}

BOOL HttpQueryInfoA(HINTERNET handle, DWORD infoLevel, void* buffer, DWORD* bufferLength, DWORD* index) {
  const OpenUrl* open = As<OpenUrl>(handle, InternetObject::Kind::Url);
  if (!open || !bufferLength) return Failed<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  if (infoLevel != HTTP_QUERY_CONTENT_LENGTH) return Failed<BOOL>(ERROR_HTTP_HEADER_NOT_FOUND, FALSE);
  const std::optional<std::string> value = open->transfer.Header("Content-Length");
  if (!value) return Failed<BOOL>(ERROR_HTTP_HEADER_NOT_FOUND, FALSE);
  // The zero byte counts towards the size needed but not towards the length reported on success:
  // "1234" needs 5 bytes and reports 4. A null buffer is thus a way to ask for the size.
  if (!buffer || *bufferLength < value->size() + 1) {
    *bufferLength = static_cast<DWORD>(value->size() + 1);
    return Failed<BOOL>(ERROR_INSUFFICIENT_BUFFER, FALSE);
  }
  std::memcpy(buffer, value->c_str(), value->size() + 1);
  *bufferLength = static_cast<DWORD>(value->size());
  return TRUE;
}

BOOL InternetReadFile(HINTERNET handle, void* buffer, DWORD size, DWORD* bytesRead) {
  // Cleared before any check, so failures report 0 bytes and the End case below needs no write of
  // its own.
  if (bytesRead) *bytesRead = 0;
  OpenUrl* open = As<OpenUrl>(handle, InternetObject::Kind::Url);
  if (!open || !bytesRead || (!buffer && size > 0)) return Failed<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  size_t got = 0;
  DWORD error = 0;
  switch (open->transfer.ReadBody(static_cast<char*>(buffer), size, &got, &error)) {
    case UrlTransfer::Read::Data: *bytesRead = static_cast<DWORD>(got); return TRUE;
    case UrlTransfer::Read::End: return TRUE;
    // Not a broken transfer: the handle stays usable and the caller reads again later.
    case UrlTransfer::Read::Pending: return Failed<BOOL>(ERROR_IO_PENDING, FALSE);
    case UrlTransfer::Read::Failed: return Failed<BOOL>(error, FALSE);
  }
  return FALSE;
}

BOOL InternetCloseHandle(HINTERNET handle) {
  if (!handle) return Failed<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  // The handle dangles from here on and must not be passed to any call again.
  delete handle;
  return TRUE;
}
