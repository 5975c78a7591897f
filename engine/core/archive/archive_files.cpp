/*
 * Serves file handles that stand either for an entry inside an archive or for a plain file.
 * Opening resolves the name, fills a record in a fixed slot table and returns the tagged slot
 * number; later calls turn the handle back into the record and go to the plain-file functions or
 * to the entry's own logic. Compressed entries are read whole and served from memory, others are
 * read from the archive file on demand. An asynchronous read leaves its details in the record, and
 * the bytes are usable only after FinishArchiveFileRead has deciphered and, if needed, decoded
 * them. Most calls wait for that first, while the idle query only polls.
 */
#include "engine/core/archive/archive_files.h"

#include "engine/core/archive/archive_lz.h"
#include "engine/core/archive/archive_manager.h"
#include "engine/core/files/file_texts.h"
#include "engine/core/files/plain_files.h"
#include "engine/core/library/heap.h"
#include "engine/core/library/log.h"
#include "platform/files/files.h"
#include "platform/kernel/kernel.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Fills the top four bits, which slot numbers below 512 never reach. Seen as an int, such a handle
// is negative.
constexpr unsigned kHandleTag = 0xF0000000u;

// Tells FinishArchiveFileRead what is left to do: a compressed read must be deciphered and
// decoded, a plain read only deciphered in the caller's buffer.
enum PendingWork { kNoWork = 0, kCompressedRead = 1, kPlainRead = 2 };

// Allocated zeroed, so a new record has no pending work and null buffers, and FreeBuffers may run
// on it at any stage.
struct ArchiveFileRecord {
  bool inArchive;
  int plainFile;  // when not in an archive
  int archive;    // slot
  ArchiveEntry entry;
  int64_t position;
  int endOfFile;
  bool damaged;         // compressed data that did not decode: reads give nothing
  uint8_t* decoded;     // compressed entries, entry.size bytes
  uint8_t* compressed;  // stored bytes while their read is pending
  bool asynchronous;
  int pending;
  // A position in the archive file, not in the entry: deciphering needs the place the bytes were
  // read from.
  uint64_t pendingPosition;
  uint8_t* pendingDestination;
  size_t pendingLength;
};

// A null pointer marks a free slot. openFileCount must match the number of used slots, because the
// search for a free slot relies on it.
ArchiveFileRecord* files[kMaxArchiveFiles];
int openFileCount = 0;

ArchiveFileRecord* FindFile(int handle) {
  auto value = static_cast<unsigned>(handle);
  // All four tag bits must be set, so a search handle (0xE...) is refused. The bound below
  // rejects, for example, 0xF0000200, which is slot 512.
  if ((value & kHandleTag) != kHandleTag) return nullptr;
  unsigned slot = value & ~kHandleTag;
  return slot < kMaxArchiveFiles ? files[slot] : nullptr;
}

uint64_t DataPosition(const ArchiveRecord& archive, const ArchiveEntry& entry) {
  return uint64_t{archive.index.Header().dataStart} + entry.dataOffset;
}

void FreeBuffers(ArchiveFileRecord* r) {
  if (r->decoded) FreeMemory(r->decoded);
  if (r->compressed) FreeMemory(r->compressed);
  r->decoded = r->compressed = nullptr;
}

// Decodes the deciphered stored bytes of a compressed entry; a failure marks
// the entry damaged, so that reads give nothing.
void DecodeEntry(ArchiveFileRecord* r) {
  // Only an exact match with the entry's size counts as success. The stored bytes are freed either
  // way, as nothing reads them again.
  int64_t got = DecodeArchiveLz(r->compressed, r->entry.compressedSize, r->decoded, r->entry.size);
  FreeMemory(r->compressed);
  r->compressed = nullptr;
  if (got != static_cast<int64_t>(r->entry.size)) {
    r->damaged = true;
    WriteLogText("Compressed archive entry is damaged\n");
  }
}

// Completes pending background work: 1 when none is left, 0 while the
// archive file is still busy.
int FinishArchiveFileRead(ArchiveFileRecord* r) {
  if (r->pending == kNoWork) return 1;
  ArchiveRecord* archive = GetArchive(r->archive);
  // Only an answer of 0 means busy; with any other value the work is completed.
  if (archive && !IsPlainFileIdle(archive->file)) return 0;
  if (archive && r->pending == kCompressedRead) {
    // Deciphering must come first: the decoder expects the stored bytes in clear form.
    XorArchiveBytes(r->entry.compressedSize, r->compressed, r->pendingPosition, archive->key);
    DecodeEntry(r);
  } else if (archive && r->pending == kPlainRead) {
    XorArchiveBytes(r->pendingLength, r->pendingDestination, r->pendingPosition, archive->key);
  }
  r->pending = kNoWork;
  return 1;
}

