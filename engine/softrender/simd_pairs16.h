// The 16-bit paired add and subtract at full strength, eight pixels (four
// pairs in 32-bit lanes) at a time with SSE2, bit for bit as
// PackedAddSat16Pair and PackedSubSat16Pair. Their 33rd bit (the carry out of
// the right pixel's R, the borrow out of bit 31) lives in the right pixel's
// 16-bit lane: the low bit of that lane is clear in both operands of the sum
// (so the lane's average holds the carry in its top bit) and set only in the
// minuend of the difference (so the halves never compare equal).
#pragma once

#include "engine/softrender/simd_rows16.h"

#if defined(__SSE2__)

namespace softrender::simd {

inline __m128i AddPairs(__m128i d, __m128i s) {
  const __m128i m = Words(0xF7DEF7DFu);
  const __m128i a = _mm_and_si128(d, m), b = _mm_and_si128(s, m);
  const __m128i t = _mm_add_epi32(a, b);
  const __m128i c = _mm_and_si128(t, Words(0x08210820u));
  const __m128i carryOut = _mm_and_si128(_mm_srai_epi16(_mm_avg_epu16(a, b), 15), Words(0xF8000000u));
  return _mm_or_si128(t, _mm_or_si128(_mm_sub_epi32(c, _mm_srli_epi32(c, 5)), carryOut));
}

inline __m128i SubPairs(__m128i d, __m128i s) {
  const __m128i guards = Words(0x08210820u);
  const __m128i a = _mm_or_si128(d, guards), b = _mm_and_si128(s, Words(0xF7DEF7DFu));
  const __m128i t = _mm_sub_epi32(a, b);
  const __m128i c = _mm_and_si128(t, guards);
  const __m128i noBorrow = _mm_and_si128(_mm_cmpeq_epi16(_mm_subs_epu16(b, a), _mm_setzero_si128()),
                                         Words(0xF8000000u));
  return _mm_and_si128(t, _mm_or_si128(_mm_sub_epi32(c, _mm_srli_epi32(c, 5)), noBorrow));
}

// Draws the first width - width % 8 pixels of a row in pairs from its left
// end; returns their count. With transparency, a pixel whose partner is
// skipped takes the single-pixel form and a skipped pixel stays.
template <bool Add, bool Trans, class Source>
inline int Pairs16With(uint8_t* d, const Source& src, int width) {
  const int blocks = width & ~7;
  for (int i = 0; i < blocks; i += 8) {
    const __m128i sv = src.Colors(i);
    const __m128i dv = Load(d + i * 2);
    __m128i r = Add ? AddPairs(dv, sv) : SubPairs(dv, sv);
    if constexpr (Trans) {
      const __m128i skip = src.Skip(i, sv);
      const __m128i alone = Add ? AddPacked16<false>(dv, sv) : SubPacked16(dv, sv);
      // Right pixels (high lanes) whose left partner is skipped.
      r = Select(_mm_slli_epi32(skip, 16), alone, r);
      r = Select(skip, dv, r);
    }
    Store(d + i * 2, r);
  }
  return blocks;
}

template <SourceKind Kind, bool Add, bool Trans>
inline int Pairs16(uint8_t* d, const uint8_t* s, int width, const BlendContext& c) {
  using Source = typename SourceOf<false, Kind>::Type;
  const Source src(s, c);
  if constexpr (Trans) {
    if (!Source::Keyed(c.transparent)) return Pairs16With<Add, false>(d, src, width);
  }
  return Pairs16With<Add, Trans>(d, src, width);
}

}  // namespace softrender::simd
#endif
