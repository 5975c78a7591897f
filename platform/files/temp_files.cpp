// The temporary folder and unique temporary file names.
#include "platform/files/files.h"

#include "platform/files/file_open.h"
#include "platform/files/path_resolver.h"
#include "platform/files/path_text.h"
#include "platform/sjis.h"

#include <unistd.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

std::string WithTrailingSeparator(std::string path) {
  // The empty test must come first: size() - 1 would wrap to npos, which is also what
  // FindLastSeparator gives for an empty path. A final double-byte character whose trail byte is
  // 0x5C still gets its '/'.
  if (path.empty() || FindLastSeparator(path) != path.size() - 1) path += '/';
  return path;
}

// The first three characters of the prefix (a double-byte character is one).
std::string_view PrefixPart(std::string_view prefix) {
  size_t end = 0;
  for (int characters = 0; characters < 3 && end < prefix.size(); ++characters) {
    // A lead byte with nothing after it counts as one byte, so end never passes the prefix's size.
    end += IsSjisLeadByte(static_cast<unsigned char>(prefix[end])) && end + 1 < prefix.size() ? 2 : 1;
  }
  return prefix.substr(0, end);
}

// Gives a start from 1 to 0xFFFF, never 0, which GetTempFileNameA returns for failure. The counter
// moves the start between calls made within the same second.
DWORD FirstCandidate() {
  static std::atomic<DWORD> counter{0};
  const DWORD mix =
      static_cast<DWORD>(time(nullptr)) ^ (static_cast<DWORD>(getpid()) << 4) ^ (counter.fetch_add(7919) & 0xFFFFu);
  return mix % 0xFFFFu + 1;
}

}  // namespace

DWORD GetTempPathA(DWORD size, char* buffer) {
  const char* env = getenv("TMPDIR");
  // A TMPDIR that is unset or not absolute gives way to /tmp.
  std::string folder = env && env[0] == '/' ? std::string(env) : std::string("/tmp");
  return CopyReportedString(WithTrailingSeparator(DiskPathToSjis(folder)), size, buffer);
}

DWORD GetTempFileNameA(const char* path, const char* prefix, DWORD unique, std::string* name) {
  if (!path || !path[0] || !name) return 0;
  const std::string base = WithTrailingSeparator(path) + std::string(PrefixPart(prefix ? prefix : ""));
  auto build = [&](DWORD number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%X.tmp", number & 0xFFFFu);
    return base + digits;
  };
  // With a number from the caller the name is only built: no file is made and none is looked for.
  if (unique != 0) {
    *name = build(unique);
    return unique;
  }

  const DWORD first = FirstCandidate();
  for (DWORD step = 0; step < 0xFFFFu; ++step) {
    // Wraps from 0xFFFF to 1, so each number is tried once: with first 0xFFFF, step 0 gives 0xFFFF
    // and step 1 gives 1.
    const DWORD number = (first - 1 + step) % 0xFFFFu + 1;
    std::string candidate = build(number);
    OpenFailure failure;
    // CREATE_NEW tests and claims the name in one step; the empty file stays behind to hold it.
    const int fd = OpenFileDescriptor(candidate.c_str(), GENERIC_WRITE, CREATE_NEW, failure);
    if (fd >= 0) {
      close(fd);
      *name = std::move(candidate);
      return number;
    }
    // Only a taken name is worth another number; other failures end the search.
    if (failure != OpenFailure::Exists) return 0;
  }
  return 0;
}