void WaitForPendingWork(ArchiveFileRecord* r) {
  while (!FinishArchiveFileRead(r)) Sleep(1);
}

// Starts a read of the archive file at a file position: synchronously it is
// read and deciphered at once, asynchronously only started.
bool StartArchiveRead(ArchiveFileRecord* r, ArchiveRecord& archive, uint64_t position, uint8_t* destination,
                      size_t length, int work) {
  // The synchronous path records no pending work, so its bytes are ready on return.
  if (!r->asynchronous) return ReadArchiveBlock(archive, position, destination, length);
  // The seek below takes an int, so a start beyond INT_MAX cannot be expressed and is refused, as
  // is a range running past the end of the archive.
  if (position + length > archive.fileSize || position > static_cast<uint64_t>(INT_MAX)) {
    return false;
  }
  SeekPlainFile(archive.file, static_cast<int>(position), kSeekFromStart);
  if (ReadPlainFile(destination, 1, length, archive.file) != length) return false;
  // Set only once the read was accepted; after a failure the record still shows no work. From here
  // until the work is finished, the destination must stay allocated.
  r->pending = work;
  r->pendingPosition = position;
  r->pendingDestination = destination;
  r->pendingLength = length;
  return true;
}

// Opens the entry into the record; compressed entries (version 2 on) are
// read whole and decoded at once, or in the background.
bool OpenArchiveFile(ArchiveFileRecord* r, ArchiveRecord& archive) {
  r->position = 0;
  r->endOfFile = 0;
  if (!r->entry.IsCompressed()) return true;
  // Checked before allocating: a size that the stored bytes could never decode to would otherwise
  // request needless memory.
  if (r->entry.size > ArchiveLzMaxDecodedSize(r->entry.compressedSize)) {
    WriteLogText("Compressed archive entry is damaged\n");
    return false;
  }
  // At least one byte is requested, so null means failure even for an empty entry. A non-null
  // decoded buffer is also how ArchiveAwareRead recognises a compressed entry.
  r->decoded = static_cast<uint8_t*>(AllocMemory(std::max<size_t>(r->entry.size, 1), __FILE__, __LINE__));
  r->compressed = static_cast<uint8_t*>(AllocMemory(std::max<size_t>(r->entry.compressedSize, 1), __FILE__, __LINE__));
  if (!r->decoded || !r->compressed ||
      !StartArchiveRead(r, archive, DataPosition(archive, r->entry), r->compressed, r->entry.compressedSize,
                        kCompressedRead)) {
    FreeBuffers(r);
    return false;
  }
  // An asynchronous open returns before decoding, so damage found later can only show as reads
  // that give nothing.
  if (!r->asynchronous) {
    DecodeEntry(r);
    if (r->damaged) {
      FreeBuffers(r);
      return false;
    }
  }
  return true;
}

// The course every handle call shares: an unknown handle gives `failed`, a
// plain file goes to its plain-file call, and an archive entry is served once
// its pending background work is finished.
template <typename Result, typename PlainCall, typename EntryCall>
Result ServeHandle(int handle, Result failed, PlainCall plain, EntryCall entry) {
  ArchiveFileRecord* r = FindFile(handle);
  if (!r) return failed;
  if (!r->inArchive) return plain(r->plainFile);
  // Waiting here lets the entry call see settled data, and it limits each record to one pending
  // read, as a second read first completes the earlier one.
  WaitForPendingWork(r);
  return entry(r);
}

// Frees the record only; its buffers, archive or plain file must be given up beforehand.
void FreeFileSlot(int slot) {
  FreeMemory(files[slot]);
  files[slot] = nullptr;
  --openFileCount;
}

}  // namespace

void ResetArchiveFiles() {
  ResetArchiveSearches();
  for (ArchiveFileRecord*& r : files) {
    if (!r) continue;
    if (!r->inArchive) ClosePlainFile(r->plainFile);
    FreeBuffers(r);
    FreeMemory(r);
    r = nullptr;
  }
  openFileCount = 0;
}

