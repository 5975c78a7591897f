#include "engine/core/library/heap.h"

#include "engine/core/library/log.h"
#include "engine/core/library/system_record.h"
#include "engine/core/network/ring_buffer.h"
#include "platform/kernel/kernel.h"

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace {

constexpr size_t kGuardedBytes = 32;
// "以下のメモリ確保情報が破損しました"
constexpr const char kDamagedHeaderMessage[] =
    "\x88\xc8\x89\xba\x82\xcc\x83\x81\x83\x82\x83\x8a\x8a\x6d\x95\xdb\x8f\xee\x95\xf1"
    "\x82\xaa\x94\x6a\x91\xb9\x82\xb5\x82\xdc\x82\xb5\x82\xbd";

HeapState& Heap() { return GetSystemRecord().heap; }

// The header a link number names, or null for "no block" and for numbers
// that a damaged header may hold but the table never gave out.
MemoryBlockHeader* HeaderAt(HeapState& heap, uint32_t link) {
  if (link == kSentinelMemoryLink) return &heap.sentinel;
  if (link == kNoMemoryLink || link >= heap.links.size()) return nullptr;
  return heap.links[link];
}

void RenewGuard(MemoryBlockHeader* header) {
  if (header) std::memcpy(header->guard, header, kGuardedBytes);
}

bool GuardMatches(const MemoryBlockHeader* header) { return std::memcmp(header->guard, header, kGuardedBytes) == 0; }

// Gives the header a link number. May throw std::bad_alloc.
uint32_t TakeLink(HeapState& heap, MemoryBlockHeader* header) {
  if (!heap.freeLinks.empty()) {
    const uint32_t link = heap.freeLinks.back();
    heap.freeLinks.pop_back();
    heap.links[link] = header;
    return link;
  }
  // Room for every number to come back, so FreeMemory never allocates. It
  // grows by doubling, not one number at a time, and before the table
  // grows, so a failure leaves both as they were.
  const size_t numbers = heap.links.size() + 1;
  if (heap.freeLinks.capacity() < numbers) heap.freeLinks.reserve(std::max(numbers, 2 * heap.freeLinks.capacity()));
  heap.links.push_back(header);
  return static_cast<uint32_t>(heap.links.size() - 1);
}

// The header's own link number: its newer neighbour's older link, or the
// head's. A damaged header is looked up in the table instead.
uint32_t OwnLink(HeapState& heap, const MemoryBlockHeader* header) {
  uint32_t link = heap.head;
  if (header->newer != kNoMemoryLink) {
    const MemoryBlockHeader* newer = HeaderAt(heap, header->newer);
    link = newer ? newer->older : kNoMemoryLink;
  }
  if (link > kSentinelMemoryLink && link < heap.links.size() && heap.links[link] == header) return link;
  for (size_t i = kSentinelMemoryLink + 1; i < heap.links.size(); ++i) {
    if (heap.links[i] == header) return static_cast<uint32_t>(i);
  }
  return kNoMemoryLink;
}

void StoreName(char (&out)[16], const char* name) {
  std::memset(out, 0, sizeof out);
  if (!name) return;
  const size_t length = std::strlen(name);
  const size_t kept = std::min(length, sizeof out - 1);
  std::memcpy(out, name + (length - kept), kept);
}

void LogTotals(const HeapState& heap) {
  WriteLogFormat("\tTotal size:%d(%.3fkb)  Alloc num:%d", static_cast<int32_t>(heap.totalSize), heap.totalSize / 1024.0,
                 heap.blockCount);
}

// The allocation and free trace: the block line when traced, then the totals.
void TraceBlock(const HeapState& heap, const char* what, const MemoryBlockHeader* header) {
  if (heap.traceSize < 0 || static_cast<int64_t>(heap.traceSize) == header->size || heap.traceAll == 1) {
    WriteLogText(what);
    FormatMemoryBlockLine(header);
  }
  if (heap.printTotals == 1) LogTotals(heap);
}

// Calls visit(header) from the head along the older links up to the
// sentinel, until visit returns false. A damaged link ends the walk.
template <typename Visit>
void WalkLiveBlocks(HeapState& heap, Visit visit) {
  uint32_t link = heap.head;
  for (size_t steps = 0; link != kSentinelMemoryLink && steps < heap.links.size(); ++steps) {
    const MemoryBlockHeader* header = HeaderAt(heap, link);
    if (!header || !visit(header)) return;
    link = header->older;
  }
}

int AllocationsBeforeFailure = -1;  // the test hook's countdown

bool FailureInjected() {
  if (AllocationsBeforeFailure < 0) return false;
  return AllocationsBeforeFailure-- == 0;
}

// Zeroed blocks of 256 KB and more (header included) are mapped fresh from
// the system. calloc may hand out memory the process had before and clear
// it, mapping in every page; a fresh block maps in only the pages something
// is written into (a font's drawing screen: the text's box; its glyph
// strip: the cells in use). Smaller blocks stay with calloc, whose freed
// memory the next block reuses (small graphs). Under the
// address sanitizer every block stays with its allocator, which checks them
// all.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kFreshBlockBytes = SIZE_MAX;
#else
constexpr size_t kFreshBlockBytes = 256 * 1024;
#endif

// One freed large block that need not be zeroed, kept for the next such
// block that fits it: decoded images come and go one after another, often
// of one size, and malloc maps each of those fresh from the system (its
// threshold for mapping follows the size of the last block it unmapped), so
// each would take its page faults again. The kept block is one of 256 KB to
// 16 MB, taken by a request of at least half its size. Under the address
// sanitizer none is kept, so that it sees every use after free.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kKeptBlockMax = 0;
#else
constexpr size_t kKeptBlockMax = 16 * 1024 * 1024;
#endif
constexpr size_t kKeptBlockMin = 256 * 1024;

struct KeptBlock {
  std::mutex mutex;
  void* raw = nullptr;
  size_t bytes = 0;  // what malloc says the block holds
};

// Never destroyed: blocks freed by static destructors at exit still find it.
KeptBlock& TheKeptBlock() {
  static KeptBlock* kept = new KeptBlock;
  return *kept;
}

void* TakeKeptBlock(size_t bytes) {
  if (bytes < kKeptBlockMin || bytes > kKeptBlockMax) return nullptr;
  KeptBlock& kept = TheKeptBlock();
  std::lock_guard lock(kept.mutex);
  if (kept.raw == nullptr || kept.bytes < bytes || kept.bytes / 2 > bytes) return nullptr;
  kept.bytes = 0;
  return std::exchange(kept.raw, nullptr);
}

// Keeps a block freed from malloc in place of the one kept before, which goes
// back to malloc; false when the block is not of a size to keep.
bool KeepBlock(void* raw) {
  const size_t bytes = malloc_usable_size(raw);
  if (bytes < kKeptBlockMin || bytes > kKeptBlockMax) return false;
  KeptBlock& kept = TheKeptBlock();
  void* old = nullptr;
  {
    std::lock_guard lock(kept.mutex);
    old = std::exchange(kept.raw, raw);
    kept.bytes = bytes;
  }
  std::free(old);
  return true;
}

void* RawBlock(size_t bytes, bool zeroed) {
  if (!zeroed) {
    void* kept = TakeKeptBlock(bytes);
    return kept != nullptr ? kept : std::malloc(bytes);
  }
  return bytes >= kFreshBlockBytes ? VirtualAlloc(bytes) : std::calloc(1, bytes);
}

// A raw block of the given size (header included) back where it came from:
// only one that may have been mapped fresh is looked for among the mappings;
// a large one from malloc may be kept for the next, every other goes
// straight back to malloc.
void FreeRawBlock(void* raw, size_t bytes) {
  if (bytes >= kFreshBlockBytes && (VirtualFree(raw) || KeepBlock(raw))) return;
  std::free(raw);
}

// The raw size of a live block: the larger copy of its size (an overrun that
// damaged one copy leaves the other), with the header.
size_t RawBytesOf(const MemoryBlockHeader* header) {
  uint32_t guardSize;
  std::memcpy(&guardSize, header->guard + offsetof(MemoryBlockHeader, size), sizeof guardSize);
  return size_t{std::max(header->size, guardSize)} + kMemoryBlockHeaderSize;
}

// A block with its header linked in; zeroed blocks come from calloc or,
// when large, fresh from the system, so that memory fresh from the system
// is not written and its pages are only mapped in when they are used.
void* AllocBlock(size_t size, const char* name, int line, bool zeroed) {
  HeapState& heap = Heap();
  // The size must fit the header's 32-bit field together with the header.
  void* raw = nullptr;
  if (size <= UINT32_MAX - kMemoryBlockHeaderSize && !FailureInjected()) {
    raw = RawBlock(size + kMemoryBlockHeaderSize, zeroed);
  }
  auto* header = static_cast<MemoryBlockHeader*>(raw);
  uint32_t link = kNoMemoryLink;
  if (header) {
    try {
      link = TakeLink(heap, header);
    } catch (const std::bad_alloc&) {
      FreeRawBlock(header, size + kMemoryBlockHeaderSize);
      header = nullptr;
    }
  }
  if (!header) {
    DumpMemoryList();
    return nullptr;
  }

  std::memset(header, 0, sizeof *header);
  header->size = static_cast<uint32_t>(size);
  StoreName(header->name, name);
  header->line = static_cast<int16_t>(line);
  header->serial = heap.serialCounter++;

  if (heap.head == kNoMemoryLink) heap.head = kSentinelMemoryLink;
  MemoryBlockHeader* oldHead = HeaderAt(heap, heap.head);
  oldHead->newer = link;
  header->older = heap.head;
  header->newer = kNoMemoryLink;
  heap.head = link;
  RenewGuard(header);
  RenewGuard(oldHead);

  heap.totalSize += header->size;
  ++heap.blockCount;

  TraceBlock(heap, "mem alloc  ", header);
  if (heap.checkGuards == 1) CheckMemoryGuards();
  return header + 1;
}

}  // namespace

