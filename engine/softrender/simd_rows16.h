// Eight 16-bit 5:6:5 pixels at a time with SSE2, for plain and palette
// sources without blend image: every mode, shortcut, bright colour and
// transparency. Each field sits in a 16-bit lane of its own, where every
// product is exact; results are those of the one-pixel rules bit for bit:
// - DeltaMix's step p (x - d) / 255 truncated toward zero is the difference of
//   the floored products of its positive and negative parts;
// - floor(v / 63) for v up to 63 * 63 is a high product by 2081, halved;
// - PackedAddSat16 and PackedSubSat16 keep their 17th bit (the carry out of R,
//   the guard above R) as a lane mask: a sum of operands whose bits 5 and 11
//   are clear is never 0xFFFF, so its average's top bit is that carry, and the
//   guard stays set exactly when the unsigned subtraction does not wrap.
#pragma once

#include "engine/softrender/simd_sources.h"

#if defined(__SSE2__)

namespace softrender::simd {

struct Fields {
  __m128i r, g, b;
};

inline Fields Split565(__m128i v) {
  return {_mm_srli_epi16(v, 11), _mm_and_si128(_mm_srli_epi16(v, 5), Halves(63)),
          _mm_and_si128(v, Halves(31))};
}

inline __m128i Join565(const Fields& f) {
  return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(f.r, 11), _mm_slli_epi16(f.g, 5)), f.b);
}

// Draw constants in registers.
struct Consts16 {
  __m128i mulR, mulG, mulB, keepR, keepG, keepB;  // the bright colour's products
  __m128i paramMul;                               // P[p], and DeltaMix's steps
  __m128i param;                                  // p
  __m128i lerpM, lerpQ;                           // Lerp64Mix: p >> 2 and 63 - (p >> 2)
  explicit Consts16(const BlendContext& c)
      : mulR(Halves(c.brightMul[2])), mulG(Halves(c.brightMul[1])), mulB(Halves(c.brightMul[0])),
        keepR(Halves(c.brightKeep[2])), keepG(Halves(c.brightKeep[1])),
        keepB(Halves(c.brightKeep[0])), paramMul(Halves(c.paramMul)), param(Halves(c.p)), lerpM(Halves(c.p >> 2)),
        lerpQ(Halves(63 - (c.p >> 2))) {}
};

// PackedAddSat16 (Merge) or PackedAddSat16NoMerge in each lane.
template <bool Merge>
inline __m128i AddPacked16(__m128i d, __m128i y) {
  const __m128i m = Halves(0xF7DF), carries = Halves(0x0820);
  const __m128i a = _mm_and_si128(d, m), b = _mm_and_si128(y, m);
  const __m128i t = _mm_add_epi16(a, b);
  const __m128i c = _mm_and_si128(t, carries);
  const __m128i carryR = _mm_and_si128(_mm_srai_epi16(_mm_avg_epu16(a, b), 15), Halves(0xF800));
  __m128i r = _mm_or_si128(t, _mm_or_si128(_mm_sub_epi16(c, _mm_srli_epi16(c, 5)), carryR));
  if constexpr (Merge) r = _mm_or_si128(r, _mm_and_si128(_mm_or_si128(d, y), carries));
  return r;
}

// PackedSubSat16 in each lane.
inline __m128i SubPacked16(__m128i d, __m128i y) {
  const __m128i guards = Halves(0x0820);
  const __m128i a = _mm_or_si128(d, guards), b = _mm_and_si128(y, Halves(0xF7DF));
  const __m128i t = _mm_sub_epi16(a, b);
  const __m128i c = _mm_and_si128(t, guards);
  const __m128i noBorrow =
      _mm_and_si128(_mm_cmpeq_epi16(_mm_subs_epu16(b, a), _mm_setzero_si128()), Halves(0xF800));
  return _mm_and_si128(t, _mm_or_si128(_mm_sub_epi16(c, _mm_srli_epi16(c, 5)), noBorrow));
}

// d + D[p][x - d] of one field.
inline __m128i DeltaMixField(__m128i d, __m128i x, __m128i paramMul) {
  const __m128i up = _mm_mulhi_epu16(_mm_subs_epu16(x, d), paramMul);
  const __m128i down = _mm_mulhi_epu16(_mm_subs_epu16(d, x), paramMul);
  return _mm_sub_epi16(_mm_add_epi16(d, up), down);
}

// The fields lit by the bright colour.
inline Fields Light(Fields v, const Consts16& k) {
  return {Product(v.r, k.mulR, k.keepR), Product(v.g, k.mulG, k.keepG), Product(v.b, k.mulB, k.keepB)};
}

