// The bilinear samples of a row (RasterBilinearSamples, d3d_raster_simd_texels.h)
// over a set of lanes L, SSE2's or AVX2's, as d3d_raster_texel_rules.h
// holds the texel rows: only templates over L, so the AVX2 file builds them
// for AVX2 alone.
//
// The reference sums each channel c of the four taps weighted by products of
// the fractions in 1/256 and divides by 65536: with a0 = 256 - wu, a1 = wu
// across and b0 = 256 - wv, b1 = wv down, the sum is
// a0 (b0 c00 + b1 c01) + a1 (b0 c10 + b1 c11). Each bracket is at most
// 255 x 256, so it fits a 16-bit lane; the sum over 65536, floored, is
// worked from the brackets' high and low bytes without leaving 16 bits.
#pragma once

#include "platform/d3d/d3d_raster_texel_rules.h"

#include <cstdint>

namespace raster_texels {

// The lanes' raw texels of a row at the columns and the next ones.
template <typename L, RasterFormat kTexture>
void Pairs(const uint8_t* row, typename L::V columns, const typename L::Window& window, typename L::V* left,
           typename L::V* right) {
  if constexpr (RasterBytesPerPixel(kTexture) == 4) {
    L::Pairs32(row, columns, window, left, right);
  } else {
    L::Pairs16(row, columns, window, left, right);
  }
}

// A tap's raw texels widened, the keyed ones (all ones in keyed)
// transparent black.
template <typename L, RasterFormat kTexture>
typename L::V Tap(typename L::V raw, typename L::V keyed) {
  return L::Choose(keyed, L::Zero(), Widen<L, kTexture>(raw));
}

// The lesser of two signed 32-bit lanes, and the greater.
template <typename L>
typename L::V Least(typename L::V a, typename L::V b) {
  return L::Choose(L::Greater32(a, b), b, a);
}
template <typename L>
typename L::V Most(typename L::V a, typename L::V b) {
  return L::Choose(L::Greater32(a, b), a, b);
}

// b0 x upper + b1 x lower in 16-bit lanes of 8-bit channels (b0 + b1 = 256).
template <typename L>
typename L::V Down(typename L::V upper, typename L::V lower, typename L::V b0, typename L::V b1) {
  return L::Add16(L::Mul16(upper, b0), L::Mul16(lower, b1));
}

// floor((a0 x v0 + a1 x v1) / 65536) for v0, v1 up to 255 x 256 and
// a0 + a1 = 256: with v = 256 h + l, the sum is 256 (a0 h0 + a1 h1) +
// (a0 l0 + a1 l1), both brackets up to 255 x 256, and the floor is that of
// (first + floor(second / 256)) / 256.
template <typename L>
typename L::V Across(typename L::V v0, typename L::V v1, typename L::V a0, typename L::V a1) {
  const typename L::V byte = L::Set16(255);
  const typename L::V high =
      L::Add16(L::Mul16(L::template ShiftRight16<8>(v0), a0), L::Mul16(L::template ShiftRight16<8>(v1), a1));
  const typename L::V low = L::Add16(L::Mul16(L::And(v0, byte), a0), L::Mul16(L::And(v1, byte), a1));
  return L::template ShiftRight16<8>(L::Add16(high, L::template ShiftRight16<8>(low)));
}

// Each pixel's 32-bit weight in the four 16-bit lanes of its channels, for
// the pixels of Bytes16Low (first) and Bytes16High (second).
template <typename L>
void Spread(typename L::V weight, typename L::V* first, typename L::V* second) {
  const typename L::V pair = L::Or(weight, L::template ShiftLeft32<16>(weight));
  *first = L::Lanes32Low(pair);
  *second = L::Lanes32High(pair);
}

template <typename L, RasterFormat kTexture>
void BilinearSamples(const RasterBilinearRow& row, uint32_t* samples, uint32_t* removed) {
  using V = typename L::V;
  const V b0 = L::Set16(256 - row.lowerWeight), b1 = L::Set16(row.lowerWeight), full = L::Set32(256);
  const V lastPair = L::Set32(static_cast<uint32_t>(row.width - 2)), byte = L::Set32(255);
  for (int64_t i = 0; i < row.count; i += L::kPixels) {
    // The whole texels of the positions (-1 to width) and their fractions.
    // Each pixel reads the pair of texels from its whole texel, kept within
    // the row: before the first texel both taps are texel 0, the left of
    // the pair (its weight made all), past the last both are the last
    // texel, the right of the pair.
    const V position = L::Load(reinterpret_cast<const uint8_t*>(row.positions + i));
    const V whole = L::template ShiftRightSigned32<16>(position);
    const V before = L::Greater32(L::Zero(), whole), past = L::Greater32(whole, lastPair);
    const V start = Least<L>(Most<L>(whole, L::Zero()), lastPair);
    const V a1 =
        L::Choose(before, L::Zero(), L::Choose(past, full, L::And(L::template ShiftRight32<8>(position), byte)));
    V upperLeft, upperRight, lowerLeft, lowerRight;
    const typename L::Window window = L::WindowOf(start, row.width);
    Pairs<L, kTexture>(row.upper, start, window, &upperLeft, &upperRight);
    Pairs<L, kTexture>(row.lower, start, window, &lowerLeft, &lowerRight);
    const V k00 = Keyed<L>(upperLeft, row.key), k10 = Keyed<L>(upperRight, row.key);
    const V k01 = Keyed<L>(lowerLeft, row.key), k11 = Keyed<L>(lowerRight, row.key);
    const V t00 = Tap<L, kTexture>(upperLeft, k00), t10 = Tap<L, kTexture>(upperRight, k10);
    const V t01 = Tap<L, kTexture>(lowerLeft, k01), t11 = Tap<L, kTexture>(lowerRight, k11);
    V a0First, a0Second, a1First, a1Second;
    Spread<L>(L::Sub32(full, a1), &a0First, &a0Second);
    Spread<L>(a1, &a1First, &a1Second);
    const V first = Across<L>(Down<L>(L::Bytes16Low(t00), L::Bytes16Low(t01), b0, b1),
                              Down<L>(L::Bytes16Low(t10), L::Bytes16Low(t11), b0, b1), a0First, a1First);
    const V second = Across<L>(Down<L>(L::Bytes16High(t00), L::Bytes16High(t01), b0, b1),
                               Down<L>(L::Bytes16High(t10), L::Bytes16High(t11), b0, b1), a0Second, a1Second);
    L::Store(reinterpret_cast<uint8_t*>(samples + i), L::PackBytes(first, second));
    // Removed where all four taps are keyed, the taps of a clamped side
    // being its one texel.
    const V left = L::And(k00, k01), right = L::And(k10, k11);
    L::Store(reinterpret_cast<uint8_t*>(removed + i),
             L::And(L::Choose(past, right, left), L::Choose(before, left, right)));
  }
}

}  // namespace raster_texels
