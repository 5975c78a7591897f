// Small generated pixel buffers for the converter and graph tests: seeded
// random pixels in any ColorFormat, and guard bytes around every row so that
// a write outside the rectangle shows.
#pragma once

#include "engine/graphics/surfaces/color_format.h"

#include <cstdint>
#include <random>
#include <vector>

constexpr uint8_t kGuardByte = 0xCD;

struct PixelBuffer {
  ColorFormat format{};
  int width = 0;
  int height = 0;
  int pitch = 0;
  std::vector<uint8_t> bytes;

  uint8_t* Data() { return bytes.data(); }
  const uint8_t* Data() const { return bytes.data(); }
  uint8_t* At(int x, int y) { return bytes.data() + y * pitch + x * format.bytesPerPixel; }
  const uint8_t* At(int x, int y) const { return bytes.data() + y * pitch + x * format.bytesPerPixel; }
  uint32_t Get(int x, int y) const;
  void Set(int x, int y, uint32_t value);
};

// A buffer of width x height in format, with 3 spare bytes per row, every
// byte kGuardByte.
PixelBuffer GuardedBuffer(const ColorFormat& format, int width, int height);
// The same filled with random pixels (and, for 8-bit formats, a random
// palette) from seed.
PixelBuffer RandomBuffer(const ColorFormat& format, int width, int height, uint32_t seed);

// Formats used across the tests.
ColorFormat Format565();
ColorFormat Format555();
ColorFormat Format1555();
ColorFormat Format4444();
ColorFormat FormatRgb24();
ColorFormat FormatXrgb32();
ColorFormat FormatArgb32();
ColorFormat FormatPalette();
