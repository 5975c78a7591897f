// 14.18 fixed point of the turned blit and the triangle rasteriser: a signed
// 32-bit int holding a value times 2^18, so coordinates and sizes stay
// between -8192 and 8191 pixels. Sums that may leave that range wrap as 32-bit
// ints do; they are computed unsigned, without undefined behaviour.
#pragma once

#include <cstdint>

namespace softrender {

constexpr int kFixedShift = 18;
constexpr int32_t kFixedOne = int32_t{1} << kFixedShift;
constexpr int32_t kFixedMinPixels = -8192;
constexpr int32_t kFixedMaxPixels = 8191;

inline bool InFixedRange(int64_t pixels) { return pixels >= kFixedMinPixels && pixels <= kFixedMaxPixels; }

// Whole pixels of a 14.18 value, truncated toward zero (-0.5 gives 0).
inline int32_t WholePart(int32_t q) { return q / kFixedOne; }

inline int32_t WrappedSum(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrappedDifference(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t WrappedProduct(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

}  // namespace softrender
