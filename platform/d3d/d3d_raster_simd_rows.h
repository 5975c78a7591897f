// What the SIMD rows of upright quads (d3d_raster_simd_texels.h) take: a
// block of rows and the colour key as a lane test.
#pragma once

#include <cstdint>

// Rows of count pixels, one above the other: the first texel and pixel of
// each a pitch (in bytes) after the last's.
struct RasterRowBlock {
  const uint8_t* source;
  int64_t sourcePitch;
  uint8_t* target;
  int64_t targetPitch;
  int64_t count, rows;
};

// The colour key as the rows test it: keyed when raw - low, wrapping, is at
// most span.
struct RasterRowKey {
  bool on;
  uint32_t low, span;
};

// The key over raw values of the given bits (16 or 32); a range that holds
// no such value is off.
inline RasterRowKey MakeRasterRowKey(bool on, uint32_t low, uint32_t high, int bits) {
  const uint32_t most = bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
  if (!on || low > high || low > most) return {false, 0, 0};
  return {true, low, (high > most ? most : high) - low};
}
