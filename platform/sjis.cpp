#include "platform/sjis.h"

#include <cerrno>
#include <iconv.h>

namespace {

// Converts through iconv; on a bad sequence either fails (strict) or writes
// '?' for one input byte and goes on.
bool Convert(const char* to, const char* from, std::string_view in, std::string& out, bool strict) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.clear();
  out.reserve(in.size() * 3 / 2 + 4);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buffer[512];
  bool ok = true;
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, dst - buffer);
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      if (strict) { ok = false; break; }
      out.push_back('?');  // EILSEQ or EINVAL (truncated): skip one byte
      ++src;
      --srcLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return ok;
}

}  // namespace

std::string SjisToUtf8(std::string_view sjis) {
  std::string out;
  Convert("UTF-8", "CP932", sjis, out, false);
  return out;
}

std::string Utf8ToSjis(std::string_view utf8) {
  std::string out;
  Convert("CP932", "UTF-8", utf8, out, false);
  return out;
}

bool TrySjisToUtf8(std::string_view sjis, std::string& out) {
  return Convert("UTF-8", "CP932", sjis, out, true);
}

bool TryUtf8ToSjis(std::string_view utf8, std::string& out) {
  return Convert("CP932", "UTF-8", utf8, out, true);
}
