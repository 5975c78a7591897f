// Four 32-bit pixels at a time with SSE2, for plain and palette sources
// without blend image: every mode, shortcut, bright colour and transparency.
// Results are those of the one-pixel rules bit for bit:
// - channel products stay exact in 16-bit lanes (x p + d (256 - p) and d x
//   are at most 255 * 256); floor(v f / 255) is a high product (Product);
// - the packed add and subtract are rebuilt from saturating byte operations:
//   with a and b the operands with the low bits of G and R (and X) cleared, the
//   byte-wise maximum of the saturated sum and the 32-bit sum is
//   t | (c - (c >> 8)) of PackedAddSat, since the 32-bit sum differs from the
//   saturated one only by the carry it moves into the next byte's low bit;
//   the byte-wise minimum of the saturated and the 32-bit difference is
//   PackedSubSat's t & (c - (c >> 8)) in the same way.
#pragma once

#include "engine/softrender/simd_sources.h"

#if defined(__SSE2__)

namespace softrender::simd {

// Draw constants in registers: 16-bit lanes B, G, R, X of two pixels.
struct Consts32 {
  __m128i brightMul, brightKeep;  // the bright colour's products; X lanes 0
  __m128i brightKeepBytes;        // brightKeep as bytes of packed pixels
  __m128i paramMul;               // P[p]
  __m128i param;                  // p
  __m128i p, q;                   // mode 1: p and 256 - p; X lanes 0 and 256
  explicit Consts32(const BlendContext& c) {
    const short mb = static_cast<short>(c.brightMul[0]), mg = static_cast<short>(c.brightMul[1]);
    const short mr = static_cast<short>(c.brightMul[2]);
    const short kb = static_cast<short>(c.brightKeep[0]), kg = static_cast<short>(c.brightKeep[1]);
    const short kr = static_cast<short>(c.brightKeep[2]);
    brightMul = _mm_setr_epi16(mb, mg, mr, 0, mb, mg, mr, 0);
    brightKeep = _mm_setr_epi16(kb, kg, kr, 0, kb, kg, kr, 0);
    brightKeepBytes = _mm_packs_epi16(brightKeep, brightKeep);
    paramMul = Halves(c.paramMul);
    param = Halves(c.p);
    const short pp = static_cast<short>(c.p), qq = static_cast<short>(256 - c.p);
    p = _mm_setr_epi16(pp, pp, pp, 0, pp, pp, pp, 0);
    q = _mm_setr_epi16(qq, qq, qq, 256, qq, qq, qq, 256);
  }
};

template <bool Trans>
inline __m128i KeepSkipped(__m128i skip, __m128i d, __m128i r) {
  if constexpr (Trans) return Select(skip, d, r);
  else return r;
}

// PackedAddSat (Merge) or PackedAddSatNoMerge of d and y. A skipped pixel
// adds nothing to the whole of d (its bits OR'ed with themselves).
template <bool Trans, bool Merge>
inline __m128i AddPacked(__m128i d, __m128i y, __m128i skip) {
  const __m128i m = Words(0x00FEFEFFu);
  __m128i a;
  if constexpr (Trans) {
    y = _mm_andnot_si128(skip, y);
    a = _mm_and_si128(d, _mm_or_si128(m, skip));
  } else {
    a = _mm_and_si128(d, m);
  }
  const __m128i b = _mm_and_si128(y, m);
  __m128i r = _mm_max_epu8(_mm_adds_epu8(a, b), _mm_add_epi32(a, b));
  if constexpr (Merge) r = _mm_or_si128(r, _mm_and_si128(_mm_or_si128(d, y), Words(0x00010100u)));
  return r;
}

// PackedSubSat of d and y: the guard bits of G and R set in d, their low bits
// cleared in y, and X subtracted by 255 (X becomes 0). A skipped pixel
// subtracts nothing from the whole of d.
template <bool Trans>
inline __m128i SubPacked(__m128i d, __m128i y, __m128i skip) {
  __m128i guards = Words(0x00010100u);
  __m128i b = _mm_or_si128(_mm_and_si128(y, Words(0x00FEFEFFu)), Words(0xFF000000u));
  if constexpr (Trans) {
    guards = _mm_andnot_si128(skip, guards);
    b = _mm_andnot_si128(skip, b);
  }
  const __m128i a = _mm_or_si128(d, guards);
  return _mm_min_epu8(_mm_subs_epu8(a, b), _mm_sub_epi32(a, b));
}

// Four pixels of a leaf. FullP: p = 255 in modes 2 and 3 (P[255][x] = x).
template <bool Trans, bool Bright, int Mode, Shortcut Op, bool FullP>
inline __m128i Four(__m128i s, __m128i d, __m128i skip, const Consts32& k) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i keepX = Words(0xFF000000u);
  if constexpr (Op == Shortcut::HalfMix) {
    const __m128i m = Words(0x00FEFEFEu);
    return KeepSkipped<Trans>(skip, d, _mm_avg_epu8(_mm_and_si128(s, m), _mm_and_si128(d, m)));
  } else if constexpr (Op == Shortcut::AddNoMerge) {
    return AddPacked<Trans, false>(d, s, skip);
  } else if constexpr (Op == Shortcut::SubSat) {
    return SubPacked<Trans>(d, s, skip);
  } else if constexpr (Op == Shortcut::ByteAdd) {
    return _mm_adds_epu8(d, Trans ? _mm_andnot_si128(skip, s) : s);
  } else if constexpr (Op == Shortcut::ByteSub) {
    return _mm_subs_epu8(d, Trans ? _mm_andnot_si128(skip, s) : s);
  } else if constexpr (Mode == 0 && !Bright) {
    return KeepSkipped<Trans>(skip, d, s);
  } else if constexpr ((Mode == 2 || Mode == 3) && !Bright && FullP) {
    if constexpr (Mode == 2) return AddPacked<Trans, true>(d, s, skip);
    else return SubPacked<Trans>(d, s, skip);
  } else if constexpr (Mode == 0 || ((Mode == 2 || Mode == 3) && FullP)) {
    // The lit source, X 0: the products packed, channels with bright 255 kept.
    const __m128i x = _mm_or_si128(_mm_packus_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(s, zero), k.brightMul),
                                                    _mm_mulhi_epu16(_mm_unpackhi_epi8(s, zero), k.brightMul)),
                                   _mm_and_si128(s, k.brightKeepBytes));
    if constexpr (Mode == 0) return KeepSkipped<Trans>(skip, d, _mm_or_si128(x, _mm_and_si128(d, keepX)));
    else if constexpr (Mode == 2) return AddPacked<Trans, true>(d, x, skip);
    else return SubPacked<Trans>(d, x, skip);
  } else {
    // The lit source in 16-bit lanes, two pixels per half.
    auto lit = [&](__m128i half) {
      if constexpr (Bright) return Product(half, k.brightMul, k.brightKeep);
      else return half;
    };
    const __m128i xlo = lit(_mm_unpacklo_epi8(s, zero)), xhi = lit(_mm_unpackhi_epi8(s, zero));
    if constexpr (Mode == 1) {
      // Mix(d, x, p, 8) = (x p + d (256 - p)) >> 8; X keeps d (p 0, q 256).
      auto mix = [&](__m128i x, __m128i dd) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, k.p), _mm_mullo_epi16(dd, k.q)), 8);
      };
      const __m128i r = _mm_packus_epi16(mix(xlo, _mm_unpacklo_epi8(d, zero)),
                                         mix(xhi, _mm_unpackhi_epi8(d, zero)));
      return KeepSkipped<Trans>(skip, d, r);
    } else if constexpr (Mode == 2 || Mode == 3) {
      const __m128i y = _mm_packus_epi16(_mm_mulhi_epu16(xlo, k.paramMul), _mm_mulhi_epu16(xhi, k.paramMul));
      if constexpr (Mode == 2) return AddPacked<Trans, true>(d, y, skip);
      else return SubPacked<Trans>(d, y, skip);
    } else {
      static_assert(Mode == 4);
      const __m128i product = _mm_packus_epi16(
          _mm_srli_epi16(_mm_mullo_epi16(xlo, _mm_unpacklo_epi8(d, zero)), 8),
          _mm_srli_epi16(_mm_mullo_epi16(xhi, _mm_unpackhi_epi8(d, zero)), 8));
      // A lit source has X lanes 0; a plain one drops its X product.
      const __m128i colour = Bright ? product : _mm_andnot_si128(keepX, product);
      return KeepSkipped<Trans>(skip, d, _mm_or_si128(colour, _mm_and_si128(d, keepX)));
    }
  }
}

