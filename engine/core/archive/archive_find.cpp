// Folder searches of the archive-aware set: inside an archive the folder's
// entries are listed (".", ".." below the root, then its entries in table
// order) and matched against the pattern; elsewhere the plain search runs.
#include "engine/core/archive/archive_files.h"
#include "engine/core/archive/archive_manager.h"
#include "engine/core/files/file_find_info.h"
#include "engine/core/files/plain_files.h"
#include "platform/files/wildcard.h"
#include "platform/sjis.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// Differs from the file tag 0xF0000000 in one bit and still makes the int negative, which
// separates these handles from plain searches, numbered from 0 up.
constexpr unsigned kFindTag = 0xE0000000u;
constexpr int kMaxArchiveSearches = 512;

// Keeps its archive in use from FindFirst until FindClose releases it.
struct ArchiveSearch {
  int archive;
  ArchiveDirectory directory;
  WildcardPattern pattern;
  uint32_t next;  // 0 ".", 1 "..", then entry index + 2
};

std::unique_ptr<ArchiveSearch> searches[kMaxArchiveSearches];

void FillDot(const char* name, FileFindInfo* info) {
  memset(info, 0, sizeof *info);
  strcpy(info->name, name);
  info->isDirectory = 1;
}

void FillEntry(const ArchiveIndex& index, const ArchiveEntry& entry, FileFindInfo* info) {
  memset(info, 0, sizeof *info);
  std::string_view name = index.StoredName(entry);
  // One byte is left over, and since the structure was zeroed, even a shortened name stays
  // terminated.
  size_t length = std::min(name.size(), sizeof info->name - 1);
  memcpy(info->name, name.data(), length);
  info->isDirectory = entry.IsDirectory() ? 1 : 0;
  info->sizeLow = entry.IsDirectory() ? 0 : static_cast<int>(entry.size);
  info->sizeHigh = 0;
  FileTimeToLocalDate(entry.creationTime, info->creationDate);
  FileTimeToLocalDate(entry.lastWriteTime, info->lastWriteDate);
}

// Moves the search to its next matching name and reports it; false at the end.
bool Advance(ArchiveSearch& search, FileFindInfo* info) {
  ArchiveRecord* archive = GetArchive(search.archive);
  if (!archive) return false;
  const ArchiveIndex& index = archive->index;
  bool atRoot = search.directory.parent == kArchiveNoParent;
  // The two extra steps stand for the dot names: a folder with 3 entries runs through 0 to 4, and
  // step 2 reads entry 0.
  while (search.next < search.directory.entryCount + 2) {
    // Counted up before the tests, so a skipped name is not tried again and the next call resumes
    // behind the last match.
    uint32_t at = search.next++;
    if (at < 2) {
      const char* dot = at == 0 ? "." : "..";
      if ((at == 1 && atRoot) || !search.pattern.Matches(dot)) continue;
      if (info) FillDot(dot, info);
      return true;
    }
    ArchiveEntry entry = index.ReadEntry(search.directory, at - 2);
    if (!search.pattern.Matches(index.StoredName(entry))) continue;
    if (info) FillEntry(index, entry, info);
    return true;
  }
  return false;
}

ArchiveSearch* FindSearch(int handle) {
  auto value = static_cast<unsigned>(handle);
  // Compares all four top bits; testing only the bits of kFindTag would let file handles pass.
  if ((value & 0xF0000000u) != kFindTag) return nullptr;
  unsigned slot = value & ~kFindTag;
  return slot < kMaxArchiveSearches ? searches[slot].get() : nullptr;
}

// Splits an inner pattern at its last separator into folder and name.
void SplitArchivePattern(const std::string& inner, std::string* folder, std::string* name) {
  size_t split = std::string::npos;
  for (size_t i = 0; i < inner.size(); ++i) {
    // The second byte of a Shift-JIS character can equal a backslash, so it is skipped together
    // with its lead byte.
    if (IsSjisLeadByte(static_cast<unsigned char>(inner[i])))
      ++i;
    else if (inner[i] == '\\' || inner[i] == '/')
      split = i;
  }
  *folder = split == std::string::npos ? "" : inner.substr(0, split);
  *name = split == std::string::npos ? inner : inner.substr(split + 1);
}

}  // namespace

void ResetArchiveSearches() {
  for (auto& search : searches) search.reset();
}

int ArchiveAwareFindFirst(const char* pattern, FileFindInfo* info) {
  std::string inner;
  int archiveSlot = ResolveArchivePath(pattern, &inner);
  // A plain search's handle is returned untagged, and the later calls recognise it by its sign.
  if (archiveSlot < 0) return FindFirstPlainFile(pattern, info);
  std::string folder, name;
  SplitArchivePattern(inner, &folder, &name);
  auto search =
      std::make_unique<ArchiveSearch>(ArchiveSearch{archiveSlot, ArchiveDirectory{}, WildcardPattern(name), 0});
  int slot = 0;
  while (slot < kMaxArchiveSearches && searches[slot]) ++slot;
  // The order matters: the slot is checked first, and Advance needs the directory that
  // FindArchiveDirectory fills in. Advance already reports the first match, so a search without
  // any match fails here and is never stored.
  if (slot == kMaxArchiveSearches || !FindArchiveDirectory(*GetArchive(archiveSlot), folder, &search->directory) ||
      !Advance(*search, info)) {
    ReleaseArchive(archiveSlot);
    return -1;
  }
  // Stored only after success; on the failure path the local pointer frees the search by itself.
  searches[slot] = std::move(search);
  return static_cast<int>(static_cast<unsigned>(slot) | kFindTag);
}

int ArchiveAwareFindNext(int findHandle, FileFindInfo* info) {
  if (findHandle >= 0) return FindNextPlainFile(findHandle, info);
  ArchiveSearch* search = FindSearch(findHandle);
  // One result, -1, covers both an unknown handle and the end of the listing.
  return search && Advance(*search, info) ? 0 : -1;
}

int ArchiveAwareFindClose(int findHandle) {
  if (findHandle >= 0) return FindClosePlainFile(findHandle);
  ArchiveSearch* search = FindSearch(findHandle);
  if (!search) return -1;
  // Must precede the reset, which destroys the record that holds the archive slot.
  ReleaseArchive(search->archive);
  searches[static_cast<unsigned>(findHandle) & ~kFindTag].reset();
  return 0;
}
