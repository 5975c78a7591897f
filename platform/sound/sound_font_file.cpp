#include "platform/sound/sound_font_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The loader reads a SoundFont's headers a field at a time: a buffer this
// large takes them a few thousand at once. A longer read (the samples)
// goes straight into the loader's memory.
constexpr int64_t kBufferBytes = 64 * 1024;

}  // namespace

std::unique_ptr<SoundFontFile> SoundFontFile::Open(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<SoundFontFile>(new SoundFontFile(fd, status.st_size));
}

SoundFontFile::~SoundFontFile() { close(fd_); }

bool SoundFontFile::ReadAt(char* into, int64_t count, int64_t offset) const {
  while (count > 0) {
    const ssize_t got = pread(fd_, into, static_cast<size_t>(count), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // an error, or the file shrank under us
    into += got;
    offset += got;
    count -= got;
  }
  return true;
}

bool SoundFontFile::Read(void* into, int64_t count) {
  if (count < 0 || count > size_ - at_) return false;
  char* to = static_cast<char*>(into);
  const int64_t buffered = static_cast<int64_t>(buffer_.size());
  if (at_ < bufferAt_ || at_ + count > bufferAt_ + buffered) {
    if (count > kBufferBytes) {
      if (!ReadAt(to, count, at_)) return false;
      at_ += count;
      return true;
    }
    const int64_t fill = std::min(kBufferBytes, size_ - at_);
    buffer_.resize(static_cast<size_t>(fill));
    bufferAt_ = at_;
    if (!ReadAt(buffer_.data(), fill, at_)) {
      buffer_.clear();
      return false;
    }
  }
  std::memcpy(to, buffer_.data() + (at_ - bufferAt_), static_cast<size_t>(count));
  at_ += count;
  return true;
}

bool SoundFontFile::Seek(int64_t offset, int origin) {
  int64_t from = 0;
  if (origin == SEEK_CUR) {
    from = at_;
  } else if (origin == SEEK_END) {
    from = size_;
  } else if (origin != SEEK_SET) {
    return false;
  }
  if (offset < -from || offset > size_ - from) return false;
  at_ = from + offset;
  return true;
}
