/*
 * Deciphers archive bytes and turns them into a header and a searchable folder index, refusing
 * offsets and counts that do not fit. A key is built first, XorArchiveBytes deciphers the 24
 * header bytes, and ParseArchiveHeader and IsArchiveHeaderSound check them before the header block
 * is read. ArchiveIndex::Init then takes over the deciphered block, walks the folder tree from the
 * root and records each name it meets. Lookups hash a normalised name into that table and confirm
 * the hit against the block's own bytes. Init must have returned true before lookups are used.
 */
#include "engine/core/archive/archive_format.h"

#include "platform/sjis.h"

#include <cstring>
#include <unordered_set>

namespace {

uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Reads the little-endian fields of a record one after another. Callers check
// the record's extent first; a read past `end` gives 0 all the same.
class FieldReader {
public:
  FieldReader(const uint8_t* at, const uint8_t* end) : at_(at), end_(end) {}
  uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
  FILETIME Time() {
    uint32_t low = U32();
    return FILETIME{low, U32()};
  }

private:
  // Once a field does not fit, at_ jumps to end_, so later fields give 0 too instead of resuming
  // in the middle of a record.
  uint32_t Take(int n) {
    if (end_ - at_ < n) {
      at_ = end_;
      return 0;
    }
    uint32_t value = 0;
    // Assembled byte by byte, so p needs no alignment: 10 27 00 00 gives 0x2710, which is 10000.
    for (int i = 0; i < n; ++i) value |= static_cast<uint32_t>(at_[i]) << (8 * i);
    at_ += n;
    return value;
  }

  const uint8_t* at_;
  const uint8_t* end_;
};

// The index key of a name's compared form (word count, sum and the padded
// bytes, as a name record stores them) in one folder.
uint64_t NameKey(uint32_t directory, uint16_t wordCount, uint16_t sum, const uint8_t* bytes) {
  const uint64_t text =
      std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes), size_t{wordCount} * 4));
  // The three fields occupy separate bits: folder 0x10, 2 words and sum 0x0123 give
  // 0x0000001000020123. The same name in two folders therefore gets different keys.
  const uint64_t fields = uint64_t{directory} << 32 | uint64_t{wordCount} << 16 | sum;
  // Multiplying by an odd constant is reversible modulo 2^64, so different fields stay different
  // before the XOR. Two names can still share a key, which is why lookups compare the bytes as
  // well.
  return text ^ (fields * 0x9E3779B97F4A7C15u);
}

uint8_t SwapNibbles(uint8_t b) { return static_cast<uint8_t>((b << 4) | (b >> 4)); }
// Bits pushed out on the right return on the left: 0x61 rotated by 3 is 0x0C | 0x20 = 0x2C.
uint8_t RotateRight(uint8_t b, int n) { return static_cast<uint8_t>((b >> n) | (b << (8 - n))); }

}  // namespace

ArchiveKey BuildArchiveKey(const char* keyString) {
  ArchiveKey key;
  // strnlen stops after 12 bytes, so a longer string is cut there and its remainder is never
  // looked at.
  size_t length = keyString ? strnlen(keyString, kArchiveKeySize) : 0;
  for (int i = 0; i < kArchiveKeySize; ++i) {
    // A key string "ABC" fills the key as ABCABCABCABC. The length test also keeps the modulo from
    // dividing by zero.
    key.bytes[i] = length ? static_cast<uint8_t>(keyString[i % length]) : kArchiveNoKeyFill;
  }
  uint8_t* k = key.bytes;
  // Each position has its own fixed step, applied after the fill. Existing archives depend on
  // these exact results: altering one step would garble every twelfth byte.
  k[0] = static_cast<uint8_t>(~k[0]);
  k[1] = SwapNibbles(k[1]);
  k[2] ^= 0x8A;
  k[3] = static_cast<uint8_t>(~SwapNibbles(k[3]));
  k[4] = static_cast<uint8_t>(~k[4]);
  k[5] ^= 0xAC;
  k[6] = static_cast<uint8_t>(~k[6]);
  k[7] = static_cast<uint8_t>(~RotateRight(k[7], 3));
  k[8] = RotateRight(k[8], 5);
  k[9] ^= 0x7F;
  k[10] = SwapNibbles(k[10]) ^ 0xD6;
  k[11] ^= 0xCC;
  return key;
}

ArchiveKey SecondArchiveKey() {
  ArchiveKey key;
  memset(key.bytes, kArchiveSecondKeyFill, sizeof key.bytes);
  return key;
}

