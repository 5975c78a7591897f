// Eight 16-bit pixels of an alpha source at a time with SSE2, without blend
// image: the alpha factor a (bits 16-23 of each cell) in every mode, with and
// without the bright colour and transparency, and the colour copy. With
// transparency a pixel with a = 0 stays and one with a = 255 takes the rule
// without the factor (rows_simd16.h). Every product is exact in 16-bit lanes:
// a field times a is at most 63 * 255, and the multiply's d x (a second
// field) times 8 or 4 stays below 2^14 before its high product by a.
#pragma once

#include "engine/softrender/rows_simd16.h"

#if defined(__SSE2__)

namespace softrender::simd {

// The rule with the factor a.
template <bool Bright, int Mode, bool FullP>
inline __m128i AlphaEight(__m128i s, __m128i a, __m128i d, const Consts16& k) {
  const Fields sf = Split565(s), df = Split565(d);
  Fields x = sf;
  if constexpr (Bright) {
    x.r = Product(x.r, k.mulR, k.keepR);
    x.g = Product(x.g, k.mulG, k.keepG);
    x.b = Product(x.b, k.mulB, k.keepB);
  }
  if constexpr (Mode == 0) {
    return Join565({MixBy(df.r, x.r, a), MixBy(df.g, x.g, a), MixBy(df.b, x.b, a)});
  } else if constexpr (Mode == 1) {
    return Join565({MixByProduct(df.r, x.r, a, k.param), MixByProduct(df.g, x.g, a, k.param),
                    MixByProduct(df.b, x.b, a, k.param)});
  } else if constexpr (Mode == 2 || Mode == 3) {
    // The alpha first, on the unlit source; then the bright colour and P[p].
    Fields y = {_mm_srli_epi16(_mm_mullo_epi16(sf.r, a), 8), _mm_srli_epi16(_mm_mullo_epi16(sf.g, a), 8),
                _mm_srli_epi16(_mm_mullo_epi16(sf.b, a), 8)};
    if constexpr (Bright) {
      y.r = Product(y.r, k.mulR, k.keepR);
      y.g = Product(y.g, k.mulG, k.keepG);
      y.b = Product(y.b, k.mulB, k.keepB);
    }
    if constexpr (!FullP) {
      y.r = _mm_mulhi_epu16(y.r, k.paramMul);
      y.g = _mm_mulhi_epu16(y.g, k.paramMul);
      y.b = _mm_mulhi_epu16(y.b, k.paramMul);
    }
    if constexpr (Mode == 2) return AddPacked16<true>(d, Join565(y));
    else return SubPacked16(d, Join565(y));
  } else {
    static_assert(Mode == 4);
    // floor(d x a / 2^(bits + 8)): d x scaled up to 2^16 / 2^(bits + 8).
    return Join565({_mm_mulhi_epu16(_mm_slli_epi16(_mm_mullo_epi16(x.r, df.r), 3), a),
                    _mm_mulhi_epu16(_mm_slli_epi16(_mm_mullo_epi16(x.g, df.g), 2), a),
                    _mm_mulhi_epu16(_mm_slli_epi16(_mm_mullo_epi16(x.b, df.b), 3), a)});
  }
}

template <bool Trans, bool Bright, int Mode, Shortcut Op, bool FullP>
inline int AlphaRow16With(uint8_t* d, const uint8_t* s, int width, const BlendContext& c) {
  const Consts16 k(c);
  const AlphaSource16 src(s, c);
  const int blocks = width & ~7;
  for (int i = 0; i < blocks; i += 8) {
    const __m128i sv = src.Colors(i);
    const __m128i dv = Load(d + i * 2);
    __m128i r;
    if constexpr (Op == Shortcut::AlphaCopy) {
      r = sv;
    } else {
      const __m128i a = src.Alphas(i);
      r = AlphaEight<Bright, Mode, FullP>(sv, a, dv, k);
      if constexpr (Trans) {
        const __m128i opaque = Eight<Bright, Mode, Shortcut::None, FullP>(sv, dv, k);
        r = Select(_mm_cmpeq_epi16(a, Halves(255)), opaque, r);
        r = Select(_mm_cmpeq_epi16(a, _mm_setzero_si128()), dv, r);
      }
    }
    Store(d + i * 2, r);
  }
  return blocks;
}

// Draws the first width - width % 8 pixels of a row; returns their count.
template <bool Trans, bool Bright, int Mode, Shortcut Op>
inline int AlphaRow16(uint8_t* d, const uint8_t* s, int width, const BlendContext& c) {
  if constexpr (Mode == 2 || Mode == 3) {
    if (c.p == 255) return AlphaRow16With<Trans, Bright, Mode, Op, true>(d, s, width, c);
  }
  return AlphaRow16With<Trans, Bright, Mode, Op, false>(d, s, width, c);
}

}  // namespace softrender::simd
#endif
