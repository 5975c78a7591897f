// Plain files and folders: CreateFileA and the calls on an open file, and the
// folder operations. Names go through the path resolver; new names are UTF-8.
#include "platform/files/files.h"

#include "platform/files/disk_info.h"
#include "platform/files/file_open.h"
#include "platform/files/path_resolver.h"
#include "platform/files/write_back.h"
#include "platform/kernel/kernel_object.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <optional>

namespace {

struct OpenFile : KernelObject {
  OpenFile(int descriptor, DWORD rights) : KernelObject(Kind::File), fd(descriptor), access(rights) {}
  ~OpenFile() override { Close(); }
  // A close that fails still lets go of the descriptor (it is not retried).
  bool Close() override {
    if (fd < 0) return true;
    const int result = close(fd);
    fd = -1;
    return result == 0 || errno == EINTR;
  }
  int fd;
  const DWORD access;
  // Where the ranges StartFileWriteBack started so far end.
  int64_t writeBackEnd = 0;
};

OpenFile* AsFile(HANDLE handle) { return HandleAs<OpenFile>(handle, KernelObject::Kind::File); }

int AccessFlags(DWORD access) {
  const bool read = access & GENERIC_READ;
  const bool write = access & GENERIC_WRITE;
  if (read && write) return O_RDWR;
  return write ? O_WRONLY : O_RDONLY;
}

bool IsReadOnly(const struct stat& st) { return !S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR); }

// Opens an existing file; refuses folders and anything that is not a regular
// file (O_NONBLOCK keeps a pipe from blocking; it changes nothing for files),
// and writing to a read-only file. -1 with errno on failure.
int OpenExisting(const std::string& disk, DWORD access, bool truncate) {
  const bool writing = access & GENERIC_WRITE;
  int fd = open(disk.c_str(), AccessFlags(access) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (writing && IsReadOnly(st)) ||
      (truncate && ftruncate(fd, 0) != 0)) {
    close(fd);
    errno = EACCES;
    return -1;
  }
  return fd;
}

// The result of a call on a resolved path, or nothing when the call found the
// path missing (the cache was stale).
template <typename Result>
std::optional<Result> Checked(bool ok, Result success, Result failure) {
  if (ok) return success;
  if (IsMissingError(errno)) return std::nullopt;
  return failure;
}

template <typename Step>
bool TransferAll(Step step, DWORD size, DWORD* done) {
  DWORD total = 0;
  bool ok = true;
  while (total < size) {
    ssize_t n = step(total, size - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    total += static_cast<DWORD>(n);
  }
  if (done) *done = total;
  return ok;
}

// Whether the entry may be removed or replaced: not a folder, not a
// read-only file (a link counts as itself, whatever it leads to).
bool MayRemove(const struct stat& entry) { return !S_ISDIR(entry.st_mode) && !IsReadOnly(entry); }

// Removes the entry at a disk path: a file, or a link whatever it leads to
// (the link itself, never what it names). False with errno when it cannot:
// EACCES, with nothing removed, for an entry that may not be removed.
bool RemoveFileEntry(const std::string& disk) {
  struct stat st;
  if (lstat(disk.c_str(), &st) != 0) return false;
  if (!MayRemove(st)) {
    errno = EACCES;
    return false;
  }
  return unlink(disk.c_str()) == 0;
}

// Removes what stands at a disk path so that a new file can take the name.
// False, with nothing removed, for a folder and a read-only file, which a
// write of the name is refused on. True when nothing is there.
bool RemoveForFreshFile(const std::string& disk) { return RemoveFileEntry(disk) || errno == ENOENT; }

}  // namespace

