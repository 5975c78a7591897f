// Cached listings of folders on disk, shared by every thread.
//
// A listing is read once and reused while the folder's identity and change
// times (stat) are unchanged. A listing is trusted only when any change after
// its read must carry other times than the ones it was read with; else it is
// read again on its next use. Changes made through this layer forget the
// listings they touch; FlushPathCache forgets all.
#pragma once

#include "platform/seam.h"

#include <sys/stat.h>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct FolderEntry {
  std::string diskName;  // bytes as stored on disk
  std::string sjisName;  // the name the engine sees: UTF-8 converted, else the raw bytes
  std::string key;       // sjisName with letters folded to upper case
};

struct FolderListing {
  // Sorted by key, then by sjisName and diskName: the fixed listing order.
  std::vector<FolderEntry> entries;

  const FolderEntry* FindDiskName(std::string_view diskName) const;
  // The first entry in listing order whose folded name is the key.
  const FolderEntry* FindKey(std::string_view key) const;

  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Index = std::unordered_map<std::string, uint32_t, Hash, std::equal_to<>>;
  Index byDiskName;
  Index byKey;
};

using FolderListingPtr = std::shared_ptr<const FolderListing>;

// The clock and the folder stamps the trust rule reads; tests give stamps and
// times of their own to put a change in the same tick as a listing's read.
struct FolderTimes {
  int64_t (*coarseNow)();   // the real-time clock file systems stamp from, in ns
  int64_t (*coarseTick)();  // its resolution, in ns
  int (*statFolder)(const char* path, struct stat* st);
};
extern constinit Seam<FolderTimes> FolderTimesSeam;

// The listing of a folder given by its disk path; null when it cannot be read.
FolderListingPtr GetFolderListing(const std::string& diskFolder);
// The cached listing of a folder without checking the disk; null when none
// is cached or the cached one is not trusted.
FolderListingPtr PeekFolderListing(const std::string& diskFolder);
// Forgets one folder's listing (after this layer changed its contents).
void ForgetFolderListing(const std::string& diskFolder);
// Forgets a folder's listing and those of every folder below it (after the
// folder was moved or removed).
void ForgetFolderTree(const std::string& diskFolder);
