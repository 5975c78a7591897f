#include "platform/files/folder_cache.h"

#include "platform/files/files.h"
#include "platform/files/path_text.h"
#include "platform/sjis.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <algorithm>
#include <mutex>

namespace {

// A listing younger than this after the folder's last change is read again
// on its next use: file systems stamp times from a coarse clock.
constexpr int64_t kRacyNanoseconds = 50'000'000;
// More folders than this and the cache starts afresh.
constexpr size_t kMaxCachedFolders = 4096;

int64_t Nanoseconds(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

struct FolderStamp {
  dev_t device = 0;
  ino_t inode = 0;
  int64_t modified = 0;
  int64_t changed = 0;
  bool operator==(const FolderStamp&) const = default;
};

bool ReadStamp(const std::string& folder, FolderStamp& stamp) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  stamp = {st.st_dev, st.st_ino, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
  return true;
}

struct CachedFolder {
  FolderStamp stamp;
  bool trusted = false;  // false: read again on the next use
  FolderListingPtr listing;
};

struct Cache {
  std::mutex mutex;
  std::unordered_map<std::string, CachedFolder, FolderListing::Hash, std::equal_to<>> folders;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

std::string SjisFormOfDiskName(const std::string& diskName) {
  if (IsAscii(diskName)) return diskName;
  std::string sjis;
  if (TryUtf8ToSjis(diskName, sjis) && !sjis.empty()) return sjis;
  return diskName;
}

std::shared_ptr<FolderListing> ReadListing(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return nullptr;
  auto listing = std::make_shared<FolderListing>();
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry e;
    e.sjisName = SjisFormOfDiskName(name);
    e.key = FoldSjisCase(e.sjisName);
    e.diskName = std::move(name);
    listing->entries.push_back(std::move(e));
  }
  closedir(dir);
  std::sort(listing->entries.begin(), listing->entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
    if (a.key != b.key) return a.key < b.key;
    if (a.sjisName != b.sjisName) return a.sjisName < b.sjisName;
    return a.diskName < b.diskName;
  });
  listing->byDiskName.reserve(listing->entries.size());
  listing->byKey.reserve(listing->entries.size());
  for (uint32_t i = 0; i < listing->entries.size(); ++i) {
    listing->byDiskName.emplace(listing->entries[i].diskName, i);
    listing->byKey.emplace(listing->entries[i].key, i);  // keeps the first in order
  }
  return listing;
}

bool IsRecent(const FolderStamp& stamp) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now) - std::max(stamp.modified, stamp.changed) < kRacyNanoseconds;
}

}  // namespace

const FolderEntry* FolderListing::FindDiskName(std::string_view diskName) const {
  auto it = byDiskName.find(diskName);
  return it == byDiskName.end() ? nullptr : &entries[it->second];
}

const FolderEntry* FolderListing::FindKey(std::string_view key) const {
  auto it = byKey.find(key);
  return it == byKey.end() ? nullptr : &entries[it->second];
}

FolderListingPtr GetFolderListing(const std::string& folder) {
  FolderStamp stamp;
  if (!ReadStamp(folder, stamp)) return nullptr;
  Cache& cache = TheCache();
  {
    std::lock_guard lock(cache.mutex);
    auto it = cache.folders.find(folder);
    if (it != cache.folders.end() && it->second.trusted && it->second.stamp == stamp) {
      return it->second.listing;
    }
  }
  // Read outside the lock; a change after the stamp was taken shows as a
  // newer stamp on the next use.
  FolderListingPtr listing = ReadListing(folder);
  if (!listing) return nullptr;
  const bool trusted = !IsRecent(stamp);
  std::lock_guard lock(cache.mutex);
  if (cache.folders.size() >= kMaxCachedFolders) cache.folders.clear();
  cache.folders[folder] = CachedFolder{stamp, trusted, listing};
  return listing;
}

FolderListingPtr PeekFolderListing(const std::string& folder) {
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  auto it = cache.folders.find(folder);
  return it != cache.folders.end() && it->second.trusted ? it->second.listing : nullptr;
}

void ForgetFolderListing(const std::string& folder) {
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  cache.folders.erase(folder);
}

void ForgetFolderTree(const std::string& folder) {
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  std::string prefix = folder == "/" ? folder : folder + "/";
  std::erase_if(cache.folders,
                [&](const auto& item) { return item.first == folder || item.first.starts_with(prefix); });
}

void FlushPathCache() {
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  cache.folders.clear();
}