void FailMemoryAllocationAfter(int count) { AllocationsBeforeFailure = count; }

void* AllocMemory(size_t size, const char* name, int line) { return AllocBlock(size, name, line, false); }

void* AllocZeroedMemory(size_t size, const char* name, int line) { return AllocBlock(size, name, line, true); }

int FreeMemory(void* block) {
  if (!block) return 0;
  HeapState& heap = Heap();
  MemoryBlockHeader* header = MemoryBlockHeaderOf(block);
  const uint32_t own = OwnLink(heap, header);
  // Not a live block of this heap: freeing it would damage the process heap.
  if (own == kNoMemoryLink) return 0;

  heap.totalSize -= header->size;
  --heap.blockCount;
  if (heap.checkGuards == 1) CheckMemoryGuards();

  MemoryBlockHeader* older = HeaderAt(heap, header->older);
  MemoryBlockHeader* newer = HeaderAt(heap, header->newer);
  if (older) older->newer = header->newer;
  if (newer) newer->older = header->older;
  if (heap.head == own) heap.head = header->older;
  RenewGuard(older);
  RenewGuard(newer);
  heap.links[own] = nullptr;
  heap.freeLinks.push_back(own);  // capacity reserved in TakeLink

  TraceBlock(heap, "mem free  ", header);
  FreeRawBlock(header, RawBytesOf(header));
  return 1;
}

