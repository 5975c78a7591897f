// The description of a plain surface of the given size, pixel format and
// capabilities, as CreateSurface takes it.
#pragma once

#include "platform/display/ddraw.h"

inline DDSURFACEDESC2 SurfaceDescription(int width, int height, const DDPIXELFORMAT& format, DWORD caps) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc.dwWidth = DWORD(width);
  desc.dwHeight = DWORD(height);
  desc.ddpfPixelFormat = format;
  desc.ddsCaps.dwCaps = caps;
  return desc;
}