// Add (mode 2) or subtract (mode 3) the values y after P[p] (the values
// themselves at p = 255, FullP).
template <int Mode, bool FullP>
inline __m128i AddOrSubtract(__m128i d, Fields y, const Consts16& k) {
  if constexpr (!FullP) {
    y.r = _mm_mulhi_epu16(y.r, k.paramMul);
    y.g = _mm_mulhi_epu16(y.g, k.paramMul);
    y.b = _mm_mulhi_epu16(y.b, k.paramMul);
  }
  if constexpr (Mode == 2) return AddPacked16<true>(d, Join565(y));
  else return SubPacked16(d, Join565(y));
}

// floor(v / 63) for v up to 63 * 63.
inline __m128i Div63(__m128i v) { return _mm_srli_epi16(_mm_mulhi_epu16(v, Halves(2081)), 1); }

// Eight pixels of a leaf, before transparency. FullP: p = 255 in modes 2 and 3.
template <bool Bright, int Mode, Shortcut Op, bool FullP>
inline __m128i Eight(__m128i s, __m128i d, const Consts16& k) {
  if constexpr (Op == Shortcut::HalfMix16) {
    const __m128i m = Halves(0x7BEF);
    return _mm_add_epi16(_mm_and_si128(_mm_srli_epi16(s, 1), m), _mm_and_si128(_mm_srli_epi16(d, 1), m));
  } else if constexpr (Op == Shortcut::Lerp64) {
    // L[m][s][d] = floor((s m + d (63 - m)) / 63) per field.
    const Fields sf = Split565(s), df = Split565(d);
    auto lerp = [&](__m128i a, __m128i b) {
      return Div63(_mm_add_epi16(_mm_mullo_epi16(a, k.lerpM), _mm_mullo_epi16(b, k.lerpQ)));
    };
    return Join565({lerp(sf.r, df.r), lerp(sf.g, df.g), lerp(sf.b, df.b)});
  } else if constexpr (Mode == 0 && !Bright) {
    return s;
  } else if constexpr ((Mode == 2 || Mode == 3) && !Bright && FullP) {
    if constexpr (Mode == 2) return AddPacked16<true>(d, s);
    else return SubPacked16(d, s);
  } else {
    Fields x = Split565(s);
    if constexpr (Bright) x = Light(x, k);
    if constexpr (Mode == 0) {
      return Join565(x);
    } else if constexpr (Mode == 1) {
      const Fields df = Split565(d);
      return Join565({DeltaMixField(df.r, x.r, k.paramMul), DeltaMixField(df.g, x.g, k.paramMul),
                      DeltaMixField(df.b, x.b, k.paramMul)});
    } else if constexpr (Mode == 2 || Mode == 3) {
      return AddOrSubtract<Mode, FullP>(d, x, k);
    } else {
      static_assert(Mode == 4);
      const Fields df = Split565(d);
      return Join565({_mm_srli_epi16(_mm_mullo_epi16(x.r, df.r), 5),
                      _mm_srli_epi16(_mm_mullo_epi16(x.g, df.g), 6),
                      _mm_srli_epi16(_mm_mullo_epi16(x.b, df.b), 5)});
    }
  }
}

template <class Source, bool Trans, bool Bright, int Mode, Shortcut Op, bool FullP>
inline int Row16With(uint8_t* d, const Source& src, int width, const BlendContext& c) {
  const Consts16 k(c);
  const int blocks = width & ~7;
  for (int i = 0; i < blocks; i += 8) {
    const __m128i sv = src.Colors(i);
    const __m128i dv = Load(d + i * 2);
    __m128i r = Eight<Bright, Mode, Op, FullP>(sv, dv, k);
    if constexpr (Trans) r = Select(src.Skip(i, sv), dv, r);
    Store(d + i * 2, r);
  }
  return blocks;
}

// Draws the first width - width % 8 pixels of a row; returns their count.
template <SourceKind Kind, bool Trans, bool Bright, int Mode, Shortcut Op>
inline int Row16(uint8_t* d, const uint8_t* s, int width, const BlendContext& c) {
  using Source = typename SourceOf<false, Kind>::Type;
  const Source src(s, c);
  if constexpr (Trans) {
    // A transparent colour that no pixel can hold: every pixel is drawn.
    if (!Source::Keyed(c.transparent)) return Row16<Kind, false, Bright, Mode, Op>(d, s, width, c);
  }
  if constexpr ((Mode == 2 || Mode == 3) && Op == Shortcut::None) {
    if (c.p == 255) return Row16With<Source, Trans, Bright, Mode, Op, true>(d, src, width, c);
  }
  return Row16With<Source, Trans, Bright, Mode, Op, false>(d, src, width, c);
}

}  // namespace softrender::simd
#endif
