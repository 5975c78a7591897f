/*
 * A small mutex-guarded cache of freed memory blocks, matched by exact mapped size. Keeping a
 * block hands it to the cache and taking it hands it back, with the byte total adjusted in step; a
 * slot is free while its block pointer is null.
 */
#include "platform/kept_dense_blocks.h"

#include <array>
#include <mutex>

namespace {

constexpr size_t kMaxKeptBytes = 32 * 1024 * 1024;

struct KeptBlock {
  uint8_t* block = nullptr;
  size_t mapped = 0;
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

}  // namespace

uint8_t* TakeKeptDenseBlock(size_t mapped) {
  KeptBlocks& kept = TheKeptBlocks();
  std::lock_guard lock(kept.mutex);
  for (KeptBlock& slot : kept.slots) {
    if (slot.block == nullptr || slot.mapped != mapped) continue;
    kept.bytes -= mapped;
    slot.mapped = 0;
    uint8_t* block = slot.block;
    slot.block = nullptr;
    return block;
  }
  return nullptr;
}

bool KeepDenseBlock(uint8_t* block, size_t mapped) {
  KeptBlocks& kept = TheKeptBlocks();
  std::lock_guard lock(kept.mutex);
  // The total never exceeds kMaxKeptBytes, so this subtraction cannot wrap, whereas adding a huge
  // mapped to the total could.
  if (mapped > kMaxKeptBytes - kept.bytes) return false;
  for (KeptBlock& slot : kept.slots) {
    if (slot.block != nullptr) continue;
    slot = KeptBlock{block, mapped};
    kept.bytes += mapped;
    return true;
  }
  return false;
}
