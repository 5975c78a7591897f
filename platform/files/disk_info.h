// What the find and attribute functions report about a file or folder on
// disk: attributes, size and file times (100 ns units since 1601 UTC).
#pragma once

#include "platform/win_types.h"

#include <cstdint>
#include <string>

struct DiskInfo {
  DWORD attributes = 0;
  uint64_t size = 0;
  FILETIME creation{};  // birth time where the file system keeps one, else last write
  FILETIME lastAccess{};
  FILETIME lastWrite{};
};

// Follows symbolic links; false when nothing is there.
bool ReadDiskInfo(const std::string& diskPath, DiskInfo& info);

// Seconds and nanoseconds since 1970 as a file time; times before 1601 give 0.
FILETIME UnixTimeToFileTime(int64_t seconds, uint32_t nanoseconds);
