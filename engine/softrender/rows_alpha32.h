// Four 32-bit pixels of an alpha source at a time with SSE2, without blend
// image: the alpha factor a (byte X of each source pixel) in every mode, with
// and without the bright colour and transparency, and the whole-word copy.
// With transparency a pixel with a = 0 stays and one with a = 255 takes the
// rule without the factor (rows_simd32.h). Products stay exact in 16-bit
// lanes: x a and d x are at most 255 * 255, and the further factor p or a is
// a high product.
#pragma once

#include "engine/softrender/rows_simd32.h"

#if defined(__SSE2__)

namespace softrender::simd {

// a in the B, G and R lanes of two pixels, 0 in their X lanes.
inline __m128i AlphaLanes(__m128i s16) {
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
  return _mm_and_si128(a, _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0));
}

// The rule with the factor a, X unchanged (the X lanes' factor is 0).
template <bool Bright, int Mode>
inline __m128i AlphaFour(__m128i s, __m128i d, const Consts32& k) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
  const __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
  const __m128i alo = AlphaLanes(slo), ahi = AlphaLanes(shi);
  __m128i xlo = slo, xhi = shi;
  if constexpr (Bright) {
    xlo = Product(slo, k.brightMul, k.brightKeep);
    xhi = Product(shi, k.brightMul, k.brightKeep);
  }
  const __m128i p = k.param;
  if constexpr (Mode == 0) {
    return _mm_packus_epi16(MixBy(dlo, xlo, alo), MixBy(dhi, xhi, ahi));
  } else if constexpr (Mode == 1) {
    return _mm_packus_epi16(MixByProduct(dlo, xlo, alo, p), MixByProduct(dhi, xhi, ahi, p));
  } else if constexpr (Mode == 2 || Mode == 3) {
    // y = x a p >> 16
    const __m128i y = _mm_packus_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(xlo, alo), p),
                                       _mm_mulhi_epu16(_mm_mullo_epi16(xhi, ahi), p));
    if constexpr (Mode == 2) return AddPacked<false, true>(d, y, zero);
    else return SubPacked<false>(d, y, zero);
  } else {
    static_assert(Mode == 4);
    const __m128i product = _mm_packus_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(xlo, dlo), alo),
                                             _mm_mulhi_epu16(_mm_mullo_epi16(xhi, dhi), ahi));
    return _mm_or_si128(product, _mm_and_si128(d, Words(0xFF000000u)));
  }
}

template <bool Trans, bool Bright, int Mode, Shortcut Op, bool FullP>
inline int AlphaRow32With(uint8_t* d, const uint8_t* s, int width, const BlendContext& c) {
  const Consts32 k(c);
  const int blocks = width & ~3;
  for (int i = 0; i < blocks; i += 4) {
    const __m128i sv = Load(s + i * 4);
    const __m128i dv = Load(d + i * 4);
    __m128i r;
    if constexpr (Op == Shortcut::AlphaCopy) {
      r = sv;
    } else {
      r = AlphaFour<Bright, Mode>(sv, dv, k);
      if constexpr (Trans) {
        const __m128i alpha = _mm_and_si128(sv, Words(0xFF000000u));
        const __m128i opaque = Four<false, Bright, Mode, Shortcut::None, FullP>(sv, dv, dv, k);
        r = Select(_mm_cmpeq_epi32(alpha, Words(0xFF000000u)), opaque, r);
        r = Select(_mm_cmpeq_epi32(alpha, _mm_setzero_si128()), dv, r);
      }
    }
    Store(d + i * 4, r);
  }
  return blocks;
}

// Draws the first width - width % 4 pixels of a row; returns their count.
template <bool Trans, bool Bright, int Mode, Shortcut Op>
inline int AlphaRow32(uint8_t* d, const uint8_t* s, int width, const BlendContext& c) {
  if constexpr (Trans && (Mode == 2 || Mode == 3)) {
    if (c.p == 255) return AlphaRow32With<Trans, Bright, Mode, Op, true>(d, s, width, c);
  }
  return AlphaRow32With<Trans, Bright, Mode, Op, false>(d, s, width, c);
}

}  // namespace softrender::simd
#endif