int CreateExclusiveDiskFile(const std::string& disk, DWORD access) {
  return open(disk.c_str(), AccessFlags(access) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
}

int OpenFileDescriptor(const char* name, DWORD access, DWORD creation, OpenFailure& failure) {
  failure = OpenFailure::Other;
  if (creation < CREATE_NEW || creation > TRUNCATE_EXISTING) return -1;
  if (creation == TRUNCATE_EXISTING && !(access & GENERIC_WRITE)) return -1;
  return WithResolvedPath(name, -1, [&](const ResolvedPath& path) -> std::optional<int> {
    failure = OpenFailure::Other;
    if (path.trailingSeparator || path.leaf.empty()) return -1;
    int fd = -1;
    if (path.exists) {
      if (creation == CREATE_NEW) {
        failure = OpenFailure::Exists;
        return -1;
      }
      fd = OpenExisting(path.disk, access, creation == CREATE_ALWAYS || creation == TRUNCATE_EXISTING);
    } else {
      if (creation == OPEN_EXISTING || creation == TRUNCATE_EXISTING) return -1;
      fd = CreateExclusiveDiskFile(path.disk, access);
      if (fd < 0 && errno == EEXIST) failure = OpenFailure::Exists;
      if (fd >= 0) ForgetFolderListing(path.folder);
    }
    if (fd >= 0) failure = OpenFailure::None;
    return Checked(fd >= 0, fd, -1);
  });
}

HANDLE CreateFileA(const char* name, DWORD access, DWORD share, DWORD creation) {
  OpenFailure failure;
  int fd = OpenFileDescriptor(name, access, creation, failure);
  if (fd < 0) return INVALID_HANDLE_VALUE;
  return new OpenFile(fd, access);
}

HANDLE CreateFreshFileA(const char* name) {
  // Each round removes one thing that stood under the name, or finds that
  // something came there meanwhile; a few rounds settle any name.
  constexpr int kRounds = 8;
  for (int round = 0; round < kRounds; ++round) {
    ResolvedPath path;
    if (!ResolvePath(name, path) || path.trailingSeparator || path.leaf.empty()) return INVALID_HANDLE_VALUE;
    if (!RemoveForFreshFile(path.disk)) return INVALID_HANDLE_VALUE;
    const int fd = CreateExclusiveDiskFile(path.disk, GENERIC_WRITE);
    const int error = errno;
    ForgetFolderListing(path.folder);
    if (fd >= 0) return new OpenFile(fd, GENERIC_WRITE);
    if (error != EEXIST) return INVALID_HANDLE_VALUE;
  }
  return INVALID_HANDLE_VALUE;
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD size, DWORD* bytesRead) {
  if (bytesRead) *bytesRead = 0;
  OpenFile* file = AsFile(handle);
  if (!file || !(file->access & GENERIC_READ) || (!buffer && size > 0)) return FALSE;
  char* bytes = static_cast<char*>(buffer);
  return TransferAll([&](DWORD at, DWORD n) { return read(file->fd, bytes + at, n); }, size, bytesRead);
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD size, DWORD* bytesWritten) {
  if (bytesWritten) *bytesWritten = 0;
  OpenFile* file = AsFile(handle);
  if (!file || !(file->access & GENERIC_WRITE) || (!buffer && size > 0)) return FALSE;
  const char* bytes = static_cast<const char*>(buffer);
  return TransferAll([&](DWORD at, DWORD n) { return write(file->fd, bytes + at, n); }, size, bytesWritten);
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distanceHigh, DWORD method) {
  OpenFile* file = AsFile(handle);
  if (!file) return INVALID_SET_FILE_POINTER;
  // With a high part the distance is one signed 64-bit value; without, the
  // low part alone, signed.
  const int64_t offset =
      distanceHigh ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                          static_cast<uint32_t>(distance))
                   : static_cast<int64_t>(distance);
  int64_t base = 0;
  if (method == FILE_CURRENT) {
    base = lseek(file->fd, 0, SEEK_CUR);
  } else if (method == FILE_END) {
    struct stat st;
    base = fstat(file->fd, &st) == 0 ? st.st_size : -1;
  } else if (method != FILE_BEGIN) {
    return INVALID_SET_FILE_POINTER;
  }
  int64_t target = 0;
  if (base < 0 || __builtin_add_overflow(base, offset, &target) || target < 0) return INVALID_SET_FILE_POINTER;
  // Without a high part the new position has to fit in 32 bits.
  if (!distanceHigh && target > 0xFFFFFFFFll) return INVALID_SET_FILE_POINTER;
  if (lseek(file->fd, target, SEEK_SET) < 0) return INVALID_SET_FILE_POINTER;
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint32_t>(static_cast<uint64_t>(target) >> 32));
  return static_cast<DWORD>(static_cast<uint64_t>(target) & 0xFFFFFFFFu);
}

