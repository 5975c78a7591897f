// Rows of 5:6:5 texels onto 5:6:5 pixels, copied or blended by a constant
// source alpha (SRCALPHA / INVSRCALPHA), the keyed texels left out, sixteen
// bits a lane; and rows of texels of any format onto the two screen formats
// (5:6:5 and X8R8G8B8), several pixels an instruction: each texel widened to 8 bits a
// channel, its alpha taken from the texel (times a constant factor) or a
// constant, tested against the alpha test's range, then written as it is or
// blended by that alpha (SRCALPHA with INVSRCALPHA or ONE). Texels the colour
// key or the alpha test removes leave their pixel as it was. Every step is
// the per-pixel rule's own arithmetic, so the pixels are the reference's.
//
// The rules are written once over a set of lanes (d3d_raster_texel_rules.h):
// SSE2's four pixels here, which every x86-64 processor has, and AVX2's eight
// in d3d_raster_avx2.cpp, chosen where the processor has AVX2.
#pragma once

#include "platform/d3d/d3d_raster.h"
#include "platform/d3d/d3d_raster_pixel.h"
#include "platform/d3d/d3d_raster_simd_rows.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// What a row does with each texel, worked out once per draw.
struct RasterTexelPlan {
  enum class Alpha : uint8_t { kConstant, kTexel, kTexelTimes };
  enum class Blend : uint8_t { kNone, kOver, kAdd };
  RasterRowKey key;
  Alpha alpha;
  uint32_t alphaValue;  // the constant alpha, or the factor of the texel's
  bool test;            // the alpha test: passes inside [passLow, passHigh], or outside it
  bool passOutside;
  uint32_t passLow, passHigh;
  Blend blend;
};

// The alpha test's comparison against its reference as a range of passing
// alphas (0-255); NOTEQUAL passes outside the one value.
inline void RasterAlphaTestRange(DWORD func, uint32_t ref, RasterTexelPlan* plan) {
  plan->passOutside = false;
  plan->passLow = 0;
  plan->passHigh = 255;
  switch (func) {
    case D3DCMP_NEVER: plan->passLow = 1, plan->passHigh = 0; break;
    case D3DCMP_LESS: ref == 0 ? (plan->passLow = 1, plan->passHigh = 0) : plan->passHigh = ref - 1; break;
    case D3DCMP_EQUAL: plan->passLow = plan->passHigh = ref; break;
    case D3DCMP_LESSEQUAL: plan->passHigh = ref; break;
    case D3DCMP_GREATER: ref == 255 ? (plan->passLow = 1, plan->passHigh = 0) : plan->passLow = ref + 1; break;
    case D3DCMP_NOTEQUAL: plan->passLow = plan->passHigh = ref, plan->passOutside = true; break;
    case D3DCMP_GREATEREQUAL: plan->passLow = ref; break;
    default: break;
  }
}

// Draws the first pixels of every row of the block by the plan; gives how
// many of each row (a multiple of the lanes' pixels), the caller does the rest.
using RasterTexelRows = int64_t (*)(const RasterRowBlock& block, const RasterTexelPlan& plan);

// The AVX2 rows of a texture format onto a screen format (5:6:5 or
// X8R8G8B8), or null where the processor has no AVX2 or they are not allowed.
RasterTexelRows RasterAvx2TexelRows(RasterFormat texture, RasterFormat target);

// The 5:6:5 rows: copied, or blended by the constant alpha (blend).
using RasterRows565 = int64_t (*)(const RasterRowBlock& block, const RasterRowKey& key, bool blend, uint32_t alpha);

// The AVX2 5:6:5 rows, or null as above.
RasterRows565 RasterAvx2Rows565();

// One row of bilinear samples of a clamped texture whose taps lie on two
// texture rows (its pixels share the texel position along v): per pixel the
// texel position along u less half a texel, in 1/65536 texel, kept within
// -65536..width x 65536 (further out, both taps of a side read the same
// edge texel, whatever their weights); the lower row's weight in 1/256.
// count is a multiple of eight; the texture is any format, 2 to 32767
// texels wide.
struct RasterBilinearRow {
  const uint8_t* upper;
  const uint8_t* lower;
  uint32_t lowerWeight;
  const int32_t* positions;
  int32_t width;
  int64_t count;
  RasterRowKey key;
};

// Writes each pixel's sample as 0xAARRGGBB into samples, by the bilinear
// rule (a keyed tap transparent black), and into removed all ones where
// all four taps are keyed, else 0.
using RasterBilinearSamples = void (*)(const RasterBilinearRow& row, uint32_t* samples, uint32_t* removed);

// The AVX2 samples of a texture format, or null as the rows below.
RasterBilinearSamples RasterAvx2BilinearSamples(RasterFormat texture);

// Writes the first of count samples onto target pixels of a screen format
// (5:6:5 or X8R8G8B8) by the plan as the texel rows write texels (the plan's
// key is not read: removed pixels are left as they were instead); gives how
// many (a multiple of the lanes' pixels), the caller does the rest.
using RasterSampleRows = int64_t (*)(const uint32_t* samples, const uint32_t* removed, uint8_t* target, int64_t count,
                                     const RasterTexelPlan& plan);

