// Windows of other processes: while a window lives it holds an exclusive
// flock on a lock file named after its class, in the user's run-time folder;
// FindWindowA looks there after its own window list.
//
// The holder removes the file before it lets go of the lock, so no file is
// left behind. A holder therefore checks, after locking, that the file it
// locked is still the one at the path (a file removed between its open and
// its lock would hide it), and opens again otherwise. A probe takes a shared
// lock for a moment; a holder that meets one tries again instead of giving up.
//
// A folder made for the locks in the temporary folder is removed when its
// last lock goes (rmdir leaves it when anything is still in it); a holder
// that finds it gone between making it and opening its file makes it again.
#include "platform/window/window_internal.h"

#include "platform/sjis.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

std::mutex g_folderMutex;
std::string g_folderOverride;  // empty: the user's run-time folder

// A folder the user alone owns and writes: made when missing, refused when it
// is a link, another user's or open to others.
bool IsPrivateFolder(const std::string& folder) {
  mkdir(folder.c_str(), 0700);
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  return info.st_uid == getuid() && (info.st_mode & 0077) == 0;
}

// XDG_RUNTIME_DIR, else "karu-player-<uid>" in the temporary folder (then
// *temporary is set); empty when neither can be had.
std::string RunTimeFolder(bool* temporary = nullptr) {
  {
    std::lock_guard lock(g_folderMutex);
    if (!g_folderOverride.empty()) return g_folderOverride;
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return runtime;
  const char* temp = std::getenv("TMPDIR");
  const std::string base = temp && temp[0] == '/' ? temp : "/tmp";
  const std::string folder = base + "/karu-player-" + std::to_string(getuid());
  if (!IsPrivateFolder(folder)) return {};
  if (temporary) *temporary = true;
  return folder;
}

uint64_t Fnv1a(const std::string& text) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (unsigned char c : text) hash = (hash ^ c) * 0x100000001B3ull;
  return hash;
}

// The class name as a file name: its UTF-8 form (raw bytes where it does not
// convert), '/', '%' and control bytes written as %XX; a long name is cut at
// a character start and ended with a hash of the whole name.
std::string ClassFileName(const std::string& className) {
  std::string utf8;
  if (!TrySjisToUtf8(className, utf8)) utf8 = className;
  std::string name;
  for (unsigned char c : utf8) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '%') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      name += escaped;
    } else {
      name += static_cast<char>(c);
    }
  }
  constexpr size_t kLongest = 160;
  if (name.size() > kLongest) {
    size_t cut = kLongest;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    char hash[24];
    std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(Fnv1a(className)));
    name = name.substr(0, cut) + hash;
  }
  return "karu-player." + name + ".lock";
}

bool SameFile(int fd, const std::string& path) {
  struct stat open {
  }, named{};
  return fstat(fd, &open) == 0 && stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// True when another open file description holds the file's lock. A probe of
// our own may hold a shared lock for a moment; that is no holder.
bool HeldElsewhere(int fd) {
  if (flock(fd, LOCK_SH | LOCK_NB) != 0) return errno == EWOULDBLOCK;
  flock(fd, LOCK_UN);
  return false;
}

void PauseBriefly() {
  timespec pause{0, 200'000};
  nanosleep(&pause, nullptr);
}

}  // namespace

void SetWindowLockFolder(const char* folder) {
  std::lock_guard lock(g_folderMutex);
  g_folderOverride = folder ? folder : "";
}

std::string WindowLockFolder() {
  std::lock_guard lock(g_folderMutex);
  return g_folderOverride;
}

namespace {

std::string LockPath(const char* className, bool* temporary) {
  const std::string folder = RunTimeFolder(temporary);
  if (folder.empty() || !className || !className[0]) return {};
  return folder + "/" + ClassFileName(className);
}

}  // namespace

std::string WindowClassLockPath(const char* className) { return LockPath(className, nullptr); }

WindowClassLock TakeWindowClassLock(const std::string& className) {
  bool temporary = false;
  std::string path = LockPath(className.c_str(), &temporary);
  if (path.empty()) return {};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno == ENOENT && temporary) {
      path = LockPath(className.c_str(), &temporary);  // removed by its last holder: made again
      if (path.empty()) return {};
      continue;
    }
    if (fd < 0) return {};
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (SameFile(fd, path)) return WindowClassLock{fd, path, temporary};
      close(fd);  // removed by the holder before us: lock the new file
      continue;
    }
    const bool held = HeldElsewhere(fd);
    close(fd);
    // Another window of the class holds it: this one goes without.
    if (held) return {};
    PauseBriefly();
  }
  return {};
}

void ReleaseWindowClassLock(WindowClassLock& lock) {
  if (lock.fd < 0) return;
  unlink(lock.path.c_str());
  close(lock.fd);
  if (lock.inTemporaryFolder) rmdir(lock.path.substr(0, lock.path.rfind('/')).c_str());
  lock = WindowClassLock{};
}

bool WindowClassLockedElsewhere(const std::string& className) {
  const std::string path = WindowClassLockPath(className.c_str());
  if (path.empty()) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool held = HeldElsewhere(fd);
  close(fd);
  return held;
}
