// Four 32-bit pixels with one factor at a time, with SSE2: the alpha of an
// alpha source (byte X of each pixel), or the blend-image weight of a plain or
// palette source, in every mode, with and without the bright colour and
// transparency; and the alpha source's whole-word copy. With transparency an
// alpha source's pixel with a = 0 stays and one with a = 255 takes the rule
// without the factor (simd_rows32.h). Products stay exact in 16-bit lanes:
// x f and d x are at most 255 * 255, and the further factor p or f is a high
// product. (Both factors together stay with the one-pixel loops.)
#pragma once

#include "engine/softrender/simd_sse2_rows.h"

#if defined(__SSE2__)

namespace softrender::simd {

// a in the B, G and R lanes of two pixels, 0 in their X lanes.
inline __m128i AlphaLanes(__m128i s16) {
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
  return _mm_and_si128(a, _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0));
}

// The weights of four blend-image bytes in the B, G and R lanes, 0 in X.
struct WeightLanes32 {
  __m128i lo, hi;
  WeightLanes32(const uint8_t* m, const uint8_t* weights) {
    const __m128i w = _mm_setr_epi32(weights[m[0]] * 0x10101, weights[m[1]] * 0x10101, weights[m[2]] * 0x10101,
                                     weights[m[3]] * 0x10101);
    lo = _mm_unpacklo_epi8(w, _mm_setzero_si128());
    hi = _mm_unpackhi_epi8(w, _mm_setzero_si128());
  }
};

// The rule with the factor f (lanes flo, fhi), X unchanged (f 0 in X).
template <bool Bright, int Mode>
inline __m128i FactorFour(__m128i s, __m128i d, __m128i flo, __m128i fhi, const Consts32<Sse2>& k) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
  __m128i xlo = _mm_unpacklo_epi8(s, zero), xhi = _mm_unpackhi_epi8(s, zero);
  if constexpr (Bright) {
    xlo = Product<Sse2>(xlo, k.brightMul, k.brightKeep);
    xhi = Product<Sse2>(xhi, k.brightMul, k.brightKeep);
  }
  if constexpr (Mode == 0) {
    return _mm_packus_epi16(MixBy(dlo, xlo, flo), MixBy(dhi, xhi, fhi));
  } else if constexpr (Mode == 1) {
    return _mm_packus_epi16(MixByProduct(dlo, xlo, flo, k.param), MixByProduct(dhi, xhi, fhi, k.param));
  } else if constexpr (Mode == 2 || Mode == 3) {
    // y = x f p >> 16
    const __m128i y = _mm_packus_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(xlo, flo), k.param),
                                       _mm_mulhi_epu16(_mm_mullo_epi16(xhi, fhi), k.param));
    if constexpr (Mode == 2)
      return AddPacked<Sse2, false, true>(d, y, zero);
    else
      return SubPacked<Sse2, false>(d, y, zero);
  } else {
    static_assert(Mode == 4);
    const __m128i product = _mm_packus_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(xlo, dlo), flo),
                                             _mm_mulhi_epu16(_mm_mullo_epi16(xhi, dhi), fhi));
    return _mm_or_si128(product, _mm_and_si128(d, Words(0xFF000000u)));
  }
}

template <bool Trans, bool Bright, int Mode, Shortcut Op, bool FullP>
inline int AlphaRow32With(uint8_t* d, const uint8_t* s, int width, const BlendContext& c) {
  const Consts32<Sse2> k(c);
  const __m128i zero = _mm_setzero_si128();
  const int blocks = width & ~3;
  for (int i = 0; i < blocks; i += 4) {
    const __m128i sv = Load(s + i * 4);
    const __m128i dv = Load(d + i * 4);
    __m128i r;
    if constexpr (Op == Shortcut::AlphaCopy) {
      r = sv;
    } else {
      r = FactorFour<Bright, Mode>(sv, dv, AlphaLanes(_mm_unpacklo_epi8(sv, zero)),
                                   AlphaLanes(_mm_unpackhi_epi8(sv, zero)), k);
      if constexpr (Trans) {
        const __m128i alpha = _mm_and_si128(sv, Words(0xFF000000u));
        const __m128i opaque = Rule32<Sse2, false, Bright, Mode, Shortcut::None, FullP>(sv, dv, zero, k);
        r = Sse2::Select(_mm_cmpeq_epi32(alpha, Words(0xFF000000u)), opaque, r);
        r = Sse2::Select(_mm_cmpeq_epi32(alpha, zero), dv, r);
      }
    }
    Store(d + i * 4, r);
  }
  return blocks;
}

// An alpha source: draws the first width - width % 4 pixels of a row and
// returns their count.
template <bool Trans, bool Bright, int Mode, Shortcut Op>
inline int AlphaRow32(uint8_t* d, const uint8_t* s, int width, const BlendContext& c) {
  if constexpr (Trans && (Mode == 2 || Mode == 3)) {
    if (c.p == 255) return AlphaRow32With<Trans, Bright, Mode, Op, true>(d, s, width, c);
  }
  return AlphaRow32With<Trans, Bright, Mode, Op, false>(d, s, width, c);
}

// A plain or palette source with a blend image (m: the blend bytes of the
// row's pixels): the same.
template <SourceKind Kind, bool Trans, bool Bright, int Mode>
inline int WeightedRow32(uint8_t* d, const uint8_t* s, const uint8_t* m, int width, const BlendContext& c) {
  using Source = typename SourceOf<true, Kind>::Type;
  const Source src(s, c);
  const Consts32<Sse2> k(c);
  const int blocks = width & ~3;
  for (int i = 0; i < blocks; i += 4) {
    const __m128i sv = src.Colors(i);
    const __m128i dv = Load(d + i * 4);
    const WeightLanes32 w(m + i, c.weights);
    __m128i r = FactorFour<Bright, Mode>(sv, dv, w.lo, w.hi, k);
    if constexpr (Trans) r = Sse2::Select(src.Skip(i, sv), dv, r);
    Store(d + i * 4, r);
  }
  return blocks;
}

}  // namespace softrender::simd
#endif
