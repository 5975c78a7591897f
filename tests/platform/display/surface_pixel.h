// One pixel of a DirectDraw stand-in surface, read through a read-only lock.
#pragma once

#include "platform/display/ddraw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

inline uint32_t SurfacePixel(IDirectDrawSurface7* s, int x, int y) {
  DDSURFACEDESC2 desc{};
  EXPECT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
  const auto* row = static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch;
  uint32_t v = 0;
  std::memcpy(&v, row + x * (desc.ddpfPixelFormat.dwRGBBitCount / 8), desc.ddpfPixelFormat.dwRGBBitCount / 8);
  s->Unlock(nullptr);
  return v;
}
