// CopyFileA: the copy is written beside the target under a name of its
// own, written out to the disk and renamed over the target in one step, so
// a copy that fails part way leaves the target as it was.
#include "platform/files/files.h"

#include "platform/files/file_open.h"
#include "platform/files/folder_cache.h"
#include "platform/files/path_resolver.h"
#include "platform/kernel/kernel.h"

#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdio>

namespace {

// Creates a new file in the disk folder for the copy; -1 when none can be.
int CreateCopyFile(const std::string& folder, std::string* name) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char leaf[48];
    std::snprintf(leaf, sizeof leaf, ".copy-%d-%u.tmp", static_cast<int>(getpid()), counter.fetch_add(1));
    *name = JoinDiskPath(folder, leaf);
    const int fd = CreateExclusiveDiskFile(*name, GENERIC_WRITE);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteWhole(int fd, const char* bytes, DWORD size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<DWORD>(n);
  }
  return true;
}

// Copies the open source into the new file and writes it out to the disk.
bool CopyInto(HANDLE source, int fd) {
  static constexpr DWORD kChunk = 1 << 20;
  std::string chunk(kChunk, '\0');
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(source, chunk.data(), kChunk, &got)) return false;
    if (got == 0) break;
    if (!WriteWhole(fd, chunk.data(), got)) return false;
  }
  return fsync(fd) == 0;
}

}  // namespace

BOOL CopyFileA(const char* from, const char* to, BOOL failIfExists) {
  ResolvedPath target;
  if (!ResolvePath(to, target, Freshness::CheckEveryFolder) || target.leaf.empty() || target.trailingSeparator) {
    return FALSE;
  }
  if (target.exists) {
    struct stat st;
    if (failIfExists || lstat(target.disk.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)) {
      return FALSE;
    }
  }
  const HANDLE source = CreateFileA(from, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (source == INVALID_HANDLE_VALUE) return FALSE;
  std::string copy;
  const int fd = CreateCopyFile(target.folder, &copy);
  bool copied = fd >= 0 && CopyInto(source, fd);
  if (fd >= 0 && close(fd) != 0 && errno != EINTR) copied = false;
  CloseHandle(source);
  if (copied) copied = rename(copy.c_str(), target.disk.c_str()) == 0;
  if (fd >= 0 && !copied) unlink(copy.c_str());
  ForgetFolderListing(target.folder);
  return copied ? TRUE : FALSE;
}
