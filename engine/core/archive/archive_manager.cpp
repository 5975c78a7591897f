/*
 * Keeps a fixed table of open archives, shared by reference count, and finds files inside them by
 * path. ResolveArchivePath tries the leading folders of a path as archives, and OpenOrShareArchive
 * returns the slot that holds a match, opening the archive if needed. With the slot and the inner
 * path, FindArchiveFileEntry walks the archive's folders to the file's entry, and ReadArchiveBlock
 * reads and deciphers bytes. Each successful resolve or open adds a reference that ReleaseArchive
 * must give back. The key, the extension and the last folder found are shared by all calls.
 */
#include "engine/core/archive/archive_manager.h"

#include "engine/core/archive/archive_files.h"
#include "engine/core/files/file_paths.h"
#include "engine/core/files/file_table.h"
#include "engine/core/files/plain_files.h"
#include "engine/core/routines/text_routines.h"
#include "platform/files/files.h"
#include "platform/kernel/kernel.h"
#include "platform/sjis.h"

#include <climits>
#include <cstring>
#include <vector>

namespace {

struct ArchiveManager {
  bool keySet = false;
  // One byte longer than the key, so a full 12-character key still ends in NUL.
  char keyString[kArchiveKeySize + 1] = {};
  std::string extension;  // empty: "QZA"
  ArchiveRecord archives[kMaxArchives] = {};
  // The one-entry resolution cache: the folder whose archive was found last.
  std::string cachedPrefix;
  // Only a hint: the slot may have been reused since, so OpenOrShareArchive compares its path
  // before trusting it.
  int cachedSlot = -1;
};

ArchiveManager& Manager() {
  static ArchiveManager manager;
  return manager;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

void CloseArchive(ArchiveRecord& archive) {
  if (archive.file) ClosePlainFile(archive.file);
  // A fresh record has no file, which is what marks a slot as free; it also drops the index, path
  // and reference count.
  archive = ArchiveRecord{};
}

void WaitUntilIdle(int file) {
  while (!IsPlainFileIdle(file)) Sleep(0);
}

// Opens the archive file: header under the key (or, failing the magic, the
// second key), then the whole header block, checked throughout.
bool OpenArchiveStreamed(ArchiveRecord& archive, const std::string& path, const char* keyString) {
  archive.file = OpenPlainFile(path.c_str(), 0, 1, 1);
  if (!archive.file) return false;
  SeekPlainFile(archive.file, 0, kSeekFromEnd);
  // The size has to be known before the first ReadArchiveBlock, which checks each range against
  // it.
  archive.fileSize = static_cast<uint64_t>(TellPlainFile(archive.file));
  archive.key = BuildArchiveKey(keyString);

  uint8_t bytes[kArchiveHeaderSize];
  ArchiveHeader header{};
  bool ok = ReadArchiveBlock(archive, 0, bytes, sizeof bytes) && ParseArchiveHeader(bytes, &header);
  if (!ok && archive.fileSize >= kArchiveHeaderSize) {
    // The bytes are read again because the first try deciphered them in place with the other key.
    // The key that works stays in the record for all later reads.
    archive.key = SecondArchiveKey();
    ok = ReadArchiveBlock(archive, 0, bytes, sizeof bytes) && ParseArchiveHeader(bytes, &header);
  }
  if (ok) ok = IsArchiveHeaderSound(header, archive.fileSize);
  std::vector<uint8_t> block;
  if (ok) {
    block.resize(header.blockSize);
    // Init runs only after the read succeeded, and takes the block over by move.
    ok = ReadArchiveBlock(archive, header.blockOffset, block.data(), block.size()) &&
         archive.index.Init(header, std::move(block), archive.fileSize);
  }
  if (!ok) {
    // Clears the half-filled record, so the slot counts as free again.
    CloseArchive(archive);
    return false;
  }
  archive.current = archive.index.Root();
  return true;
}

// The name made absolute against the current folder, single-byte letters
// upper-cased; empty when it cannot be built.
std::string BuildArchiveAbsolutePath(const char* name) {
  std::string full;
  if (!name || BuildFullPath(name, &full, nullptr) != 0) return {};
  // One letter case for all paths lets the cached folder and the paths of open archives be
  // compared byte by byte.
  UpperCaseMultiByte(full.data());
  return full;
}

std::string ArchivePathOf(const std::string& folder) {
  const std::string& extension = Manager().extension;
  // The folder "C:\GAME\DATA" maps to the archive "C:\GAME\DATA.QZA" beside it.
  return folder + "." + (extension.empty() ? std::string("QZA") : extension);
}

}  // namespace

void InitArchiveManager() {
  ArchiveManager& m = Manager();
  // Closes archives even while they are referenced, unlike CloseAllArchives; slots handed out
  // earlier are no longer valid.
  for (ArchiveRecord& archive : m.archives) CloseArchive(archive);
  m.keySet = false;
  memset(m.keyString, 0, sizeof m.keyString);
  m.extension.clear();
  m.cachedPrefix.clear();
  m.cachedSlot = -1;
  ResetArchiveFiles();
  RegisterArchiveAwareFileSet(&kArchiveAwareFileSet);
}

int StoreArchiveExtension(const char* extension) {
  ArchiveManager& m = Manager();
  // A null extension, or one of 64 or more characters, falls back to the default.
  m.extension = extension && strnlen(extension, 64) < 64 ? extension : "";
  // The cached folder was found under the old extension. Clearing the prefix is enough, since the
  // cached slot is used only with a non-empty prefix.
  m.cachedPrefix.clear();
  return 0;
}
int SetArchiveExtension(const char* extension) { return StoreArchiveExtension(extension); }

int StoreArchiveKey(const char* key) {
  ArchiveManager& m = Manager();
  memset(m.keyString, 0, sizeof m.keyString);
  m.keySet = key != nullptr;
  // strncpy adds no NUL to a 12-character key; the memset above has already put one in the last
  // byte. Archives already open keep the key they were opened with.
  if (key) strncpy(m.keyString, key, kArchiveKeySize);
  return 0;
}
int SetArchiveKey(const char* key) { return StoreArchiveKey(key); }

void CloseUnusedArchives() {
  for (ArchiveRecord& archive : Manager().archives) {
    if (archive.file && archive.referenceCount <= 0) CloseArchive(archive);
  }
}
// Archives that are still referenced stay open here.
void CloseAllArchives() { CloseUnusedArchives(); }

ArchiveRecord* GetArchive(int slot) {
  if (slot < 0 || slot >= kMaxArchives || !Manager().archives[slot].file) return nullptr;
  return &Manager().archives[slot];
}

void ReleaseArchive(int slot) {
  if (ArchiveRecord* archive = GetArchive(slot)) {
    // Reaching 0 does not close the archive: it stays open for cheap reuse until
    // CloseUnusedArchives runs.
    if (archive->referenceCount > 0) --archive->referenceCount;
  }
}

int OpenOrShareArchive(int hintSlot, const std::string& path) {
  ArchiveManager& m = Manager();
  ArchiveRecord* hinted = GetArchive(hintSlot);
  if (hinted && hinted->path == path) {
    ++hinted->referenceCount;
    return hintSlot;
  }
  int freeSlot = -1;
  for (int slot = 0; slot < kMaxArchives; ++slot) {
    ArchiveRecord& archive = m.archives[slot];
    if (archive.file && archive.path == path) {
      ++archive.referenceCount;
      return slot;
    }
    // The first free slot is only noted, because a later slot may already hold this archive.
    if (!archive.file && freeSlot < 0) freeSlot = slot;
  }
  if (freeSlot < 0) {
    // Unreferenced archives are closed only when the table is full; if all are in use, the call
    // fails.
    CloseUnusedArchives();
    for (int slot = 0; slot < kMaxArchives && freeSlot < 0; ++slot) {
      if (!m.archives[slot].file) freeSlot = slot;
    }
    if (freeSlot < 0) return -1;
  }
  ArchiveRecord& archive = m.archives[freeSlot];
  if (!OpenArchiveStreamed(archive, path, m.keySet ? m.keyString : nullptr)) return -1;
  // Set only after a successful open, since a failed one resets the record.
  archive.referenceCount = 1;
  archive.path = path;
  return freeSlot;
}

int ResolveArchivePath(const char* name, std::string* innerPath) {
  ArchiveManager& m = Manager();
  const std::string absolute = BuildArchiveAbsolutePath(name);
  if (absolute.empty()) return -1;

  const std::string& prefix = m.cachedPrefix;
  // The separator test keeps the folder "C:\GAME\DATA" from matching "C:\GAME\DATA2\A.TXT", and
  // the length test requires a non-empty inner path.
  if (!prefix.empty() && absolute.size() > prefix.size() + 1 && absolute.compare(0, prefix.size(), prefix) == 0 &&
      IsSeparator(absolute[prefix.size()])) {
    int slot = OpenOrShareArchive(m.cachedSlot, ArchivePathOf(prefix));
    if (slot < 0) return -1;
    m.cachedSlot = slot;
    *innerPath = absolute.substr(prefix.size() + 1);
    return slot;
  }

  // Walk the leading folders from the root. The root itself (a drive "C:",
  // a leading "/" or a network path's "\\") is never an archive's folder.
  size_t at = 0;
  if (absolute.size() >= 2 && IsSeparator(absolute[0]) && IsSeparator(absolute[1]))
    at = 2;
  else if (absolute.size() >= 2 && absolute[1] == ':')
    at = 2;
  while (at < absolute.size() && IsSeparator(absolute[at])) ++at;
  // Each try resolves the same leading folders: they are looked up once.
  const FolderWalkMemo walk;
  // For "C:\GAME\DATA\A.TXT" this tries C:\GAME.QZA, then C:\GAME\DATA.QZA; if the second opens,
  // the inner path is "A.TXT". The outermost archive wins, and the last component is never tried
  // because no separator follows it.
  for (size_t i = at; i < absolute.size(); ++i) {
    auto c = static_cast<unsigned char>(absolute[i]);
    // The second byte of a double-byte character can equal a backslash, so it must be skipped or
    // the path would be split inside the character.
    if (IsSjisLeadByte(c) && i + 1 < absolute.size()) {
      ++i;
      continue;
    }
    if (!IsSeparator(absolute[i])) continue;
    if (i == 0 || IsSeparator(absolute[i - 1])) return -1;  // an empty component
    std::string folder = absolute.substr(0, i);
    int slot = OpenOrShareArchive(-1, ArchivePathOf(folder));
    if (slot >= 0) {
      m.cachedPrefix = folder;
      m.cachedSlot = slot;
      *innerPath = absolute.substr(i + 1);
      return slot;
    }
  }
  return -1;
}

bool ReadArchiveBlock(ArchiveRecord& archive, uint64_t position, void* buffer, size_t size) {
  // The seek takes an int, so the start position may not exceed INT_MAX.
  if (position + size > archive.fileSize || position > static_cast<uint64_t>(INT_MAX)) return false;
  if (size == 0) return true;
  SeekPlainFile(archive.file, static_cast<int>(position), kSeekFromStart);
  size_t got = ReadPlainFile(buffer, 1, size, archive.file);
  // The read has to be finished before the XOR below works on the buffer.
  WaitUntilIdle(archive.file);
  if (got != size) return false;
  XorArchiveBytes(size, buffer, position, archive.key);
  return true;
}

namespace {

// Steps through one component of a folder path: "." stays, ".." goes to the
// parent (failing at the root), anything else enters that subfolder.
bool ChangeArchiveDirectory(const ArchiveIndex& index, const std::string& component, ArchiveDirectory* directory) {
  // A leading, doubled or trailing separator produces an empty component, which changes nothing.
  if (component.empty() || component == ".") return true;
  if (component == "..") {
    if (directory->parent == kArchiveNoParent) return false;
    // The parent offset is passed by value, so overwriting the same directory is fine.
    return index.ReadDirectory(directory->parent, directory);
  }
  ArchiveEntry folder;
  return index.FindEntry(*directory, NormalizeArchiveName(component), true, &folder) &&
         index.ReadDirectory(folder.dataOffset, directory);
}

// Splits at separators, stepping over double-byte characters.
std::vector<std::string> SplitComponents(const std::string& path) {
  // Starting with one empty part keeps back() valid and means even an empty path returns one
  // component.
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsSjisLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      parts.back() += path.substr(i++, 2);
    } else if (IsSeparator(path[i])) {
      parts.emplace_back();
    } else {
      parts.back() += path[i];
    }
  }
  return parts;
}

}  // namespace

bool FindArchiveDirectory(const ArchiveRecord& archive, const std::string& folderPath, ArchiveDirectory* directory) {
  *directory = archive.current;
  // A leading separator starts at the root; other paths start at the archive's current folder.
  // After a failure the output may hold a folder partway along the path.
  if (!folderPath.empty() && IsSeparator(folderPath[0])) *directory = archive.index.Root();
  for (const std::string& component : SplitComponents(folderPath)) {
    if (!ChangeArchiveDirectory(archive.index, component, directory)) return false;
  }
  return true;
}

bool FindArchiveFileEntry(const ArchiveRecord& archive, const std::string& innerPath, ArchiveEntry* entry) {
  std::vector<std::string> parts = SplitComponents(innerPath);
  std::string fileName = parts.back();
  ArchiveDirectory directory;
  // A path ending in a separator has no file name and fails. For "DATA\A.TXT" the folder part is
  // "DATA\", whose empty last component is ignored.
  if (fileName.empty() ||
      !FindArchiveDirectory(archive, innerPath.substr(0, innerPath.size() - fileName.size()), &directory)) {
    return false;
  }
  return archive.index.FindEntry(directory, NormalizeArchiveName(fileName), false, entry);
}