void DumpMemoryList() {
  HeapState& heap = Heap();
  WriteLogText("\n");
  WriteLogFormat("Alloc memory dump");
  WalkLiveBlocks(heap, [](const MemoryBlockHeader* header) {
    FormatMemoryBlockLine(header);
    return true;
  });
  LogTotals(heap);
  WriteLogText("\n");
}

int CheckMemoryGuards() {
  int result = 0;
  WalkLiveBlocks(Heap(), [&result](const MemoryBlockHeader* header) {
    if (GuardMatches(header)) return true;
    WriteLogFormat("%s", kDamagedHeaderMessage);
    FormatMemoryBlockLine(header);
    result = -1;
    return false;
  });
  return result;
}

void FormatMemoryBlockLine(const MemoryBlockHeader* header) {
  const auto* data = reinterpret_cast<const unsigned char*>(header + 1);
  // A damaged header may hold a wrong size: show no more bytes than both
  // copies of the size allow.
  uint32_t guardSize;
  std::memcpy(&guardSize, header->guard + offsetof(MemoryBlockHeader, size), sizeof guardSize);
  const uint32_t shown = std::min({header->size, guardSize, uint32_t{16}});
  char name[16];
  std::memcpy(name, header->name, sizeof name - 1);
  name[sizeof name - 1] = '\0';

  // Up to 16 bytes as text (0x20-0x7F as themselves, others as ".") and
  // as hex, "%02x" each, separated by spaces.
  static constexpr char kHex[] = "0123456789abcdef";
  char text[17];
  char hex[16 * 3];
  uint32_t i = 0;
  for (; i < shown && i < 16; ++i) {
    text[i] = data[i] >= 0x20 && data[i] <= 0x7F ? static_cast<char>(data[i]) : '.';
    hex[3 * i] = kHex[data[i] >> 4];
    hex[3 * i + 1] = kHex[data[i] & 0xF];
    hex[3 * i + 2] = ' ';
  }
  text[i] = '\0';
  hex[i > 0 ? 3 * i - 1 : 0] = '\0';

  char line[256];
  std::snprintf(line, sizeof line, "\tsize:%d(%.3fkb)  file:%s  line:%d  ID:%d  data:<%s> [%s]\n",
                static_cast<int32_t>(header->size), header->size / 1024.0, name, header->line, header->serial, text,
                hex);
  WriteLogText(line);
}

void FreeRingBuffer(RingBuffer* ring) {
  if (!ring) return;
  if (ring->data) FreeMemory(ring->data);
  *ring = RingBuffer{};
}
