#include "platform/sjis.h"

#include <iconv.h>
#include <cerrno>
#include <mutex>
#include <vector>

namespace {

enum Direction { kToUtf8, kToSjis };
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

// Open descriptors waiting for their next conversion, per direction. A
// descriptor carries conversion state and is not safe to share between
// threads, so a conversion takes one for itself (or opens one) and gives it
// back after; opening one costs several times a short conversion. Never
// destroyed, so conversions from static destructors still work.
struct DescriptorPool {
  std::mutex mutex;
  std::vector<iconv_t> idle[2];
};

DescriptorPool& Pool() {
  static auto* pool = new DescriptorPool;
  return *pool;
}

// A descriptor held by one conversion, in its initial state.
class HeldDescriptor {
public:
  explicit HeldDescriptor(Direction direction) : direction_(direction) {
    {
      std::lock_guard lock(Pool().mutex);
      std::vector<iconv_t>& idle = Pool().idle[direction];
      if (!idle.empty()) {
        cd_ = idle.back();
        idle.pop_back();
      }
    }
    if (cd_ == kNoDescriptor) {
      cd_ = direction == kToUtf8 ? iconv_open("UTF-8", "CP932") : iconv_open("CP932", "UTF-8");
    } else {
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
  }
  ~HeldDescriptor() {
    if (cd_ == kNoDescriptor) return;
    try {
      std::lock_guard lock(Pool().mutex);
      Pool().idle[direction_].push_back(cd_);
    } catch (...) {
      iconv_close(cd_);
    }
  }
  HeldDescriptor(const HeldDescriptor&) = delete;
  HeldDescriptor& operator=(const HeldDescriptor&) = delete;
  iconv_t get() const { return cd_; }

private:
  Direction direction_;
  iconv_t cd_ = kNoDescriptor;
};

// Converts through iconv; on a bad sequence either fails (strict) or writes
// '?' for one input byte and goes on.
bool Convert(Direction direction, std::string_view in, std::string& out, bool strict) {
  const HeldDescriptor held(direction);
  const iconv_t cd = held.get();
  if (cd == kNoDescriptor) return false;
  out.clear();
  out.reserve(in.size() * 3 / 2 + 4);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buffer[512];
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, dst - buffer);
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      if (strict) return false;
      out.push_back('?');  // EILSEQ or EINVAL (truncated): skip one byte
      ++src;
      --srcLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return true;
}

}  // namespace

std::string SjisToUtf8(std::string_view sjis) {
  std::string out;
  Convert(kToUtf8, sjis, out, false);
  return out;
}

std::string Utf8ToSjis(std::string_view utf8) {
  std::string out;
  Convert(kToSjis, utf8, out, false);
  return out;
}

bool TrySjisToUtf8(std::string_view sjis, std::string& out) { return Convert(kToUtf8, sjis, out, true); }

bool TryUtf8ToSjis(std::string_view utf8, std::string& out) { return Convert(kToSjis, utf8, out, true); }
