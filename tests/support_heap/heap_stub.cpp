// Stand-in for the tracked heap (engine/core/heap.h) until it lands: plain
// malloc and free, so tests can link InitSoftImage and ReleaseMemImg.
#include "engine/core/heap.h"

#include <cstdlib>

void* AllocMemory(size_t size, const char*, int) { return std::malloc(size ? size : 1); }
void* AllocZeroedMemory(size_t size, const char*, int) { return std::calloc(size ? size : 1, 1); }
int FreeMemory(void* block) {
  std::free(block);
  return 0;
}
