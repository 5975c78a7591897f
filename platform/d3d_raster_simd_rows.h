// Rows of 5:6:5 texels onto 5:6:5 pixels, eight pixels an instruction (SSE2,
// part of every x86-64 processor): copied or blended by a constant source
// alpha (SRCALPHA / INVSRCALPHA), the texels whose raw value lies in the
// colour key's range left out. Each gives the pixels it did from the start
// of the row, a multiple of its lane count; the caller does the rest one by
// one with the same rules. d3d_raster_simd_texels.h has the rows of the other
// formats.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)

namespace raster_rows {

inline __m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// All ones in the lanes whose texel the key leaves out.
inline __m128i Keyed16(__m128i raw, const RasterRowKey& key) {
  if (!key.on) return _mm_setzero_si128();
  __m128i from = _mm_sub_epi16(raw, _mm_set1_epi16(static_cast<short>(key.low)));
  return _mm_cmpeq_epi16(_mm_subs_epu16(from, _mm_set1_epi16(static_cast<short>(key.span))), _mm_setzero_si128());
}

// keep ? old : fresh, lane by lane.
inline __m128i Choose(__m128i keep, __m128i old, __m128i fresh) {
  return _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, fresh));
}

// x / 255 in 16-bit lanes for 0 <= x <= 65025: (x + 1 + (x >> 8)) >> 8.
inline __m128i Divide255(__m128i x) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// floor((s x a + d x (255 - a)) / 255) in 16-bit lanes of 8-bit values.
inline __m128i Blend8(__m128i s, __m128i d, __m128i a, __m128i inverse) {
  return Divide255(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, inverse)));
}

// A 5- or 6-bit field widened to 8 bits by bit replication, and back.
inline __m128i Widen5(__m128i f) { return _mm_or_si128(_mm_slli_epi16(f, 3), _mm_srli_epi16(f, 2)); }
inline __m128i Widen6(__m128i f) { return _mm_or_si128(_mm_slli_epi16(f, 2), _mm_srli_epi16(f, 4)); }

inline __m128i Blend565(__m128i s, __m128i d, __m128i a, __m128i inverse) {
  const __m128i five = _mm_set1_epi16(31), six = _mm_set1_epi16(63);
  __m128i r = Blend8(Widen5(_mm_srli_epi16(s, 11)), Widen5(_mm_srli_epi16(d, 11)), a, inverse);
  __m128i g = Blend8(Widen6(_mm_and_si128(_mm_srli_epi16(s, 5), six)), Widen6(_mm_and_si128(_mm_srli_epi16(d, 5), six)),
                     a, inverse);
  __m128i b = Blend8(Widen5(_mm_and_si128(s, five)), Widen5(_mm_and_si128(d, five)), a, inverse);
  return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_srli_epi16(r, 3), 11), _mm_slli_epi16(_mm_srli_epi16(g, 2), 5)),
                      _mm_srli_epi16(b, 3));
}

}  // namespace raster_rows

// Draws the first pixels of every row of the block, copied, or blended by
// alpha (blend); gives how many of each row.
inline int64_t RasterRowsSimd565(const RasterRowBlock& block, const RasterRowKey& key, bool blend, uint32_t alpha) {
  using namespace raster_rows;
  constexpr int kLanes = 8;
  const __m128i a = _mm_set1_epi16(static_cast<short>(alpha)),
                inverse = _mm_set1_epi16(static_cast<short>(255 - alpha));
  const int64_t done = block.count / kLanes * kLanes;
  for (int64_t y = 0; y < block.rows; ++y) {
    const uint8_t* source = block.source + y * block.sourcePitch;
    uint8_t* target = block.target + y * block.targetPitch;
    for (int64_t i = 0; i < done; i += kLanes) {
      const __m128i s = Load(source + i * 2);
      if (!blend && !key.on) {
        Store(target + i * 2, s);
        continue;
      }
      const __m128i d = Load(target + i * 2);
      Store(target + i * 2, Choose(Keyed16(s, key), d, blend ? Blend565(s, d, a, inverse) : s));
    }
  }
  return done;
}

#else

inline int64_t RasterRowsSimd565(const RasterRowBlock&, const RasterRowKey&, bool, uint32_t) { return 0; }

#endif
