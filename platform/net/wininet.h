// Internet stand-ins over libcurl: one URL fetched over HTTP/1.1 or HTTPS,
// redirects followed (http and https only), no compression asked for.
//
// A session keeps the agent name and how to reach the net: through the
// environment's proxies (http_proxy, https_proxy, no_proxy), directly
// whatever the environment says, or through one named proxy "host:port".
// Opening a URL starts its transfer on a thread of its own, which fills a
// buffer, and returns once the final response's headers are in. Reads never
// wait for the network: with nothing buffered yet a read fails with
// ERROR_IO_PENDING (GetLastError, platform/kernel/kernel.h), as an asynchronous
// handle's read would; a read of 0 bytes is the whole body received.
// Connecting and the headers give up after a time-out (the open fails), and
// so does the body when no byte of it comes for as long (the read fails).
// Both time-outs are real time: they bound a network that does not answer.
#pragma once

#include "platform/seam.h"
#include "platform/win_types.h"

#include <cstdint>

// An open session or URL. Opaque to callers.
struct InternetObject;
using HINTERNET = InternetObject*;

// InternetOpenA access types.
constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;  // the environment's proxies
constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
constexpr DWORD INTERNET_OPEN_TYPE_PROXY = 3;  // the named proxy

// InternetOpenUrlA flags: accepted; nothing is cached, so every open goes to
// the server.
constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000u;
constexpr DWORD INTERNET_FLAG_NO_CACHE_WRITE = 0x04000000u;

// HttpQueryInfoA: the Content-Length header's text as the server sent it.
constexpr DWORD HTTP_QUERY_CONTENT_LENGTH = 5;

// GetLastError values the calls leave.
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_IO_PENDING = 997;
constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
constexpr DWORD ERROR_INTERNET_INTERNAL_ERROR = 12004;
constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
constexpr DWORD ERROR_INTERNET_CONNECTION_RESET = 12031;
constexpr DWORD ERROR_HTTP_HEADER_NOT_FOUND = 12150;
constexpr DWORD ERROR_INTERNET_SECURITY_CHANNEL_ERROR = 12157;

// A session; null (with the reason for GetLastError) for an unknown access
// type or a named proxy without a name. The bypass list and the flags are
// accepted and not used: a named proxy carries every request.
HINTERNET InternetOpenA(const char* agent, DWORD accessType, const char* proxy, const char* proxyBypass, DWORD flags);
// Starts the transfer of the URL (its spaces, control bytes, backslashes and
// bytes above 127 percent-encoded) and waits until the final response's
// headers are in. The headers are lines ending in CRLF ("Accept: */*\r\n"),
// of headersLength bytes or up to their zero byte when it is 0xFFFFFFFF.
// Null when the URL is not http or https, nothing answers, the headers do
// not come in time or a redirect cannot be followed.
HINTERNET InternetOpenUrlA(HINTERNET session, const char* url, const char* headers, DWORD headersLength, DWORD flags,
                           uintptr_t context);
// Copies the header's value and a zero byte into the buffer and sets
// *bufferLength to its length without the zero byte. FALSE with
// ERROR_HTTP_HEADER_NOT_FOUND when the response has no such header, with
// ERROR_INSUFFICIENT_BUFFER (and the size needed) when it does not fit.
BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, void* buffer, DWORD* bufferLength, DWORD* index);
// Copies up to size bytes of what has arrived. TRUE with 0 bytes once the
// whole body has been read; FALSE with ERROR_IO_PENDING while nothing has
// arrived yet; FALSE with another error when the transfer broke (the
// connection closed short of the announced length, no data within the
// time-out). What arrived before a break is read first.
BOOL InternetReadFile(HINTERNET request, void* buffer, DWORD size, DWORD* bytesRead);
// Ends an open URL's transfer (waiting for its thread) or a session.
BOOL InternetCloseHandle(HINTERNET handle);

// What tests change: the time-outs, and certificates to trust in place of
// the system's (a test's own self-signed server). Read as a URL is opened.
struct InternetSettings {
  uint32_t headerTimeoutMs;         // connecting, sending and the headers
  uint32_t idleTimeoutMs;           // the longest wait for the next bytes of the body
  const char* trustedCertificates;  // a PEM file; null: the system's certificates
};
extern constinit Seam<InternetSettings> InternetSettingsSeam;
