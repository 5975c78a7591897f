// The pixels behind a 2D or texture image: a surface of the DirectDraw
// stand-in (CPU memory, never lost) with the ColorFormat the engine reads it
// in and its source colour key. The rows never move while the surface lives.
#pragma once

#include "engine/graphics/surfaces/color_format.h"
#include "platform/display/ddraw.h"
#include "platform/owned_ref.h"

#include <cstdint>

struct DirectDrawSurface {
  OwnedRef<IDirectDrawSurface7> surface;  // owns the rows
  uint8_t* pixels;
  int32_t width;
  int32_t height;
  int32_t pitch;  // row size rounded up to 16 bytes
  ColorFormat format;
  uint32_t colorKey;  // source colour key, a pixel value of the format
  int32_t hasColorKey;
};

// A zeroed surface; null for a size that is negative or too large, a format
// of 0 bytes per pixel, or when memory runs out.
DirectDrawSurface* CreateDirectDrawSurface(int width, int height, const ColorFormat& format);
// A Direct3D texture surface (caps TEXTURE, and 3DDEVICE when drawable) in
// the pixel format, read in format; null as above or when the driver takes
// neither that format nor that size.
DirectDrawSurface* CreateTextureSurface(int width, int height, const DDPIXELFORMAT& pixelFormat,
                                        const ColorFormat& format, int drawable);
// The description of a system-memory texture of this size and pixel format,
// for the work and temporary textures that the device loads from.
DDSURFACEDESC2 DescribeSystemMemoryTexture(int width, int height, const DDPIXELFORMAT& pixelFormat);
// A 16-bit Z-buffer surface (caps ZBUFFER, video memory) for a drawable
// image, read as one 16-bit channel; null as above.
DirectDrawSurface* CreateZBufferSurface(int width, int height);
void ReleaseDirectDrawSurface(DirectDrawSurface* surface);
// A colour-fill blit of the whole surface with one pixel value.
void FillDirectDrawSurface(DirectDrawSurface* surface, uint32_t value);
// Sets the source colour key (a pixel value of the format).
void SetDirectDrawSurfaceColorKey(DirectDrawSurface* surface, uint32_t key);
