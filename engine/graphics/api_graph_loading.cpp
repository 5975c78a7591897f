// The API entries of graph loading and the restore after a device loss: each
// runs under ApiLock.
#include "engine/core/api.h"
#include "engine/core/api/api_lock.h"
#include "engine/graphics/graphics_system.h"
#include "engine/graphics/graphs/graph_loading.h"

int ApiLoadGraphWithAlphaOption(const char* fileName) {
  ApiLockScope lock;
  return LoadGraphWithAlphaOption(fileName);
}

int ApiRestoreAllGraphsNow() {
  ApiLockScope lock;
  return RestoreAllGraphsNow();
}

int ApiDecodeGraphFromMemory(const void* block, int size, const void* alphaBlock, int alphaSize, int textureAllowed,
                             int mirror) {
  ApiLockScope lock;
  return DecodeGraphFromMemory(block, size, alphaBlock, alphaSize, textureAllowed, mirror);
}
