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

// More folders than this and the cache starts afresh.
constexpr size_t kMaxCachedFolders = 4096;

constexpr int64_t kSecond = 1'000'000'000;

int64_t Nanoseconds(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * kSecond + t.tv_nsec; }

int64_t CoarseNow() {
  timespec now;
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return Nanoseconds(now);
}

int64_t CoarseTick() {
  timespec tick;
  return clock_getres(CLOCK_REALTIME_COARSE, &tick) == 0 ? std::max<int64_t>(Nanoseconds(tick), 1) : kSecond / 100;
}

struct FolderStamp {
  dev_t device = 0;
  ino_t inode = 0;
  int64_t modified = 0;
  int64_t changed = 0;
  bool operator==(const FolderStamp&) const = default;
};

bool ReadStamp(const std::string& folder, FolderStamp& stamp) {
  struct stat st;
  if (FolderTimesSeam->statFolder(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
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

// The coarsest power of ten, up to a second, that a time stamp is a whole
// multiple of: a file system stamps no finer than the times it gives. Whole
// seconds are taken as two, as some file systems count them.
int64_t StampUnit(int64_t stamp) {
  if (stamp % kSecond == 0) return 2 * kSecond;
  int64_t unit = 1;
  while (stamp % (unit * 10) == 0) unit *= 10;
  return unit;
}

// The one trust rule. `before` is the coarse clock read before the stamp and
// the listing were: a change after it is stamped from that clock at or after
// `before`, cut to the file system's unit. Stamps older than `before` by a
// tick of the clock and by their unit cannot come back, so a later change
// shows in the stamp. A stamp ahead of our clock (another machine's, or a
// clock stepped back) is never trusted.
bool IsTrusted(const FolderStamp& stamp, int64_t before) {
  const int64_t margin = std::max({FolderTimesSeam->coarseTick(), StampUnit(stamp.modified), StampUnit(stamp.changed)});
  return before - std::max(stamp.modified, stamp.changed) >= margin;
}

}  // namespace

constinit Seam<FolderTimes> FolderTimesSeam{{
    .coarseNow = CoarseNow,
    .coarseTick = CoarseTick,
    .statFolder = stat,
}};

const FolderEntry* FolderListing::FindDiskName(std::string_view diskName) const {
  auto it = byDiskName.find(diskName);
  return it == byDiskName.end() ? nullptr : &entries[it->second];
}

const FolderEntry* FolderListing::FindKey(std::string_view key) const {
  auto it = byKey.find(key);
  return it == byKey.end() ? nullptr : &entries[it->second];
}

FolderListingPtr GetFolderListing(const std::string& folder) {
  const int64_t before = FolderTimesSeam->coarseNow();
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
  const bool trusted = IsTrusted(stamp, before);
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