template <class Source, bool Trans, bool Bright, int Mode, Shortcut Op, bool FullP>
inline int Row32With(uint8_t* d, const Source& src, int width, const BlendContext& c) {
  const Consts32 k(c);
  const int blocks = width & ~3;
#pragma GCC unroll 2
  for (int i = 0; i < blocks; i += 4) {
    const __m128i sv = src.Colors(i);
    const __m128i dv = Load(d + i * 4);
    __m128i skip = _mm_setzero_si128();
    if constexpr (Trans) skip = src.Skip(i, sv);
    Store(d + i * 4, Four<Trans, Bright, Mode, Op, FullP>(sv, dv, skip, k));
  }
  return blocks;
}

// Draws the first width - width % 4 pixels of a row; returns their count.
template <SourceKind Kind, bool Trans, bool Bright, int Mode, Shortcut Op>
inline int Row32(uint8_t* d, const uint8_t* s, int width, const BlendContext& c) {
  using Source = typename SourceOf<true, Kind>::Type;
  const Source src(s, c);
  if constexpr ((Mode == 2 || Mode == 3) && Op == Shortcut::None) {
    if (c.p == 255) return Row32With<Source, Trans, Bright, Mode, Op, true>(d, src, width, c);
  }
  return Row32With<Source, Trans, Bright, Mode, Op, false>(d, src, width, c);
}

}  // namespace softrender::simd
#endif
