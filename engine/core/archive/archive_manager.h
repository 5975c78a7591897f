// The resource archive manager: the archive extension and key string, the
// table of open archives (each read through its own asynchronous plain file,
// so through its own FileAccessThread), path resolution from a file name to
// the archive named after one of its leading folders, and entry lookup.
// Touched only under ApiLock.
#pragma once

#include "engine/core/archive/archive_format.h"

#include <cstdint>
#include <string>

constexpr int kMaxArchives = 512;

struct ArchiveRecord {
  int referenceCount;
  int file;  // plain-set handle of the archive file, 0 when the slot is free
  uint64_t fileSize;
  ArchiveKey key;
  ArchiveIndex index;
  ArchiveDirectory current;  // the archive's current directory
  std::string path;
};

// Clears the manager (no extension, no key, no archives, no files) and
// registers the archive-aware file set with the file function table. Called
// by library start-up.
void InitArchiveManager();
// A null, empty or 64-character or longer text clears the extension ("QZA"
// is used then).
int StoreArchiveExtension(const char* extension);
int SetArchiveExtension(const char* extension);
// Null clears the key string; otherwise it is set to the text's first 12
// bytes. An empty key string counts as none.
int StoreArchiveKey(const char* key);
int SetArchiveKey(const char* key);
// Closes every archive without references (at library end).
void CloseAllArchives();
void CloseUnusedArchives();

// The slot of an open archive of that path (exact comparison; the hinted
// slot first) with its reference count raised, or the archive opened into a
// free slot with count 1; -1 when it cannot be opened.
int OpenOrShareArchive(int hintSlot, const std::string& path);
// Lowers the reference count, never below 0. The archive stays open.
void ReleaseArchive(int slot);
ArchiveRecord* GetArchive(int slot);

// The archive that holds the name, with the name's inner path; -1 when no
// leading folder of the name has an archive beside it. A found archive is
// shared (its count raised); the caller releases it.
int ResolveArchivePath(const char* name, std::string* innerPath);

// Reads and deciphers bytes of the archive file at a file position; false
// when they cannot all be read.
bool ReadArchiveBlock(ArchiveRecord& archive, uint64_t position, void* buffer, size_t size);

// The entry the inner path names, walked from the archive's current
// directory; false when a folder on the way or the file is missing.
bool FindArchiveFileEntry(const ArchiveRecord& archive, const std::string& innerPath, ArchiveEntry* entry);
// The folder an inner path names ("" the current directory, "\" the root,
// ".." the parent); false when it does not exist.
bool FindArchiveDirectory(const ArchiveRecord& archive, const std::string& folderPath, ArchiveDirectory* directory);
