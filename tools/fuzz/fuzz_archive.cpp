// Fuzzes the archive reader on deciphered archive images: header, header
// block checks, the walk of every folder and entry, name lookups, and the LZ
// decoder on every compressed entry within its bound.
#include "engine/core/archive/archive_format.h"
#include "engine/core/archive/archive_lz.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void Walk(const ArchiveIndex& index, const ArchiveDirectory& directory, const uint8_t* data, size_t size, int depth) {
  if (depth > 64) __builtin_trap();  // Init refuses loops: nesting is bounded by the block
  for (uint32_t i = 0; i < directory.entryCount; ++i) {
    const ArchiveEntry entry = index.ReadEntry(directory, i);
    (void)index.StoredName(entry);
    (void)index.NameMatches(entry, NormalizeArchiveName("A.TXT"));
    if (entry.IsDirectory()) {
      ArchiveDirectory inner;
      if (index.ReadDirectory(entry.dataOffset, &inner)) Walk(index, inner, data, size, depth + 1);
      continue;
    }
    const uint64_t at = uint64_t{index.Header().dataStart} + entry.dataOffset;
    if (at + entry.StoredSize() > size) __builtin_trap();  // Init checks every file's bytes
    if (!entry.IsCompressed() || entry.size > ArchiveLzMaxDecodedSize(entry.compressedSize)) continue;
    std::vector<uint8_t> decoded(entry.size + size_t{1});
    (void)DecodeArchiveLz(data + at, entry.compressedSize, decoded.data(), entry.size);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ArchiveHeader header{};
  if (size < kArchiveHeaderSize || !ParseArchiveHeader(data, &header) || !IsArchiveHeaderSound(header, size)) {
    return 0;
  }
  std::vector<uint8_t> block(data + header.blockOffset, data + header.blockOffset + header.blockSize);
  ArchiveIndex index;
  if (!index.Init(header, std::move(block), size)) return 0;
  Walk(index, index.Root(), data, size, 0);
  ArchiveEntry entry;
  (void)index.FindEntry(index.Root(), NormalizeArchiveName("BASICDATA"), true, &entry);
  (void)index.FindEntry(index.Root(), NormalizeArchiveName("GAME.DAT"), false, &entry);
  return 0;
}
