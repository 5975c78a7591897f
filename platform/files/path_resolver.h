// The path resolver: turns a Windows path in Shift-JIS into the path on disk.
//
// The path is first normalised as text, as Windows does: '\' and '/' both
// separate, doubled separators count once, "." is dropped, ".." removes the
// component before it (never above the root), trailing dots and spaces of a
// component are dropped. A path that begins with a separator starts at the
// root; any other starts at the current folder value. Each remaining
// component is then looked up in the cached listing of its folder:
//   1. a disk name equal to the raw Shift-JIS bytes,
//   2. a disk name equal to their UTF-8 form,
//   3. the first disk name, in the fixed listing order, equal to it without
//      regard to letter case (ASCII and full-width letters).
// A missing last component resolves to the name it would be created under:
// the UTF-8 form (the raw bytes when they do not convert).
//
// Listings are checked against the disk before a name is looked up in them,
// except that an exact hit (rule 1) in a cached listing is taken as it is: no
// newer entry can outrank it, and when the entry has gone the operation on it
// fails, whereupon the name is resolved again with every folder checked
// (WithResolvedPath).
#pragma once

#include "platform/files/folder_cache.h"
#include "platform/win_types.h"

#include <string>
#include <string_view>

struct ResolvedPath {
  std::string disk;      // the whole path on disk
  std::string folder;    // disk path of the folder that holds it ("" for the root)
  std::string leaf;      // its name in that folder ("" for the root)
  std::string sjisLeaf;  // the last component as the caller wrote it, normalised
  bool exists = false;
  bool trailingSeparator = false;  // the name ended with a separator
  bool unchecked = false;          // an exact hit was taken from a cached listing unchecked
};

enum class Freshness { TrustExactHits, CheckEveryFolder };
// What a folder on the way that does not exist (or is a file) does: fails
// the resolution, or (for a path that is to be made) resolves, with it and
// every name after it the name it would be created under.
enum class MissingFolders { Fail, NameThem };

// False when the name is null, empty, or a folder on the way does not exist
// or is a file (unless missing folders are named). A name may be of any
// length.
bool ResolvePath(const char* name, ResolvedPath& out, Freshness freshness = Freshness::TrustExactHits,
                 MissingFolders missing = MissingFolders::Fail);

// Resolves a name and runs `operation(path)`, which returns its result or
// nothing when the disk did not hold what the path promised (the call failed
// with "no such file" or "not a folder"). Then, if the path was resolved with
// unchecked listings, the name is resolved again with every folder checked
// and the operation runs once more. `failure` is the result when resolution
// fails or the operation gives nothing.
template <typename Result, typename Operation>
Result WithResolvedPath(const char* name, Result failure, Operation operation) {
  ResolvedPath path;
  if (!ResolvePath(name, path)) return failure;
  if (auto result = operation(path)) return *result;
  if (!path.unchecked || !ResolvePath(name, path, Freshness::CheckEveryFolder)) return failure;
  if (auto result = operation(path)) return *result;
  return failure;
}

// True for the errors a stale path gives.
bool IsMissingError(int error);

// The entry of a listing that a Shift-JIS name component names (rules 1-3).
const FolderEntry* FindComponent(const FolderListing& listing, std::string_view sjisName);

// The disk name a new file or folder gets: the UTF-8 form of the Shift-JIS
// name, or the raw bytes when they do not convert.
std::string NewDiskName(std::string_view sjisName);

// Joins a disk folder path and a name.
std::string JoinDiskPath(const std::string& folder, std::string_view name);

// A disk path as the engine sees it: each component in Shift-JIS when it
// converts from UTF-8, else its raw bytes; '/' separators.
std::string DiskPathToSjis(std::string_view diskPath);

// Copies text for the A-functions that report a string: returns its length
// when it fits with its terminating zero, else the size needed (length + 1).
DWORD CopyReportedString(const std::string& text, DWORD size, char* buffer);