void XorArchiveBytes(size_t count, void* buffer, uint64_t filePosition, const ArchiveKey& key) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  // 48 bytes hold the key four times from the right phase: whole 8-byte words
  // of it line up with every 48-byte block of the buffer.
  constexpr size_t kBlock = 48;
  uint8_t pattern[kBlock];
  // The phase comes from the position in the file, so a range read on its own deciphers as it
  // would within the whole file. Position 30 starts at key byte 6.
  size_t phase = static_cast<size_t>(filePosition % kArchiveKeySize);
  for (size_t i = 0; i < kBlock; ++i) pattern[i] = key.bytes[(phase + i) % kArchiveKeySize];
  uint64_t words[kBlock / 8];
  memcpy(words, pattern, kBlock);
  size_t done = 0;
  for (; done + kBlock <= count; done += kBlock) {
    // Copying through a local array allows 8-byte XORs on a buffer of any alignment.
    uint64_t block[kBlock / 8];
    memcpy(block, bytes + done, kBlock);
    for (size_t w = 0; w < kBlock / 8; ++w) block[w] ^= words[w];
    memcpy(bytes + done, block, kBlock);
  }
  // The blocks done so far are a multiple of 48 and so of 12, which puts the tail back at
  // pattern[0]. With a count of 100, two blocks cover 96 bytes and the last 4 use pattern[0] to
  // pattern[3].
  for (size_t i = 0; done < count; ++done, ++i) bytes[done] ^= pattern[i];
}

bool ParseArchiveHeader(const uint8_t* bytes, ArchiveHeader* header) {
  if (bytes[0] != 'Q' || bytes[1] != 'Z') return false;
  // The magic, the version and five 32-bit fields add up to 2 + 2 + 20 = 24 bytes, so the reader
  // never runs short here.
  FieldReader in(bytes + 2, bytes + kArchiveHeaderSize);
  header->version = in.U16();
  header->blockSize = in.U32();
  header->dataStart = in.U32();
  header->blockOffset = in.U32();
  header->fileTableOffset = in.U32();
  header->directoryTableOffset = in.U32();
  return true;
}

bool IsArchiveHeaderSound(const ArchiveHeader& header, uint64_t fileSize) {
  if (header.version > kArchiveMaxVersion) return false;
  // Added in 64 bits: 0xFFFFFFF0 + 0x20 would wrap to a small number in 32 bits and pass.
  if (uint64_t{header.blockOffset} + header.blockSize > fileSize) return false;
  if (header.dataStart > fileSize) return false;
  if (uint64_t{header.directoryTableOffset} + kArchiveDirectoryRecordSize > header.blockSize) {
    return false;  // not even a root record
  }
  // An offset equal to the block size is allowed, since the file table may be empty; entries are
  // bounds-checked one by one when read.
  return header.fileTableOffset <= header.blockSize;
}

