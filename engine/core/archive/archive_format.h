// The resource archive format: the enciphering key, the header, and the
// header block (name area, file table, directory table) with every offset and
// count checked before use. Pure code over byte buffers; reading the archive
// file itself is archive_manager's job.
#pragma once

#include "engine/core/archive/archive_name_table.h"
#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

constexpr int kArchiveKeySize = 12;
constexpr size_t kArchiveHeaderSize = 24;
constexpr int kArchiveMaxVersion = 3;
constexpr uint32_t kArchiveDirectoryAttribute = 0x10;
constexpr uint32_t kArchiveNotCompressed = 0xFFFFFFFFu;
constexpr uint32_t kArchiveNoParent = 0xFFFFFFFFu;
constexpr size_t kArchiveDirectoryRecordSize = 16;

// Fill bytes of the key used when no key string is set, and of the second key
// tried when the first does not give the magic. Our archive writer uses them
// too.
constexpr uint8_t kArchiveNoKeyFill = 0xAA;
constexpr uint8_t kArchiveSecondKeyFill = 0x00;

struct ArchiveKey {
  uint8_t bytes[kArchiveKeySize];
};

// The key of a key string (its first 12 bytes, repeated when shorter); a null
// or empty string gives the no-key fill. The bytes are then transformed.
ArchiveKey BuildArchiveKey(const char* keyString);
// The second key: the second fill value, untransformed.
ArchiveKey SecondArchiveKey();

// XORs each byte j of the buffer with key[(filePosition + j) mod 12]; its own
// inverse.
void XorArchiveBytes(size_t count, void* buffer, uint64_t filePosition, const ArchiveKey& key);

struct ArchiveHeader {
  uint16_t version;
  uint32_t blockSize;
  uint32_t dataStart;
  uint32_t blockOffset;
  uint32_t fileTableOffset;
  uint32_t directoryTableOffset;
};

// Parses 24 deciphered bytes; false when the magic is not "QZ".
bool ParseArchiveHeader(const uint8_t* bytes, ArchiveHeader* header);
// The header's values fit an archive file of this size: a known version, the
// header block inside the file, the table offsets inside the block.
bool IsArchiveHeaderSound(const ArchiveHeader& header, uint64_t fileSize);

inline size_t ArchiveEntrySize(int version) { return version >= 2 ? 44 : 40; }

struct ArchiveEntry {
  uint32_t nameOffset;
  uint32_t attributes;
  FILETIME creationTime;
  FILETIME lastAccessTime;
  FILETIME lastWriteTime;
  uint32_t dataOffset;      // files: from the data start; folders: directory record
  uint32_t size;            // decoded size
  uint32_t compressedSize;  // kArchiveNotCompressed when stored as is

  bool IsDirectory() const { return (attributes & kArchiveDirectoryAttribute) != 0; }
  bool IsCompressed() const { return compressedSize != kArchiveNotCompressed; }
  uint32_t StoredSize() const { return IsCompressed() ? compressedSize : size; }
};

struct ArchiveDirectory {
  uint32_t offset;  // of this record in the directory table
  uint32_t parent;  // kArchiveNoParent for the root
  uint32_t entryCount;
  uint32_t firstEntry;  // offset in the file table
};

// A name as the archive compares names: single-byte a-z upper-cased,
// double-byte characters unchanged, NUL-padded to whole 4-byte words with at
// least one NUL, and the 16-bit sum of those bytes.
struct ArchiveName {
  uint16_t wordCount = 0;
  uint16_t sum = 0;
  std::vector<uint8_t> bytes;  // 4 x wordCount
};
ArchiveName NormalizeArchiveName(std::string_view name);

// The deciphered header block of one archive. Init checks every directory
// reachable from the root, every entry in them and every name they refer to,
// and every file entry's data against the archive file's size, so that the
// accessors below only ever read inside the block. In the same pass it
// indexes the names of every folder it reaches, so that FindEntry costs the
// same in a folder of any size.
class ArchiveIndex {
public:
  bool Init(const ArchiveHeader& header, std::vector<uint8_t> block, uint64_t fileSize);

  const ArchiveHeader& Header() const { return header_; }
  ArchiveDirectory Root() const;
  bool ReadDirectory(uint32_t offset, ArchiveDirectory* directory) const;
  ArchiveEntry ReadEntry(const ArchiveDirectory& directory, uint32_t index) const;
  // The name as written in the archive.
  std::string_view StoredName(const ArchiveEntry& entry) const;
  bool NameMatches(const ArchiveEntry& entry, const ArchiveName& name) const;
  // The first entry of that name in the folder's order; folders only, or
  // files only.
  bool FindEntry(const ArchiveDirectory& directory, const ArchiveName& name, bool wantDirectory,
                 ArchiveEntry* entry) const;

private:
  bool ReadEntryChecked(uint64_t tableOffset, ArchiveEntry* entry) const;
  bool IsNameRecordSound(uint32_t nameOffset) const;
  bool CheckAndIndexTree(uint64_t fileSize);
  void IndexName(const ArchiveDirectory& directory, uint32_t index, const ArchiveEntry& entry);
  bool ScanForEntry(const ArchiveDirectory& directory, const ArchiveName& name, bool wantDirectory,
                    ArchiveEntry* entry) const;

  ArchiveHeader header_{};
  std::vector<uint8_t> block_;
  size_t entrySize_ = 40;
  // The first entry of each kind and compared name form in each folder
  // walked at Init.
  ArchiveNameTable names_;
  std::unordered_set<uint32_t> indexedDirectories_;  // records of the folders walked at Init
};
