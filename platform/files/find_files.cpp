// FindFirstFileA / FindNextFileA / FindClose over the cached folder listings.
// A search takes the matching names when it starts, in the fixed listing
// order ("." and ".." first outside the root), and reads each entry's
// attributes, size and times as it hands it out.
#include "platform/files/files.h"

#include "platform/files/disk_info.h"
#include "platform/files/path_resolver.h"
#include "platform/files/path_text.h"
#include "platform/files/wildcard.h"
#include "platform/kernel/kernel_object.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

struct FolderSearch : KernelObject {
  FolderSearch() : KernelObject(Kind::Search) {}
  struct Match {
    std::string sjisName;
    std::string diskPath;
  };
  std::vector<Match> matches;
  size_t next = 0;
};

std::string ParentDiskPath(const std::string& folder) {
  size_t slash = folder.find_last_of('/');
  return slash == 0 || slash == std::string::npos ? std::string("/") : folder.substr(0, slash);
}

// Hands out the next match that still exists; false at the end.
bool FillNext(FolderSearch& search, WIN32_FIND_DATAA& data) {
  while (search.next < search.matches.size()) {
    const FolderSearch::Match& match = search.matches[search.next++];
    DiskInfo info;
    // cFileName holds one name; a longer one cannot be handed out.
    if (!ReadDiskInfo(match.diskPath, info) || match.sjisName.size() >= MAX_PATH) continue;
    data = WIN32_FIND_DATAA{};
    data.dwFileAttributes = info.attributes;
    data.ftCreationTime = info.creation;
    data.ftLastAccessTime = info.lastAccess;
    data.ftLastWriteTime = info.lastWrite;
    data.nFileSizeHigh = static_cast<DWORD>(info.size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(info.size & 0xFFFFFFFFu);
    std::memcpy(data.cFileName, match.sjisName.c_str(), match.sjisName.size() + 1);
    return true;
  }
  return false;
}

// The folder part of a pattern ("" is the current folder, a lone separator
// the root) and its last component.
bool SplitPattern(std::string_view pattern, std::string& folder, std::string_view& last) {
  const size_t separator = FindLastSeparator(pattern);
  if (separator == std::string_view::npos) {
    folder.assign(1, '.');
    last = pattern;
  } else {
    folder = std::string(pattern.substr(0, separator + 1));
    last = pattern.substr(separator + 1);
  }
  return !last.empty();
}

}  // namespace

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
  if (!pattern || !data || pattern[0] == '\0') return INVALID_HANDLE_VALUE;
  std::string folderName;
  std::string_view last;
  if (!SplitPattern(pattern, folderName, last)) return INVALID_HANDLE_VALUE;
  ResolvedPath folder;
  if (!ResolvePath(folderName.c_str(), folder, Freshness::CheckEveryFolder) || !folder.exists) {
    return INVALID_HANDLE_VALUE;
  }
  FolderListingPtr listing = GetFolderListing(folder.disk);
  if (!listing) return INVALID_HANDLE_VALUE;

  auto search = std::make_unique<FolderSearch>();
  const WildcardPattern wildcard(last);
  if (!wildcard.HasWildcards()) {
    // A plain name finds the one entry that opening it would find.
    if (const FolderEntry* entry = FindComponent(*listing, StripTrailingDotsAndSpaces(last))) {
      search->matches.push_back({entry->sjisName, JoinDiskPath(folder.disk, entry->diskName)});
    }
  } else {
    if (folder.disk != "/") {
      if (wildcard.Matches(".")) search->matches.push_back({".", folder.disk});
      if (wildcard.Matches("..")) search->matches.push_back({"..", ParentDiskPath(folder.disk)});
    }
    for (const FolderEntry& entry : listing->entries) {
      if (wildcard.Matches(entry.sjisName)) {
        search->matches.push_back({entry.sjisName, JoinDiskPath(folder.disk, entry.diskName)});
      }
    }
  }
  if (!FillNext(*search, *data)) return INVALID_HANDLE_VALUE;
  return search.release();
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data) {
  FolderSearch* search = HandleAs<FolderSearch>(handle, KernelObject::Kind::Search);
  if (!search || !data) return FALSE;
  return FillNext(*search, *data) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE handle) {
  FolderSearch* search = HandleAs<FolderSearch>(handle, KernelObject::Kind::Search);
  if (!search) return FALSE;
  delete search;
  return TRUE;
}
