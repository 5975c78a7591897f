/*
 * Builds the engine's surface records. Every creation path fills a DirectDraw description, adds a
 * pixel format and ends in one maker, which checks the size, creates the surface and wraps it in a
 * heap record with its pixel pointer, pitch and colour format. The record owns the surface, so
 * releasing the record releases the pixels too. Filling and colour keying act on a finished record
 * and need a non-null one.
 */
#include "engine/graphics/surfaces/surface_store.h"

#include "engine/core/library/heap.h"

#include <new>
#include <utility>

namespace {

// Announces a pixel format but leaves it zeroed, so each caller must fill ddpfPixelFormat before
// using the description.
DDSURFACEDESC2 Describe(int width, int height, DWORD caps) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  desc.ddsCaps.dwCaps = caps;
  return desc;
}

// The surface of the description, read in format.
DirectDrawSurface* MakeSurface(DDSURFACEDESC2 desc, const ColorFormat& format) {
  const int bytes = format.bytesPerPixel;
  const int64_t width = desc.dwWidth, height = desc.dwHeight;
  if (bytes < 1 || bytes > 4) return nullptr;
  // The row size is rounded up to 16 bytes in 64-bit arithmetic, so a huge size is refused instead
  // of wrapping: 5 pixels of 3 bytes are 15 bytes, giving a pitch of 16. The figure serves this
  // check only; the record stores the pitch the surface reports.
  const int64_t pitch = (width * bytes + 15) / 16 * 16;
  if (pitch * height > INT32_MAX) return nullptr;
  OwnedRef<IDirectDrawSurface7> made;
  if (CreateOffscreenSurface(&desc, made.Receive()) != DD_OK) return nullptr;
  void* block = AllocZeroedMemory(sizeof(DirectDrawSurface), __FILE__, __LINE__);
  if (block == nullptr) return nullptr;
  auto* surface = new (block) DirectDrawSurface{};
  // Must be read before the move below, which leaves made without its surface.
  const SurfaceMemory memory = made->Memory();
  surface->surface = std::move(made);
  surface->pixels = memory.pixels;
  surface->width = static_cast<int32_t>(width);
  surface->height = static_cast<int32_t>(height);
  surface->pitch = memory.pitch;
  surface->format = format;
  return surface;
}

}  // namespace

DirectDrawSurface* CreateDirectDrawSurface(int width, int height, const ColorFormat& format) {
  const int bytes = format.bytesPerPixel;
  if (width < 0 || height < 0 || bytes < 1 || bytes > 4) return nullptr;
  DDSURFACEDESC2 desc = Describe(width, height, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
  MakeRgbPixelFormat(&desc.ddpfPixelFormat, bytes * 8, format.redMask, format.greenMask, format.blueMask,
                     format.alphaMask);
  if (bytes == 1) desc.ddpfPixelFormat.dwFlags |= DDPF_PALETTEINDEXED8;
  return MakeSurface(desc, format);
}

DirectDrawSurface* CreateTextureSurface(int width, int height, const DDPIXELFORMAT& pixelFormat,
                                        const ColorFormat& format, int drawable) {
  if (width < 0 || height < 0) return nullptr;
  DDSURFACEDESC2 desc = Describe(width, height, DDSCAPS_TEXTURE | (drawable ? DDSCAPS_3DDEVICE : 0));
  desc.ddpfPixelFormat = pixelFormat;
  return MakeSurface(desc, format);
}

DDSURFACEDESC2 DescribeSystemMemoryTexture(int width, int height, const DDPIXELFORMAT& pixelFormat) {
  DDSURFACEDESC2 desc = Describe(width, height, DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY);
  desc.ddpfPixelFormat = pixelFormat;
  return desc;
}

DirectDrawSurface* CreateZBufferSurface(int width, int height) {
  if (width < 0 || height < 0) return nullptr;
  DDSURFACEDESC2 desc = Describe(width, height, DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY);
  desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  desc.ddpfPixelFormat.dwFlags = DDPF_ZBUFFER;
  desc.ddpfPixelFormat.dwRGBBitCount = 16;   // the depth
  desc.ddpfPixelFormat.dwGBitMask = 0xFFFF;  // the Z mask
  ColorFormat depth{};
  BuildColorFormatFromMasks(&depth, 16, 0xFFFF, 0xFFFF, 0xFFFF, 0);
  return MakeSurface(desc, depth);
}

void ReleaseDirectDrawSurface(DirectDrawSurface* surface) {
  if (surface == nullptr) return;
  // The record was built by placement new in engine heap memory, so the destructor, which drops
  // the surface reference, runs by hand before the block is freed.
  surface->~DirectDrawSurface();
  FreeMemory(surface);
}

void FillDirectDrawSurface(DirectDrawSurface* surface, uint32_t value) {
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  fx.dwFillColor = value;
  surface->surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

void SetDirectDrawSurfaceColorKey(DirectDrawSurface* surface, uint32_t key) {
  surface->colorKey = key;
  surface->hasColorKey = 1;
  // Low and high bounds are equal, so exactly one pixel value is keyed out.
  DDCOLORKEY colorKey{key, key};
  surface->surface->SetColorKey(DDCKEY_SRCBLT, &colorKey);
}
