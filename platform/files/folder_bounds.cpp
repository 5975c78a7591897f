// Whether a path stays inside a folder, judged on the disk: by the real
// paths of both, links followed, so neither a ".." nor a link inside the
// folder that points out of it leads past it.
#include "platform/files/files.h"
#include "platform/files/path_resolver.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstdlib>
#include <memory>

namespace {

// The real path of a disk path: the deepest part of it that exists with its
// links followed, then the names below it that do not exist yet. Empty when
// that part cannot be resolved (a link that leads nowhere, no permission).
std::string RealDiskPath(const std::string& disk) {
  std::string existing = disk;
  std::string missing;
  struct stat info;
  while (lstat(existing.c_str(), &info) != 0) {
    // A file on the way (ENOTDIR) holds nothing: judged, like a missing
    // name, by the part before it; the write itself then fails.
    if (errno != ENOENT && errno != ENOTDIR) return {};
    const size_t slash = existing.rfind('/');
    if (slash == std::string::npos) return {};
    missing.insert(0, existing, slash, std::string::npos);
    existing.resize(slash == 0 ? 1 : slash);
  }
  const std::unique_ptr<char, decltype(&std::free)> real(realpath(existing.c_str(), nullptr), &std::free);
  if (!real) return {};
  std::string path = real.get();
  if (path == "/" && !missing.empty()) path.clear();
  return path + missing;
}

bool IsSameOrBelow(const std::string& path, const std::string& folder) {
  if (path.compare(0, folder.size(), folder) != 0) return false;
  return path.size() == folder.size() || folder == "/" || path[folder.size()] == '/';
}

}  // namespace

bool LiesInsideFolder(const char* name, const char* folder) {
  ResolvedPath target, bound;
  if (!ResolvePath(name, target, Freshness::CheckEveryFolder, MissingFolders::NameThem)) return false;
  if (!ResolvePath(folder, bound, Freshness::CheckEveryFolder) || !bound.exists) return false;
  const std::string realFolder = RealDiskPath(bound.disk);
  const std::string realTarget = RealDiskPath(target.disk);
  return !realFolder.empty() && !realTarget.empty() && IsSameOrBelow(realTarget, realFolder);
}
