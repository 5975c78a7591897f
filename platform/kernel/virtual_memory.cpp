// Fresh memory from the system: anonymous private mappings, with the size of
// each kept for its release.
#include "platform/kernel/kernel.h"

#include <sys/mman.h>

#include <mutex>
#include <unordered_map>

namespace {

// Hands out zero-filled pages and records the size of each block, because munmap needs it and
// VirtualFree gets only the address. One map behind one mutex serves all threads. VirtualFree
// refuses an address that is not the recorded start of a block.
struct Mappings {
  std::mutex mutex;
  std::unordered_map<void*, size_t> sizes;
};

Mappings& TheMappings() {
  static Mappings mappings;
  return mappings;
}

}  // namespace

void* VirtualAlloc(size_t size) {
  if (size == 0) return nullptr;
  void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return nullptr;
  Mappings& mappings = TheMappings();
  try {
    std::lock_guard lock(mappings.mutex);
    mappings.sizes.emplace(block, size);
  } catch (...) {
    munmap(block, size);
    return nullptr;
  }
  return block;
}

BOOL VirtualFree(void* block) {
  if (block == nullptr) return FALSE;
  Mappings& mappings = TheMappings();
  size_t size = 0;
  {
    std::lock_guard lock(mappings.mutex);
    auto it = mappings.sizes.find(block);
    if (it == mappings.sizes.end()) return FALSE;
    size = it->second;
    // Erased before the unmapping: afterwards the kernel may give the same address to another
    // VirtualAlloc, whose emplace would keep a stale size.
    mappings.sizes.erase(it);
  }
  munmap(block, size);
  return TRUE;
}
