// What a file layer answers about the disk rather than one file: the flush
// of a folder's entries and the disk's free space.
#include "platform/files/files.h"
#include "platform/files/path_resolver.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

BOOL FlushFolderOfFile(const char* name) {
  ResolvedPath path;
  if (!ResolvePath(name, path, Freshness::CheckEveryFolder) || path.leaf.empty()) return FALSE;
  const std::string folder = path.folder.empty() ? "/" : path.folder;
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FALSE;
  // Syncing the folder's descriptor writes out its entries, such as a newly created or renamed
  // name; syncing the file alone needn't do that.
  const bool flushed = fsync(fd) == 0;
  close(fd);
  return flushed ? TRUE : FALSE;
}

BOOL GetDiskFreeSpaceExA(const char* folder, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total,
                         ULARGE_INTEGER* totalFree) {
  const std::string name = folder && *folder ? std::string(folder) : CurrentFolderName();
  ResolvedPath path;
  if (!ResolvePath(name.c_str(), path, Freshness::CheckEveryFolder) || !path.exists) return FALSE;
  struct statvfs info;
  if (statvfs(path.disk.c_str(), &info) != 0) return FALSE;
  // The block counts are in f_frsize units, and f_bsize stands in when that is 0. With a unit of
  // 4096, 1000 blocks make 4096000 bytes.
  const uint64_t unit = info.f_frsize ? info.f_frsize : info.f_bsize;
  // f_bavail leaves out blocks reserved for privileged users, which f_bfree includes, so this can
  // be less than totalFree.
  if (freeToCaller) freeToCaller->QuadPart = uint64_t{info.f_bavail} * unit;
  if (total) total->QuadPart = uint64_t{info.f_blocks} * unit;
  if (totalFree) totalFree->QuadPart = uint64_t{info.f_bfree} * unit;
  return TRUE;
}
