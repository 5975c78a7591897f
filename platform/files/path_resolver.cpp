#include "platform/files/path_resolver.h"

#include "platform/files/files.h"
#include "platform/files/path_text.h"
#include "platform/sjis.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// The current folder: its disk path, that path's components, and the same
// components as the engine sees them. Replaced whole, never changed in place.
struct FolderValue {
  std::string disk;
  std::vector<std::string> diskComponents;
  std::vector<std::string> sjisComponents;
  std::string reported;
};

std::vector<std::string> SplitDiskPath(std::string_view disk) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= disk.size()) {
    size_t end = disk.find('/', start);
    if (end == std::string_view::npos) end = disk.size();
    if (end > start) parts.emplace_back(disk.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string SjisFormOfComponent(const std::string& diskName) {
  std::string sjis;
  if (!IsAscii(diskName) && TryUtf8ToSjis(diskName, sjis) && !sjis.empty()) return sjis;
  return diskName;
}

std::shared_ptr<const FolderValue> MakeFolderValue(const std::string& disk) {
  auto value = std::make_shared<FolderValue>();
  value->diskComponents = SplitDiskPath(disk);
  value->disk.assign(1, '/');
  value->reported.assign(1, '/');
  for (size_t i = 0; i < value->diskComponents.size(); ++i) {
    const std::string& part = value->diskComponents[i];
    value->sjisComponents.push_back(SjisFormOfComponent(part));
    if (i > 0) {
      value->disk += '/';
      value->reported += '/';
    }
    value->disk += part;
    value->reported += value->sjisComponents.back();
  }
  return value;
}

std::string RealWorkingFolder() {
  std::vector<char> buffer(4096);
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

struct CurrentFolder {
  std::mutex mutex;
  std::shared_ptr<const FolderValue> value = MakeFolderValue(RealWorkingFolder());
};

CurrentFolder& TheCurrentFolder() {
  static CurrentFolder folder;
  return folder;
}

std::shared_ptr<const FolderValue> CurrentFolderValue() {
  CurrentFolder& current = TheCurrentFolder();
  std::lock_guard lock(current.mutex);
  return current.value;
}

// A component of the normalised path: either a disk name already known
// (from the current folder) or a Shift-JIS name still to be looked up.
struct Component {
  std::string_view text;
  bool onDisk;
};

bool IsFolder(const std::string& disk) {
  struct stat st;
  return stat(disk.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Looks a name up where the folder cannot be listed (no read permission):
// only exact names, raw bytes first.
bool FindUnlisted(const std::string& folder, std::string_view sjis, std::string& diskName) {
  struct stat st;
  std::string raw(sjis);
  if (lstat(JoinDiskPath(folder, raw).c_str(), &st) == 0) {
    diskName = raw;
    return true;
  }
  std::string utf8;
  if (!IsAscii(sjis) && TrySjisToUtf8(sjis, utf8) && lstat(JoinDiskPath(folder, utf8).c_str(), &st) == 0) {
    diskName = utf8;
    return true;
  }
  return false;
}

thread_local FolderWalkMemo* activeWalkMemo = nullptr;

// Appends a component to a memo key: where it came from, its text, an end
// mark (no Shift-JIS or disk name holds a zero byte).
void AppendKeyPart(std::string& key, const Component& c) {
  key += c.onDisk ? 'd' : 'w';
  key += c.text;
  key += '\0';
}

}  // namespace

struct FolderWalkMemo::Remembered {
  // Disk paths of leading folders by their key (AppendKeyPart).
  std::unordered_map<std::string, std::string, FolderListing::Hash, std::equal_to<>> folders;
  // Listings by disk path, as the folder cache gave them.
  std::unordered_map<std::string, FolderListingPtr, FolderListing::Hash, std::equal_to<>> listings;
};

FolderWalkMemo::FolderWalkMemo() : outer_(activeWalkMemo), remembered_(std::make_unique<Remembered>()) {
  activeWalkMemo = this;
}

FolderWalkMemo::~FolderWalkMemo() { activeWalkMemo = outer_; }

FolderWalkMemo* FolderWalkMemo::Active() { return activeWalkMemo; }

namespace {

// The folder cache's listing of a folder, read once a walk memo.
FolderListingPtr KeptFolderListing(FolderWalkMemo::Remembered& kept, const std::string& disk) {
  const auto it = kept.listings.find(disk);
  if (it != kept.listings.end()) return it->second;
  FolderListingPtr listing = GetFolderListing(disk);
  if (listing) kept.listings.emplace(disk, listing);
  return listing;
}

}  // namespace

std::string NewDiskName(std::string_view sjis) {
  std::string utf8;
  if (!IsAscii(sjis) && TrySjisToUtf8(sjis, utf8)) return utf8;
  return std::string(sjis);
}

std::string JoinDiskPath(const std::string& folder, std::string_view name) {
  std::string out;
  out.reserve(folder.size() + 1 + name.size());
  out = folder;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string DiskPathToSjis(std::string_view diskPath) {
  std::string out;
  for (const std::string& part : SplitDiskPath(diskPath)) {
    out += '/';
    out += SjisFormOfComponent(part);
  }
  return out.empty() ? "/" : out;
}

DWORD CopyReportedString(const std::string& text, DWORD size, char* buffer) {
  if (text.size() >= 0xFFFFFFFFu) return 0;
  const DWORD length = static_cast<DWORD>(text.size());
  if (!buffer || size <= length) return length + 1;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return length;
}

const FolderEntry* FindComponent(const FolderListing& listing, std::string_view sjis) {
  if (const FolderEntry* e = listing.FindDiskName(sjis)) return e;
  if (!IsAscii(sjis)) {
    std::string utf8;
    if (TrySjisToUtf8(sjis, utf8)) {
      if (const FolderEntry* e = listing.FindDiskName(utf8)) return e;
    }
  }
  return listing.FindKey(FoldSjisCase(sjis));
}

bool IsMissingError(int error) { return error == ENOENT || error == ENOTDIR; }

namespace {

// The components of a normalised name: a relative name after the current
// folder's; an absolute name inside the current folder with its leading
// components the folder's known disk names.
std::vector<Component> NormalisedComponents(const SplitPath& split, const FolderValue& current) {
  std::vector<Component> components;
  if (!split.absolute) {
    for (const std::string& part : current.diskComponents) components.push_back({part, true});
  }
  for (std::string_view part : split.components) {
    part = StripTrailingDotsAndSpaces(part);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!components.empty()) components.pop_back();
      continue;
    }
    components.push_back({part, false});
  }
  if (split.absolute && components.size() >= current.sjisComponents.size()) {
    bool inside = true;
    for (size_t i = 0; inside && i < current.sjisComponents.size(); ++i) {
      inside = components[i].text == current.sjisComponents[i];
    }
    if (inside) {
      for (size_t i = 0; i < current.diskComponents.size(); ++i) {
        components[i] = {current.diskComponents[i], true};
      }
    }
  }
  return components;
}

enum class Lookup { kFound, kMissing, kNotAFolder };

// The listings one walk reads, and which of them it takes without checking
// the disk: with TrustExactHits an exact name in a trusted cached listing;
// within a walk memo (for a walk that fails on missing folders) every
// listing and leading folder the memo holds. A walk that took anything
// unchecked is unchecked.
class FolderReader {
public:
  FolderReader(Freshness freshness, MissingFolders missing, const std::vector<Component>& components)
      : freshness_(freshness) {
    FolderWalkMemo* memo = FolderWalkMemo::Active();
    if (!memo || freshness != Freshness::TrustExactHits || missing != MissingFolders::Fail) return;
    kept_ = &memo->remembered();
    unchecked_ = true;  // what it holds may have changed since
    for (const Component& c : components) {
      AppendKeyPart(key_, c);
      keyEnds_.push_back(key_.size());
    }
  }

  bool Unchecked() const { return unchecked_; }

  // The first component to look up: past the deepest leading folder the
  // memo holds, whose disk path goes into disk.
  size_t Start(std::string& disk) const {
    if (!kept_) return 0;
    for (size_t folders = keyEnds_.empty() ? 0 : keyEnds_.size() - 1; folders > 0; --folders) {
      const auto found = kept_->folders.find(Key(folders - 1));
      if (found != kept_->folders.end()) {
        disk = found->second;
        return folders;
      }
    }
    return 0;
  }

  // The disk name of the component in the folder.
  Lookup Find(const std::string& folder, std::string_view sjis, std::string& diskName) {
    if (freshness_ == Freshness::TrustExactHits) {
      const FolderListingPtr cached = PeekFolderListing(folder);
      if (cached && cached->FindDiskName(sjis)) {
        diskName = sjis;
        unchecked_ = true;
        return Lookup::kFound;
      }
    }
    if (const FolderListingPtr listing = kept_ ? KeptFolderListing(*kept_, folder) : GetFolderListing(folder)) {
      const FolderEntry* entry = FindComponent(*listing, sjis);
      if (!entry) return Lookup::kMissing;
      diskName = entry->diskName;
      return Lookup::kFound;
    }
    if (!IsFolder(folder)) return Lookup::kNotAFolder;
    return FindUnlisted(folder, sjis, diskName) ? Lookup::kFound : Lookup::kMissing;
  }

  // Components [0, i] lead to the folder at disk.
  void Remember(size_t i, const std::string& disk) {
    if (kept_) kept_->folders.emplace(Key(i), disk);
  }

private:
  std::string_view Key(size_t i) const { return std::string_view(key_).substr(0, keyEnds_[i]); }

  Freshness freshness_;
  FolderWalkMemo::Remembered* kept_ = nullptr;
  bool unchecked_ = false;
  std::string key_;
  std::vector<size_t> keyEnds_;  // the key of components [0, i] is key_[0, keyEnds_[i])
};

// The walk along the path from the root, each component looked up in its
// folder. False when a folder on the way does not exist (unless missing
// folders are named), or is gone where it was taken unchecked.
bool WalkPath(const std::vector<Component>& components, FolderReader& reader, MissingFolders missing,
              ResolvedPath& out) {
  out = ResolvedPath{};
  std::string disk = "/";
  bool beyondDisk = false;  // a folder on the way does not exist: the rest are new names
  for (size_t i = reader.Start(disk); i < components.size(); ++i) {
    const Component& c = components[i];
    const bool last = i + 1 == components.size();
    std::string diskName;
    bool found = false;
    if (c.onDisk) {
      diskName = c.text;
      found = true;
    } else if (!beyondDisk) {
      switch (reader.Find(disk, c.text, diskName)) {
        case Lookup::kFound: found = true; break;
        case Lookup::kMissing: break;
        case Lookup::kNotAFolder:
          if (missing == MissingFolders::Fail || reader.Unchecked()) return false;
          break;  // a file on the way: what follows is named as if it were to be made
      }
    }
    if (!found) {
      if (!last && missing == MissingFolders::Fail) return false;
      beyondDisk = true;
      diskName = NewDiskName(c.text);
    }
    if (last) {
      out.folder = disk;
      out.leaf = diskName;
      out.sjisLeaf = c.onDisk ? SjisFormOfComponent(diskName) : std::string(c.text);
      out.exists = found;
    }
    disk = JoinDiskPath(disk, diskName);
    if (!last && !beyondDisk) reader.Remember(i, disk);
  }
  if (components.empty()) out.exists = true;
  out.disk = std::move(disk);
  out.unchecked = reader.Unchecked();
  return true;
}

}  // namespace

bool ResolvePath(const char* name, ResolvedPath& out, Freshness freshness, MissingFolders missing) {
  out = ResolvedPath{};
  // No limit on the whole length: where a game lies is the user's choice,
  // and the disk refuses what it cannot hold.
  if (!name || name[0] == '\0') return false;
  const SplitPath split = SplitWindowsPath(std::string_view(name));
  const std::shared_ptr<const FolderValue> current = CurrentFolderValue();  // the components point into it
  const std::vector<Component> components = NormalisedComponents(split, *current);
  FolderReader reader(freshness, missing, components);
  bool resolved = WalkPath(components, reader, missing, out);
  if (!resolved && reader.Unchecked()) {
    // Something taken unchecked turned out to be gone: the walk again with
    // every folder checked.
    FolderReader checked(Freshness::CheckEveryFolder, missing, components);
    resolved = WalkPath(components, checked, missing, out);
  }
  out.trailingSeparator = split.trailingSeparator;
  return resolved;
}

std::string ResolveWindowsPath(const char* name) {
  ResolvedPath resolved;
  if (!ResolvePath(name, resolved, Freshness::CheckEveryFolder)) return {};
  return resolved.disk;
}

DWORD GetCurrentDirectoryA(DWORD size, char* buffer) {
  return CopyReportedString(CurrentFolderValue()->reported, size, buffer);
}

std::string CurrentFolderName() { return CurrentFolderValue()->reported; }

BOOL SetCurrentDirectoryA(const char* path) {
  ResolvedPath resolved;
  if (!ResolvePath(path, resolved, Freshness::CheckEveryFolder) || !resolved.exists || !IsFolder(resolved.disk)) {
    return FALSE;
  }
  auto value = MakeFolderValue(resolved.disk);
  CurrentFolder& current = TheCurrentFolder();
  std::lock_guard lock(current.mutex);
  current.value = std::move(value);
  return TRUE;
}