int ArchiveAwareOpen(const char* name, int readCache, int unused, int asynchronous) {
  // This check guarantees a free slot, without which the scan below would run off the table.
  if (openFileCount >= kMaxArchiveFiles) {
    WriteLogText(kLogTooManyOpenFiles);
    return 0;
  }
  int slot = 0;
  while (files[slot]) ++slot;
  auto* r = static_cast<ArchiveFileRecord*>(AllocZeroedMemory(sizeof(ArchiveFileRecord), __FILE__, __LINE__));
  if (!r) {
    WriteLogText(kLogFileRecordNoMemory);
    return 0;
  }
  // The record is entered and counted before opening, so every failure further down can be undone
  // by FreeFileSlot.
  files[slot] = r;
  ++openFileCount;
  r->asynchronous = asynchronous != 0;

  std::string inner;
  int archiveSlot = ResolveArchivePath(name, &inner);
  bool opened = false;
  if (archiveSlot < 0) {
    r->plainFile = OpenPlainFile(name, readCache, unused, asynchronous);
    opened = r->plainFile != 0;
  } else {
    ArchiveRecord* archive = GetArchive(archiveSlot);
    r->inArchive = true;
    r->archive = archiveSlot;
    if (!FindArchiveFileEntry(*archive, inner, &r->entry)) {
      WriteLogText(kLogNotInArchive);
    } else {
      opened = OpenArchiveFile(r, *archive);
    }
    // Gives back the archive obtained from ResolveArchivePath; after a successful open,
    // ArchiveAwareClose does this.
    if (!opened) ReleaseArchive(archiveSlot);
  }
  if (!opened) {
    FreeFileSlot(slot);
    return 0;
  }
  return static_cast<int>(static_cast<unsigned>(slot) | kHandleTag);
}

int ArchiveAwareClose(int handle) {
  ArchiveFileRecord* r = FindFile(handle);
  if (!r) return -1;
  int result = 0;
  if (r->inArchive) {
    // A background read may still be writing into the compressed buffer or the caller's, so it
    // must end before anything is freed.
    WaitForPendingWork(r);
    FreeBuffers(r);
    ReleaseArchive(r->archive);
  } else {
    result = ClosePlainFile(r->plainFile);
  }
  FreeFileSlot(static_cast<int>(static_cast<unsigned>(handle) & ~kHandleTag));
  return result;
}

int ArchiveAwareTell(int handle) {
  return ServeHandle(handle, -1, TellPlainFile, [](ArchiveFileRecord* r) { return static_cast<int>(r->position); });
}

int ArchiveAwareSeek(int handle, int offset, int origin) {
  return ServeHandle(
      handle, -1, [&](int file) { return SeekPlainFile(file, offset, origin); },
      [&](ArchiveFileRecord* r) {
        int64_t base = origin == kSeekFromCurrent ? r->position : origin == kSeekFromEnd ? r->entry.size : 0;
        // Out-of-range targets are clamped, not refused: in a 100-byte entry at position 90,
        // moving 20 forward lands on 100.
        r->position = std::clamp<int64_t>(base + offset, 0, r->entry.size);
        r->endOfFile = 0;
        return 0;
      });
}

size_t ArchiveAwareRead(void* buffer, size_t elementSize, size_t count, int handle) {
  return ServeHandle(
      handle, size_t{0}, [&](int file) { return ReadPlainFile(buffer, elementSize, count, file); },
      [&](ArchiveFileRecord* r) -> size_t {
        // Whole elements only, as the plain set reads them: when not one
        // whole element remains, nothing is read and the end is flagged.
        if (elementSize == 0) return 0;
        const uint64_t remaining = r->damaged ? 0 : r->entry.size - static_cast<uint64_t>(r->position);
        if (remaining == 0 || remaining < elementSize) {
          r->endOfFile = 1;
          return 0;
        }
        // With 10 bytes remaining, 4-byte elements and a count of 5, this gives 2 elements and 8
        // bytes. The next such read finds 2 bytes, less than one element, and flags the end.
        const size_t elements = static_cast<size_t>(std::min<uint64_t>(count, remaining / elementSize));
        const size_t bytes = elements * elementSize;  // at most `remaining`
        if (bytes == 0) return 0;
        if (r->decoded) {
          memcpy(buffer, r->decoded + r->position, bytes);
        } else {
          ArchiveRecord* archive = GetArchive(r->archive);
          if (!archive || !StartArchiveRead(r, *archive, DataPosition(*archive, r->entry) + r->position,
                                            static_cast<uint8_t*>(buffer), bytes, kPlainRead)) {
            return 0;
          }
        }
        // Advances at once, even when an asynchronous read has only been started; the buffer holds
        // usable bytes once ArchiveAwareIdle returns 1.
        r->position += static_cast<int64_t>(bytes);
        r->endOfFile = 0;
        return elements;
      });
}

int ArchiveAwareEof(int handle) {
  return ServeHandle(handle, -1, QueryPlainFileEof, [](ArchiveFileRecord* r) { return r->endOfFile ? -1 : 0; });
}

int ArchiveAwareIdle(int handle) {
  ArchiveFileRecord* r = FindFile(handle);
  if (!r) return -1;
  if (!r->inArchive) return IsPlainFileIdle(r->plainFile);
  // Avoids ServeHandle, which would block. Polling also does the work: the call that finds the
  // file idle deciphers and decodes before returning 1.
  return FinishArchiveFileRead(r);
}

int ArchiveAwareChangeDirectory(const char* path) {
  SetCurrentDirectoryA(path);
  return 0;
}

int ArchiveAwareGetDirectory(std::string* folder) {
  *folder = CurrentFolderName();
  return 0;
}
