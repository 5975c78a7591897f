// The pixels behind a DirectDraw or Direct3D surface. Every image store of
// this library is CPU memory: a surface is a block of rows in a ColorFormat
// with an optional source colour key. Surfaces are never lost.
#pragma once

#include "engine/graphics/color_format.h"

#include <cstdint>

struct DirectDrawSurface {
  uint8_t* pixels;
  int32_t width;
  int32_t height;
  int32_t pitch;        // row size rounded up to 16 bytes
  ColorFormat format;
  uint32_t colorKey;    // source colour key, a pixel value of the format
  int32_t hasColorKey;
};

// A zeroed surface; null for a size that is negative or too large, a format
// of 0 bytes per pixel, or when memory runs out.
DirectDrawSurface* CreateDirectDrawSurface(int width, int height, const ColorFormat& format);
void ReleaseDirectDrawSurface(DirectDrawSurface* surface);
// A colour-fill blit of the whole surface with one pixel value.
void FillDirectDrawSurface(DirectDrawSurface* surface, uint32_t value);