// The AVX2 sample rows onto a screen format, or null as below.
RasterSampleRows RasterAvx2SampleRows(RasterFormat target);

// Lets tests run the SSE2 rows on a processor with AVX2 (allowed = false)
// and switch back. Allowed by default.
void AllowRasterAvx2Rows(bool allowed);

#if defined(__SSE2__)

// SSE2's lanes for the rules: four 32-bit pixels.
struct RasterSse2Lanes {
  using V = __m128i;
  static constexpr int kPixels = 4;
  static V Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
  static void Store(uint8_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
  // Four 16-bit values zero-extended to the 32-bit lanes, and back.
  static V Load16(const uint8_t* p) {
    return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const V*>(p)), _mm_setzero_si128());
  }
  static void Store16(uint8_t* p, V v) {
    // Values up to 0xFFFF through the signed pack: moved down and back.
    V packed = _mm_packs_epi32(_mm_sub_epi32(v, Set32(0x8000)), _mm_setzero_si128());
    _mm_storel_epi64(reinterpret_cast<V*>(p), _mm_xor_si128(packed, _mm_set1_epi16(static_cast<short>(0x8000))));
  }
  // What the pairs below may read at once for the columns of a row of the
  // given width (SSE2 reads each pair alone: nothing).
  struct Window {};
  static Window WindowOf(V, int32_t) { return {}; }
  // The 32- or 16-bit texels (zero-extended) of a row at the lanes' columns
  // (left) and at the columns after them (right); a column is at most the
  // row's width less 2, the window the columns' own.
  static void Pairs32(const uint8_t* row, V columns, const Window&, V* left, V* right) {
    alignas(16) int32_t c[4];
    Store(reinterpret_cast<uint8_t*>(c), columns);
    *left = _mm_set_epi32(Word(row, c[3] * 4), Word(row, c[2] * 4), Word(row, c[1] * 4), Word(row, c[0] * 4));
    *right = _mm_set_epi32(Word(row, c[3] * 4 + 4), Word(row, c[2] * 4 + 4), Word(row, c[1] * 4 + 4),
                           Word(row, c[0] * 4 + 4));
  }
  static void Pairs16(const uint8_t* row, V columns, const Window&, V* left, V* right) {
    alignas(16) int32_t c[4];
    Store(reinterpret_cast<uint8_t*>(c), columns);
    const V both = _mm_set_epi32(Word(row, c[3] * 2), Word(row, c[2] * 2), Word(row, c[1] * 2), Word(row, c[0] * 2));
    *left = _mm_and_si128(both, _mm_set1_epi32(0xFFFF));
    *right = _mm_srli_epi32(both, 16);
  }
  // The 32 bits at a byte offset of a row.
  static int Word(const uint8_t* row, int64_t offset) {
    int v;
    std::memcpy(&v, row + offset, 4);
    return v;
  }
  static V Set32(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
  static V Set16(uint32_t v) { return _mm_set1_epi16(static_cast<short>(v)); }
  static V Zero() { return _mm_setzero_si128(); }
  static V And(V a, V b) { return _mm_and_si128(a, b); }
  static V Or(V a, V b) { return _mm_or_si128(a, b); }
  static V Xor(V a, V b) { return _mm_xor_si128(a, b); }
  // keep ? old : fresh, lane by lane.
  static V Choose(V keep, V old, V fresh) {
    return _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, fresh));
  }
  template <int n>
  static V ShiftRight32(V v) {
    return _mm_srli_epi32(v, n);
  }
  template <int n>
  static V ShiftLeft32(V v) {
    return _mm_slli_epi32(v, n);
  }
  template <int n>
  static V ShiftRightSigned32(V v) {
    return _mm_srai_epi32(v, n);
  }
  template <int n>
  static V ShiftRight16(V v) {
    return _mm_srli_epi16(v, n);
  }
  template <int n>
  static V ShiftLeft16(V v) {
    return _mm_slli_epi16(v, n);
  }
  static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
  static V SubSaturated16(V a, V b) { return _mm_subs_epu16(a, b); }
  static V Equal16(V a, V b) { return _mm_cmpeq_epi16(a, b); }
  static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
  static V Sub32(V a, V b) { return _mm_sub_epi32(a, b); }
  static V Add32(V a, V b) { return _mm_add_epi32(a, b); }
  static V Mul16(V a, V b) { return _mm_mullo_epi16(a, b); }
  static V Greater32(V a, V b) { return _mm_cmpgt_epi32(a, b); }
  static V Bytes16Low(V v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
  static V Bytes16High(V v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
  static V Lanes32Low(V a) { return _mm_unpacklo_epi32(a, a); }
  static V Lanes32High(V a) { return _mm_unpackhi_epi32(a, a); }
  static V PackBytes(V low, V high) { return _mm_packus_epi16(low, high); }
  static V AddBytesSaturated(V a, V b) { return _mm_adds_epu8(a, b); }
};

#endif
