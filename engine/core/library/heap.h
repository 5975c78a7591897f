// The tracked heap: every library allocation carries a 64-byte header that
// records where it was made, links it into the list of live blocks and guards
// itself, so the log can report totals, trace allocations, detect damaged
// headers and list every block still alive at library end.
#pragma once

#include <cstddef>
#include <cstdint>

// The header in front of every block. Bytes 0-31 hold the fields, bytes 32-63
// a copy of them, so that an overrun from the block before is caught.
//
// The build is 64-bit, but the header keeps its 64 bytes and its 32-byte
// guarded part, so the list links are 32-bit link numbers rather than
// pointers: a link number indexes the heap's link table (HeapState::links),
// which maps it to the header. 0 is "no block"; 1 is the sentinel that ends
// the list. A block's own link number is found from its newer neighbour (or
// is the head's), so it needs no field of its own.
struct MemoryBlockHeader {
  char name[16];      // last 15 characters of the caller's name, NUL-terminated
  uint16_t serial;    // allocation counter, wrapping
  int16_t line;       // the caller's number argument
  uint32_t size;      // size of the caller's block in bytes
  uint32_t older;     // link toward the list's end (the sentinel)
  uint32_t newer;     // link toward the head; 0 for the head
  uint8_t guard[32];  // copy of bytes 0-31
};
static_assert(sizeof(MemoryBlockHeader) == 64, "the block header is 64 bytes");

constexpr size_t kMemoryBlockHeaderSize = sizeof(MemoryBlockHeader);
constexpr uint32_t kNoMemoryLink = 0;
constexpr uint32_t kSentinelMemoryLink = 1;

// Allocates size bytes behind a new header; null when the heap is exhausted
// (the full block list is logged first) or the size does not fit the 32-bit
// size field. name is usually a source file name and may be null.
void* AllocMemory(size_t size, const char* name, int line);
// As AllocMemory, the block filled with zeros. Memory fresh from the system
// is zero already and is not written here: its pages are only mapped in when
// they are first used.
void* AllocZeroedMemory(size_t size, const char* name, int line);
// 0 for null; else unlinks and frees the block and returns 1.
int FreeMemory(void* block);

// Logs every live block, newest first, and the totals.
void DumpMemoryList();
// 0, or -1 after logging the first header whose guard differs from its fields.
int CheckMemoryGuards();
// Logs one line describing the block: size, name, line, serial and its first
// 16 bytes as text and as hex.
void FormatMemoryBlockLine(const MemoryBlockHeader* header);

// The header of a block that AllocMemory returned.
inline MemoryBlockHeader* MemoryBlockHeaderOf(void* block) {
  return reinterpret_cast<MemoryBlockHeader*>(static_cast<unsigned char*>(block) - kMemoryBlockHeaderSize);
}

// Test hook: after count more allocations, the next one fails as on an
// exhausted heap (once); -1 lets every allocation through again.
void FailMemoryAllocationAfter(int count);

struct RingBuffer;
// Frees the ring's data block (when set) and clears the ring.
void FreeRingBuffer(RingBuffer* ring);
