// Eight 16-bit pixels with one factor at a time, with SSE2: the alpha of an
// alpha source (bits 16-23 of each cell), or the blend-image weight of a
// plain or palette source, in every mode, with and without the bright colour
// and transparency; and the alpha source's colour copy. With transparency an
// alpha source's pixel with a = 0 stays and one with a = 255 takes the rule
// without the factor (simd_rows16.h). Every product is exact in 16-bit lanes:
// a field times f is at most 63 * 255, and the multiply's d x (a second
// field) times 8 or 4 stays below 2^14 before its high product by f. (Both
// factors together stay with the one-pixel loops.)
#pragma once

#include "engine/softrender/simd_sse2_rows.h"

#if defined(__SSE2__)

namespace softrender::simd {

// The rule with the factor f. Add and subtract light the source before a
// blend-image weight (LitFirst) but after an alpha.
template <bool Bright, int Mode, bool FullP, bool LitFirst>
inline __m128i FactorEight(__m128i s, __m128i f, __m128i d, const Consts16<Sse2>& k) {
  const Fields<Sse2> sf = Split565<Sse2>(s), df = Split565<Sse2>(d);
  auto light = [&](const Fields<Sse2>& v) {
    if constexpr (Bright)
      return Light<Sse2>(v, k);
    else
      return v;
  };
  if constexpr (Mode == 2 || Mode == 3) {
    // y = P[p][field f >> 8]
    auto weigh = [&](const Fields<Sse2>& v) {
      return Fields<Sse2>{_mm_srli_epi16(_mm_mullo_epi16(v.r, f), 8), _mm_srli_epi16(_mm_mullo_epi16(v.g, f), 8),
                          _mm_srli_epi16(_mm_mullo_epi16(v.b, f), 8)};
    };
    return AddOrSubtract<Sse2, Mode, FullP>(d, LitFirst ? weigh(light(sf)) : light(weigh(sf)), k);
  } else {
    const Fields<Sse2> x = light(sf);
    if constexpr (Mode == 0) {
      return Join565<Sse2>({MixBy(df.r, x.r, f), MixBy(df.g, x.g, f), MixBy(df.b, x.b, f)});
    } else if constexpr (Mode == 1) {
      return Join565<Sse2>({MixByProduct(df.r, x.r, f, k.param), MixByProduct(df.g, x.g, f, k.param),
                            MixByProduct(df.b, x.b, f, k.param)});
    } else {
      static_assert(Mode == 4);
      // floor(d x f / 2^(bits + 8)): d x scaled up to 2^16 / 2^(bits + 8).
      return Join565<Sse2>({_mm_mulhi_epu16(_mm_slli_epi16(_mm_mullo_epi16(x.r, df.r), 3), f),
                            _mm_mulhi_epu16(_mm_slli_epi16(_mm_mullo_epi16(x.g, df.g), 2), f),
                            _mm_mulhi_epu16(_mm_slli_epi16(_mm_mullo_epi16(x.b, df.b), 3), f)});
    }
  }
}

template <bool Trans, bool Bright, int Mode, Shortcut Op, bool FullP>
inline int AlphaRow16With(uint8_t* d, const uint8_t* s, int width, const BlendContext& c) {
  const Consts16<Sse2> k(c);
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
      r = FactorEight<Bright, Mode, FullP, false>(sv, a, dv, k);
      if constexpr (Trans) {
        const __m128i opaque = Rule16<Sse2, Bright, Mode, Shortcut::None, FullP>(sv, dv, k);
        r = Sse2::Select(_mm_cmpeq_epi16(a, Halves(255)), opaque, r);
        r = Sse2::Select(_mm_cmpeq_epi16(a, _mm_setzero_si128()), dv, r);
      }
    }
    Store(d + i * 2, r);
  }
  return blocks;
}

// An alpha source: draws the first width - width % 8 pixels of a row and
// returns their count.
template <bool Trans, bool Bright, int Mode, Shortcut Op>
inline int AlphaRow16(uint8_t* d, const uint8_t* s, int width, const BlendContext& c) {
  if constexpr (Mode == 2 || Mode == 3) {
    if (c.p == 255) return AlphaRow16With<Trans, Bright, Mode, Op, true>(d, s, width, c);
  }
  return AlphaRow16With<Trans, Bright, Mode, Op, false>(d, s, width, c);
}

template <class Source, bool Trans, bool Bright, int Mode, bool FullP>
inline int WeightedRow16With(uint8_t* d, const Source& src, const uint8_t* m, int width, const BlendContext& c) {
  const Consts16<Sse2> k(c);
  const uint8_t* w = c.weights;
  const int blocks = width & ~7;
  for (int i = 0; i < blocks; i += 8) {
    const __m128i sv = src.Colors(i);
    const __m128i dv = Load(d + i * 2);
    const uint8_t* b = m + i;
    const __m128i f = _mm_setr_epi16(w[b[0]], w[b[1]], w[b[2]], w[b[3]], w[b[4]], w[b[5]], w[b[6]], w[b[7]]);
    __m128i r = FactorEight<Bright, Mode, FullP, true>(sv, f, dv, k);
    if constexpr (Trans) r = Sse2::Select(src.Skip(i, sv), dv, r);
    Store(d + i * 2, r);
  }
  return blocks;
}

// A plain or palette source with a blend image (m: the blend bytes of the
// row's pixels): the same.
template <SourceKind Kind, bool Trans, bool Bright, int Mode>
inline int WeightedRow16(uint8_t* d, const uint8_t* s, const uint8_t* m, int width, const BlendContext& c) {
  using Source = typename SourceOf<false, Kind>::Type;
  const Source src(s, c);
  if constexpr (Trans) {
    if (!Source::Keyed(c.transparent)) return WeightedRow16<Kind, false, Bright, Mode>(d, s, m, width, c);
  }
  if constexpr (Mode == 2 || Mode == 3) {
    if (c.p == 255) return WeightedRow16With<Source, Trans, Bright, Mode, true>(d, src, m, width, c);
  }
  return WeightedRow16With<Source, Trans, Bright, Mode, false>(d, src, m, width, c);
}

}  // namespace softrender::simd
#endif