ArchiveName NormalizeArchiveName(std::string_view name) {
  ArchiveName result;
  // Adding 4 before dividing leaves room for at least one NUL: 3 characters take 1 word, 4 take 2.
  result.wordCount = static_cast<uint16_t>((name.size() + 4) / 4);
  result.bytes.assign(size_t{result.wordCount} * 4, 0);
  for (size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<uint8_t>(name[i]);
    // The second byte of a double-byte character can have the value of a letter a-z, so the pair
    // is copied whole. A lead byte at the very end has no partner and is treated as a single byte.
    if (IsSjisLeadByte(c) && i + 1 < name.size()) {
      result.bytes[i] = c;
      result.bytes[i + 1] = static_cast<uint8_t>(name[i + 1]);
      ++i;
      continue;
    }
    result.bytes[i] = (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c;
  }
  unsigned sum = 0;
  for (uint8_t b : result.bytes) sum += b;
  // "a.b" becomes 41 2E 42 00, with 1 word and sum 0xB1. The sum must cover the upper-cased bytes,
  // because that is what NameMatches compares with the stored one.
  result.sum = static_cast<uint16_t>(sum);
  return result;
}

bool ArchiveIndex::Init(const ArchiveHeader& header, std::vector<uint8_t> block, uint64_t fileSize) {
  header_ = header;
  block_ = std::move(block);
  entrySize_ = ArchiveEntrySize(header.version);
  names_.Clear();
  indexedDirectories_.clear();
  // The header check measures table offsets against header.blockSize while later reads are bounded
  // by block_.size(), so the two must be equal.
  if (block_.size() != header.blockSize || !IsArchiveHeaderSound(header, fileSize)) return false;
  return CheckAndIndexTree(fileSize);
}

ArchiveDirectory ArchiveIndex::Root() const {
  ArchiveDirectory root{};
  // The result can be ignored: after a successful Init this record has already been read once, and
  // a record outside the block leaves the zeros in place.
  ReadDirectory(0, &root);
  return root;
}

bool ArchiveIndex::ReadDirectory(uint32_t offset, ArchiveDirectory* directory) const {
  uint64_t at = uint64_t{header_.directoryTableOffset} + offset;
  if (at + kArchiveDirectoryRecordSize > block_.size()) return false;
  // The record's first 4 bytes are skipped; the three fields fill the other 12.
  FieldReader in(block_.data() + at + 4, block_.data() + at + kArchiveDirectoryRecordSize);
  directory->offset = offset;
  directory->parent = in.U32();
  directory->entryCount = in.U32();
  directory->firstEntry = in.U32();
  if (directory->entryCount == 0) return true;  // an empty folder's first entry is never read
  // firstEntry is a byte offset while entryCount counts entries, so only the count is multiplied.
  // Note that the fields are already written when this check fails.
  uint64_t tableEnd =
      uint64_t{header_.fileTableOffset} + directory->firstEntry + uint64_t{directory->entryCount} * entrySize_;
  return tableEnd <= block_.size();
}

bool ArchiveIndex::ReadEntryChecked(uint64_t tableOffset, ArchiveEntry* entry) const {
  uint64_t at = uint64_t{header_.fileTableOffset} + tableOffset;
  if (at + entrySize_ > block_.size()) return false;
  FieldReader in(block_.data() + at, block_.data() + at + entrySize_);
  entry->nameOffset = in.U32();
  entry->attributes = in.U32();
  entry->creationTime = in.Time();
  entry->lastAccessTime = in.Time();
  entry->lastWriteTime = in.Time();
  entry->dataOffset = in.U32();
  entry->size = in.U32();
  // The common fields take 40 bytes; version 2 and later add this one for 44, matching
  // ArchiveEntrySize. Older archives hold only uncompressed files.
  entry->compressedSize = header_.version >= 2 ? in.U32() : kArchiveNotCompressed;
  return true;
}

ArchiveEntry ArchiveIndex::ReadEntry(const ArchiveDirectory& directory, uint32_t index) const {
  ArchiveEntry entry{};
  // An index past the end yields an all-zero entry rather than an error.
  if (index < directory.entryCount) {
    ReadEntryChecked(uint64_t{directory.firstEntry} + uint64_t{index} * entrySize_, &entry);
  }
  return entry;
}

bool ArchiveIndex::IsNameRecordSound(uint32_t nameOffset) const {
  if (uint64_t{nameOffset} + 4 > block_.size()) return false;
  uint16_t words = Load16(block_.data() + nameOffset);
  // A name record is a word count, a sum, the compared form and then the name as written. At
  // offset 100 with 2 words, the compared form fills 104 to 111 and the written name starts at
  // 112.
  uint64_t storedAt = uint64_t{nameOffset} + 4 + uint64_t{words} * 4;
  if (words == 0 || storedAt >= block_.size()) return false;
  // The NUL must lie inside the block, because StoredName measures the name by searching for it.
  return memchr(block_.data() + storedAt, 0, block_.size() - storedAt) != nullptr;
}

std::string_view ArchiveIndex::StoredName(const ArchiveEntry& entry) const {
  if (!IsNameRecordSound(entry.nameOffset)) return {};
  uint16_t words = Load16(block_.data() + entry.nameOffset);
  // The view points into block_, so it lasts only as long as this index keeps that block.
  return reinterpret_cast<const char*>(block_.data() + entry.nameOffset + 4 + size_t{words} * 4);
}

bool ArchiveIndex::NameMatches(const ArchiveEntry& entry, const ArchiveName& name) const {
  uint64_t end = uint64_t{entry.nameOffset} + 4 + name.bytes.size();
  if (end > block_.size()) return false;
  const uint8_t* p = block_.data() + entry.nameOffset;
  // Count and sum are compared first, so most other names are rejected before the byte comparison.
  return Load16(p) == name.wordCount && Load16(p + 2) == name.sum &&
         memcmp(p + 4, name.bytes.data(), name.bytes.size()) == 0;
}

bool ArchiveIndex::FindEntry(const ArchiveDirectory& directory, const ArchiveName& name, bool wantDirectory,
                             ArchiveEntry* entry) const {
  // A folder Init never reached (a parent link may name any record), or a
  // name not in its normal form, is searched entry by entry.
  if (!indexedDirectories_.contains(directory.offset)) return ScanForEntry(directory, name, wantDirectory, entry);
  if (name.bytes.size() != size_t{name.wordCount} * 4) return ScanForEntry(directory, name, wantDirectory, entry);
  const uint64_t key = NameKey(directory.offset, name.wordCount, name.sum, name.bytes.data());
  // The key only narrows the search; the callback rereads the entry and compares the whole name.
  // The output entry is written only on a match.
  return names_.Find(key, directory.offset, wantDirectory, [&](uint32_t index) {
    const ArchiveEntry candidate = ReadEntry(directory, index);
    if (!NameMatches(candidate, name)) return false;
    *entry = candidate;
    return true;
  });
}

bool ArchiveIndex::ScanForEntry(const ArchiveDirectory& directory, const ArchiveName& name, bool wantDirectory,
                                ArchiveEntry* entry) const {
  for (uint32_t i = 0; i < directory.entryCount; ++i) {
    ArchiveEntry candidate = ReadEntry(directory, i);
    if (candidate.IsDirectory() == wantDirectory && NameMatches(candidate, name)) {
      *entry = candidate;
      return true;
    }
  }
  return false;
}

// Keeps the entry unless an earlier one of the folder has the same kind and
// the same compared form: lookups find the first in the folder's order.
void ArchiveIndex::IndexName(const ArchiveDirectory& directory, uint32_t index, const ArchiveEntry& entry) {
  // Read without bounds checks, so IsNameRecordSound must have accepted the entry first, as
  // CheckAndIndexTree ensures.
  const uint8_t* record = block_.data() + entry.nameOffset;
  const uint16_t words = Load16(record), sum = Load16(record + 2);
  const uint64_t key = NameKey(directory.offset, words, sum, record + 4);
  const bool known = names_.Find(key, directory.offset, entry.IsDirectory(), [&](uint32_t earlier) {
    const uint8_t* other = block_.data() + ReadEntry(directory, earlier).nameOffset;
    // Count, sum and compared form lie side by side, so one comparison covers them. "a.txt" and
    // "A.TXT" have the same form, and only the first is added.
    return memcmp(other, record, 4 + size_t{words} * 4) == 0;
  });
  if (!known) names_.Add(key, directory.offset, entry.IsDirectory(), index);
}

// Walks every folder reachable from the root. In a sound archive each folder
// record is reached once and each entry lies in one folder only: a record
// reached twice (a loop) or more entries than the file table holds is
// refused, which also bounds the work. Every folder it reaches is indexed.
bool ArchiveIndex::CheckAndIndexTree(uint64_t fileSize) {
  // A 4400-byte block with 44-byte entries allows 101 entries in total. Folders that share the
  // same entries use up the budget even though their records differ.
  uint64_t entryBudget = block_.size() / entrySize_ + 1;
  // The loop guard doubles as the list FindEntry consults. A folder is listed before its names are
  // added, so lookups have to wait until the walk has finished.
  std::unordered_set<uint32_t>& seen = indexedDirectories_;
  seen.insert(0);
  std::vector<uint32_t> pending{0};
  while (!pending.empty()) {
    ArchiveDirectory directory;
    if (!ReadDirectory(pending.back(), &directory)) return false;
    pending.pop_back();
    if (directory.entryCount > entryBudget) return false;
    entryBudget -= directory.entryCount;
    for (uint32_t i = 0; i < directory.entryCount; ++i) {
      ArchiveEntry entry;
      if (!ReadEntryChecked(uint64_t{directory.firstEntry} + uint64_t{i} * entrySize_, &entry) ||
          !IsNameRecordSound(entry.nameOffset)) {
        return false;
      }
      if (entry.IsDirectory()) {
        // Marked when queued rather than when visited, so a second link to a waiting folder is
        // caught as well.
        if (!seen.insert(entry.dataOffset).second) return false;
        pending.push_back(entry.dataOffset);
      } else if (uint64_t{header_.dataStart} + entry.dataOffset + entry.StoredSize() > fileSize) {
        return false;
      }
      IndexName(directory, i, entry);
    }
  }
  return true;
}
