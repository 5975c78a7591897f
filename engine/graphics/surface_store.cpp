/*
 * Creates, fills and releases surfaces kept in heap memory. Each surface is two allocations, the
 * record and its pixel block, and ReleaseDirectDrawSurface frees both. Rows are reached through
 * the pitch, which may exceed the visible row size.
 */
#include "engine/graphics/surface_store.h"

#include "engine/core/heap.h"
#include "engine/graphics/graph_image.h"

DirectDrawSurface* CreateDirectDrawSurface(int width, int height, const ColorFormat& format) {
  const int bytes = format.bytesPerPixel;
  if (width < 0 || height < 0 || bytes < 1 || bytes > 4) return nullptr;
  // Five pixels of 3 bytes take 15 bytes and get a pitch of 16; six take 18 and get 32.
  const int64_t pitch = (int64_t{width} * bytes + 15) / 16 * 16;
  const int64_t size = pitch * height;
  if (size > INT32_MAX) return nullptr;
  auto* surface = static_cast<DirectDrawSurface*>(
      AllocZeroedMemory(sizeof(DirectDrawSurface), __FILE__, __LINE__));
  if (surface == nullptr) return nullptr;
  // An empty surface still asks for one byte, so null pixels can only mean a failed allocation.
  surface->pixels = static_cast<uint8_t*>(
      AllocZeroedMemory(static_cast<size_t>(size > 0 ? size : 1), __FILE__, __LINE__));
  if (surface->pixels == nullptr) {
    FreeMemory(surface);
    return nullptr;
  }
  surface->width = width;
  surface->height = height;
  surface->pitch = static_cast<int32_t>(pitch);
  surface->format = format;
  return surface;
}

void ReleaseDirectDrawSurface(DirectDrawSurface* surface) {
  if (surface == nullptr) return;
  FreeMemory(surface->pixels);
  FreeMemory(surface);
}

void FillDirectDrawSurface(DirectDrawSurface* surface, uint32_t value) {
  const int bytes = surface->format.bytesPerPixel;
  for (int y = 0; y < surface->height; ++y) {
    uint8_t* p = surface->pixels + static_cast<intptr_t>(y) * surface->pitch;
    for (int x = 0; x < surface->width; ++x, p += bytes) WritePixelValue(p, bytes, value);
  }
}
