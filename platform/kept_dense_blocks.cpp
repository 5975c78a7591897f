#include "platform/kept_dense_blocks.h"

#include <sys/mman.h>

#include <array>
#include <cstring>
#include <mutex>

namespace {

constexpr size_t kMaxKeptBytes = 32 * 1024 * 1024;

struct KeptBlock {
  uint8_t* block = nullptr;
  size_t mapped = 0;
  bool zeroed = false;  // holds only zeros
};

struct KeptBlocks {
  std::mutex mutex;
  std::array<KeptBlock, 16> slots{};
  size_t bytes = 0;
};

// Never destroyed: blocks freed by static destructors at exit still find it.
KeptBlocks& TheKeptBlocks() {
  static KeptBlocks* kept = new KeptBlocks;
  return *kept;
}

// The slot's block of exactly `mapped` bytes, taken out; an empty slot when
// none is kept. A known-zero block is taken first, as it needs no clearing.
KeptBlock TakeSlot(size_t mapped) {
  KeptBlocks& kept = TheKeptBlocks();
  std::lock_guard lock(kept.mutex);
  KeptBlock* found = nullptr;
  for (KeptBlock& slot : kept.slots) {
    if (slot.block == nullptr || slot.mapped != mapped) continue;
    if (found == nullptr || (slot.zeroed && !found->zeroed)) found = &slot;
  }
  if (found == nullptr) return KeptBlock{};
  kept.bytes -= mapped;
  const KeptBlock taken = *found;
  *found = KeptBlock{};
  return taken;
}

bool HasRoom(const KeptBlocks& kept, size_t mapped) {
  if (mapped > kMaxKeptBytes - kept.bytes) return false;
  for (const KeptBlock& slot : kept.slots) {
    if (slot.block == nullptr) return true;
  }
  return false;
}

}  // namespace

uint8_t* TakeKeptDenseBlock(size_t mapped) { return TakeSlot(mapped).block; }

uint8_t* TakeZeroedDenseBlock(size_t mapped, size_t bytes) {
  const KeptBlock taken = TakeSlot(mapped);
  if (taken.block != nullptr && !taken.zeroed) std::memset(taken.block, 0, bytes);
  return taken.block;
}

bool KeepDenseBlock(uint8_t* block, size_t mapped, bool zeroed) {
  KeptBlocks& kept = TheKeptBlocks();
  std::lock_guard lock(kept.mutex);
  if (!HasRoom(kept, mapped)) return false;
  for (KeptBlock& slot : kept.slots) {
    if (slot.block != nullptr) continue;
    slot = KeptBlock{block, mapped, zeroed};
    kept.bytes += mapped;
    return true;
  }
  return false;
}

bool RoomForDenseBlock(size_t mapped) {
  KeptBlocks& kept = TheKeptBlocks();
  std::lock_guard lock(kept.mutex);
  return HasRoom(kept, mapped);
}

void FreeKeptDenseBlocks() {
  decltype(KeptBlocks::slots) freed{};
  {
    KeptBlocks& kept = TheKeptBlocks();
    std::lock_guard lock(kept.mutex);
    freed = kept.slots;
    kept.slots = {};
    kept.bytes = 0;
  }
  for (const KeptBlock& slot : freed) {
    if (slot.block != nullptr) munmap(slot.block, slot.mapped);
  }
}
