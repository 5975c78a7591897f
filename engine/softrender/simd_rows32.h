// 32-bit pixels a vector at a time on any lane set L (four with Sse2, eight
// with AVX2), for sources without blend image: every mode, shortcut, bright
// colour and transparency. Results are those of the one-pixel rules bit for
// bit:
// - channel products stay exact in 16-bit lanes (x p + d (256 - p) and d x
//   are at most 255 * 256); floor(v f / 255) is a high product (Product);
// - the packed add and subtract are rebuilt from saturating byte operations:
//   with a and b the operands with the low bits of G and R (and X) cleared, the
//   byte-wise maximum of the saturated sum and the 32-bit sum is
//   t | (c - (c >> 8)) of PackedAddSat, since the 32-bit sum differs from the
//   saturated one only by the carry it moves into the next byte's low bit;
//   the byte-wise minimum of the saturated and the 32-bit difference is
//   PackedSubSat's t & (c - (c >> 8)) in the same way.
// The byte unpacks and packs work within each 128-bit half of a wider
// vector, which keeps every pixel in its place. Only templates over L, no
// lambdas (see simd_rows16.h).
#pragma once

#include "engine/softrender/simd_generic.h"

#if defined(__SSE2__)

namespace softrender::simd {

// Draw constants in registers: 16-bit lanes B, G, R, X of each pixel.
template <class L>
struct Consts32 {
  using V = typename L::V;
  V brightMul, brightKeep;  // the bright colour's products; X lanes 0
  V brightKeepBytes;        // brightKeep as bytes of packed pixels
  V paramMul;               // P[p]
  V param;                  // p
  V p, q;                   // mode 1: p and 256 - p; X lanes 0 and 256
  explicit Consts32(const BlendContext& c)
      : brightMul(L::Set64(Lanes(c.brightMul[0], c.brightMul[1], c.brightMul[2], 0))),
        brightKeep(L::Set64(Lanes(c.brightKeep[0], c.brightKeep[1], c.brightKeep[2], 0))),
        brightKeepBytes(L::PackS16(brightKeep, brightKeep)),
        paramMul(L::Set16(c.paramMul)),
        param(L::Set16(c.p)),
        p(L::Set64(Lanes(c.p, c.p, c.p, 0))),
        q(L::Set64(Lanes(256 - c.p, 256 - c.p, 256 - c.p, 256))) {}
  static uint64_t Lanes(uint64_t b, uint64_t g, uint64_t r, uint64_t x) {
    return b | (g << 16) | (r << 32) | (x << 48);
  }
};

template <class L, bool Trans>
inline typename L::V KeepSkipped(typename L::V skip, typename L::V d, typename L::V r) {
  if constexpr (Trans)
    return L::Select(skip, d, r);
  else
    return r;
}

// PackedAddSat (Merge) or PackedAddSatNoMerge of d and y. A skipped pixel
// adds nothing to the whole of d (its bits OR'ed with themselves).
template <class L, bool Trans, bool Merge>
inline typename L::V AddPacked(typename L::V d, typename L::V y, typename L::V skip) {
  using V = typename L::V;
  const V m = L::Set32(0x00FEFEFFu);
  V a;
  if constexpr (Trans) {
    y = L::AndNot(skip, y);
    a = L::And(d, L::Or(m, skip));
  } else {
    a = L::And(d, m);
  }
  const V b = L::And(y, m);
  V r = L::Max8(L::AddSat8(a, b), L::Add32(a, b));
  if constexpr (Merge) r = L::Or(r, L::And(L::Or(d, y), L::Set32(0x00010100u)));
  return r;
}

// PackedSubSat of d and y: the guard bits of G and R set in d, their low bits
// cleared in y, and X subtracted by 255 (X becomes 0). A skipped pixel
// subtracts nothing from the whole of d.
template <class L, bool Trans>
inline typename L::V SubPacked(typename L::V d, typename L::V y, typename L::V skip) {
  using V = typename L::V;
  V guards = L::Set32(0x00010100u);
  V b = L::Or(L::And(y, L::Set32(0x00FEFEFFu)), L::Set32(0xFF000000u));
  if constexpr (Trans) {
    guards = L::AndNot(skip, guards);
    b = L::AndNot(skip, b);
  }
  const V a = L::Or(d, guards);
  return L::Min8(L::SubSat8(a, b), L::Sub32(a, b));
}

// Channels of two pixels per 128 bits in 16-bit lanes, lit by the bright colour.
template <class L, bool Bright>
inline typename L::V LitHalf(typename L::V half, const Consts32<L>& k) {
  if constexpr (Bright)
    return Product<L>(half, k.brightMul, k.brightKeep);
  else
    return half;
}

// Mix(d, x, p, 8) = (x p + d (256 - p)) >> 8 in 16-bit lanes; X keeps d (p 0, q 256).
template <class L>
inline typename L::V MixHalf(typename L::V x, typename L::V d, const Consts32<L>& k) {
  return L::Srl16(L::Add16(L::MulLo16(x, k.p), L::MulLo16(d, k.q)), 8);
}

// The pixels of one vector by a leaf's rule. FullP: p = 255 in modes 2 and 3
// (P[255][x] = x).
template <class L, bool Trans, bool Bright, int Mode, Shortcut Op, bool FullP>
inline typename L::V Rule32(typename L::V s, typename L::V d, typename L::V skip, const Consts32<L>& k) {
  using V = typename L::V;
  const V zero = L::Zero();
  const V keepX = L::Set32(0xFF000000u);
  if constexpr (Op == Shortcut::HalfMix) {
    const V m = L::Set32(0x00FEFEFEu);
    return KeepSkipped<L, Trans>(skip, d, L::Avg8(L::And(s, m), L::And(d, m)));
  } else if constexpr (Op == Shortcut::AddNoMerge) {
    return AddPacked<L, Trans, false>(d, s, skip);
  } else if constexpr (Op == Shortcut::SubSat) {
    return SubPacked<L, Trans>(d, s, skip);
  } else if constexpr (Op == Shortcut::ByteAdd) {
    return L::AddSat8(d, Trans ? L::AndNot(skip, s) : s);
  } else if constexpr (Op == Shortcut::ByteSub) {
    return L::SubSat8(d, Trans ? L::AndNot(skip, s) : s);
  } else if constexpr (Mode == 0 && !Bright) {
    return KeepSkipped<L, Trans>(skip, d, s);
  } else if constexpr ((Mode == 2 || Mode == 3) && !Bright && FullP) {
    if constexpr (Mode == 2)
      return AddPacked<L, Trans, true>(d, s, skip);
    else
      return SubPacked<L, Trans>(d, s, skip);
  } else if constexpr (Mode == 0 || ((Mode == 2 || Mode == 3) && FullP)) {
    // The lit source, X 0: the products packed, channels with bright 255 kept.
    const V x = L::Or(
        L::PackUS16(L::MulHi16(L::UnpackLo8(s, zero), k.brightMul), L::MulHi16(L::UnpackHi8(s, zero), k.brightMul)),
        L::And(s, k.brightKeepBytes));
    if constexpr (Mode == 0)
      return KeepSkipped<L, Trans>(skip, d, L::Or(x, L::And(d, keepX)));
    else if constexpr (Mode == 2)
      return AddPacked<L, Trans, true>(d, x, skip);
    else
      return SubPacked<L, Trans>(d, x, skip);
  } else {
    // The lit source in 16-bit lanes, two pixels per 128 bits.
    const V xlo = LitHalf<L, Bright>(L::UnpackLo8(s, zero), k);
    const V xhi = LitHalf<L, Bright>(L::UnpackHi8(s, zero), k);
    if constexpr (Mode == 1) {
      const V r = L::PackUS16(MixHalf<L>(xlo, L::UnpackLo8(d, zero), k), MixHalf<L>(xhi, L::UnpackHi8(d, zero), k));
      return KeepSkipped<L, Trans>(skip, d, r);
    } else if constexpr (Mode == 2 || Mode == 3) {
      const V y = L::PackUS16(L::MulHi16(xlo, k.paramMul), L::MulHi16(xhi, k.paramMul));
      if constexpr (Mode == 2)
        return AddPacked<L, Trans, true>(d, y, skip);
      else
        return SubPacked<L, Trans>(d, y, skip);
    } else {
      static_assert(Mode == 4);
      const V product = L::PackUS16(L::Srl16(L::MulLo16(xlo, L::UnpackLo8(d, zero)), 8),
                                    L::Srl16(L::MulLo16(xhi, L::UnpackHi8(d, zero)), 8));
      // A lit source has X lanes 0; a plain one drops its X product.
      const V colour = Bright ? product : L::AndNot(keepX, product);
      return KeepSkipped<L, Trans>(skip, d, L::Or(colour, L::And(d, keepX)));
    }
  }
}

}  // namespace softrender::simd
#endif