DWORD GetFileSize(HANDLE handle, DWORD* sizeHigh) {
  OpenFile* file = AsFile(handle);
  struct stat st;
  if (!file || fstat(file->fd, &st) != 0) return INVALID_FILE_SIZE;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
  return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL FlushFileBuffers(HANDLE handle) {
  OpenFile* file = AsFile(handle);
  return file && fsync(file->fd) == 0 ? TRUE : FALSE;
}

BOOL StartFileWriteBack(HANDLE handle) {
  OpenFile* file = AsFile(handle);
  struct stat st;
  if (!file || fstat(file->fd, &st) != 0) return FALSE;
  const WriteBackPlan plan = PlanWriteBack(file->writeBackEnd, st.st_size);
  if (plan.startEnd <= plan.startBegin) return TRUE;
  // A length of 0 would mean "to the end of the file": nothing to wait for
  // while the disk is no further behind than the slack.
  if (plan.waitEnd > 0 && sync_file_range(file->fd, 0, plan.waitEnd, SYNC_FILE_RANGE_WAIT_BEFORE) != 0) return FALSE;
  if (sync_file_range(file->fd, plan.startBegin, plan.startEnd - plan.startBegin, SYNC_FILE_RANGE_WRITE) != 0) {
    return FALSE;
  }
  file->writeBackEnd = plan.startEnd;
  return TRUE;
}

BOOL DeleteFileA(const char* name) {
  return WithResolvedPath(name, FALSE, [](const ResolvedPath& path) -> std::optional<BOOL> {
    if (!path.exists || path.leaf.empty() || path.trailingSeparator) return FALSE;
    if (!RemoveFileEntry(path.disk)) return Checked(false, TRUE, FALSE);
    ForgetFolderListing(path.folder);
    return TRUE;
  });
}

BOOL CreateDirectoryA(const char* name) {
  return WithResolvedPath(name, FALSE, [](const ResolvedPath& path) -> std::optional<BOOL> {
    if (path.exists || path.leaf.empty()) return FALSE;
    if (mkdir(path.disk.c_str(), 0777) != 0) return Checked(false, TRUE, FALSE);
    ForgetFolderListing(path.folder);
    return TRUE;
  });
}

BOOL RemoveDirectoryA(const char* name) {
  return WithResolvedPath(name, FALSE, [](const ResolvedPath& path) -> std::optional<BOOL> {
    if (!path.exists || path.leaf.empty()) return FALSE;
    if (rmdir(path.disk.c_str()) != 0) return Checked(false, TRUE, FALSE);
    ForgetFolderTree(path.disk);
    ForgetFolderListing(path.folder);
    return TRUE;
  });
}

BOOL MoveFileReplaceA(const char* from, const char* to) {
  ResolvedPath target;
  if (!ResolvePath(to, target, Freshness::CheckEveryFolder) || target.leaf.empty()) return FALSE;
  return WithResolvedPath(from, FALSE, [&](const ResolvedPath& source) -> std::optional<BOOL> {
    if (!source.exists || source.leaf.empty()) return FALSE;
    std::string destination = target.disk;
    if (target.exists && target.disk == source.disk) {
      // The same entry under another letter case: take the new spelling.
      destination = JoinDiskPath(target.folder, NewDiskName(target.sjisLeaf));
      if (destination == source.disk) return TRUE;
    } else if (target.exists) {
      struct stat st;
      if (lstat(target.disk.c_str(), &st) == 0 && !MayRemove(st)) return FALSE;
    }
    if (rename(source.disk.c_str(), destination.c_str()) != 0) return Checked(false, TRUE, FALSE);
    ForgetFolderTree(source.disk);
    ForgetFolderListing(source.folder);
    ForgetFolderListing(target.folder);
    return TRUE;
  });
}

DWORD GetFileAttributesA(const char* name) {
  return WithResolvedPath(name, INVALID_FILE_ATTRIBUTES, [](const ResolvedPath& path) -> std::optional<DWORD> {
    if (!path.exists) return INVALID_FILE_ATTRIBUTES;
    DiskInfo info;
    const bool ok = ReadDiskInfo(path.disk, info);
    return Checked(ok, info.attributes, INVALID_FILE_ATTRIBUTES);
  });
}
