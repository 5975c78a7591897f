// 16-bit 5:6:5 pixels a vector at a time on any lane set L (eight with
// Sse2, sixteen with AVX2), for sources without blend image: every mode,
// shortcut, bright colour and transparency. Each field sits in a 16-bit lane
// of its own, where every product is exact; results are those of the
// one-pixel rules bit for bit:
// - DeltaMix's step p (x - d) / 255 truncated toward zero is the difference of
//   the floored products of its positive and negative parts;
// - floor(v / 63) for v up to 63 * 63 is a high product by 2081, halved;
// - PackedAddSat16 and PackedSubSat16 keep their 17th bit (the carry out of R,
//   the guard above R) as a lane mask: a sum of operands whose bits 5 and 11
//   are clear is never 0xFFFF, so its average's top bit is that carry, and the
//   guard stays set exactly when the unsigned subtraction does not wrap;
// - HalfMix16 is the lane average of both pixels with bits 0, 5 and 11
//   cleared: their sum is even, so the average's rounding adds nothing, and
//   half of it is the sum of the halves the rule adds;
// - the multiply without bright colour takes each field's product as the
//   high half of the fields' product where they stand, placed so that the
//   high half is the product floored at the field's width.
// Only templates over L (see simd_generic.h); lambdas would not follow
// avx2_rows.cpp's target into their bodies, so there are none.
#pragma once

#include "engine/softrender/simd_generic.h"

#if defined(__SSE2__)

namespace softrender::simd {

template <class L>
struct Fields {
  typename L::V r, g, b;
};

template <class L>
inline Fields<L> Split565(typename L::V v) {
  return {L::Srl16(v, 11), L::And(L::Srl16(v, 5), L::Set16(63)), L::And(v, L::Set16(31))};
}

template <class L>
inline typename L::V Join565(const Fields<L>& f) {
  return L::Or(L::Or(L::Sll16(f.r, 11), L::Sll16(f.g, 5)), f.b);
}

// Draw constants in registers.
template <class L>
struct Consts16 {
  using V = typename L::V;
  V mulR, mulG, mulB, keepR, keepG, keepB;  // the bright colour's products
  V paramMul;                               // P[p], and DeltaMix's steps
  V param;                                  // p
  V lerpM, lerpQ;                           // Lerp64Mix: p >> 2 and 63 - (p >> 2)
  explicit Consts16(const BlendContext& c)
      : mulR(L::Set16(c.brightMul[2])),
        mulG(L::Set16(c.brightMul[1])),
        mulB(L::Set16(c.brightMul[0])),
        keepR(L::Set16(c.brightKeep[2])),
        keepG(L::Set16(c.brightKeep[1])),
        keepB(L::Set16(c.brightKeep[0])),
        paramMul(L::Set16(c.paramMul)),
        param(L::Set16(c.p)),
        lerpM(L::Set16(c.p >> 2)),
        lerpQ(L::Set16(63 - (c.p >> 2))) {}
};

// PackedAddSat16 (Merge) or PackedAddSat16NoMerge in each lane.
template <class L, bool Merge>
inline typename L::V AddPacked16(typename L::V d, typename L::V y) {
  using V = typename L::V;
  const V m = L::Set16(0xF7DF), carries = L::Set16(0x0820);
  const V a = L::And(d, m), b = L::And(y, m);
  const V t = L::Add16(a, b);
  const V c = L::And(t, carries);
  const V carryR = L::And(L::Sra16(L::Avg16(a, b), 15), L::Set16(0xF800));
  V r = L::Or(t, L::Or(L::Sub16(c, L::Srl16(c, 5)), carryR));
  if constexpr (Merge) r = L::Or(r, L::And(L::Or(d, y), carries));
  return r;
}

// PackedSubSat16 in each lane.
template <class L>
inline typename L::V SubPacked16(typename L::V d, typename L::V y) {
  using V = typename L::V;
  const V guards = L::Set16(0x0820);
  const V a = L::Or(d, guards), b = L::And(y, L::Set16(0xF7DF));
  const V t = L::Sub16(a, b);
  const V c = L::And(t, guards);
  const V noBorrow = L::And(L::Eq16(L::SubSat16(b, a), L::Zero()), L::Set16(0xF800));
  return L::And(t, L::Or(L::Sub16(c, L::Srl16(c, 5)), noBorrow));
}

// d + D[p][x - d] of one field.
template <class L>
inline typename L::V DeltaMixField(typename L::V d, typename L::V x, typename L::V paramMul) {
  const typename L::V up = L::MulHi16(L::SubSat16(x, d), paramMul);
  const typename L::V down = L::MulHi16(L::SubSat16(d, x), paramMul);
  return L::Sub16(L::Add16(d, up), down);
}

// The fields lit by the bright colour.
template <class L>
inline Fields<L> Light(const Fields<L>& v, const Consts16<L>& k) {
  return {Product<L>(v.r, k.mulR, k.keepR), Product<L>(v.g, k.mulG, k.keepG), Product<L>(v.b, k.mulB, k.keepB)};
}

// Add (mode 2) or subtract (mode 3) the values y after P[p] (the values
// themselves at p = 255, FullP).
template <class L, int Mode, bool FullP>
inline typename L::V AddOrSubtract(typename L::V d, Fields<L> y, const Consts16<L>& k) {
  if constexpr (!FullP) {
    y.r = L::MulHi16(y.r, k.paramMul);
    y.g = L::MulHi16(y.g, k.paramMul);
    y.b = L::MulHi16(y.b, k.paramMul);
  }
  if constexpr (Mode == 2)
    return AddPacked16<L, true>(d, Join565<L>(y));
  else
    return SubPacked16<L>(d, Join565<L>(y));
}

// L[m][s][d] = floor((s m + d (63 - m)) / 63) of one field; floor(v / 63) for
// v up to 63 * 63 is a high product by 2081, halved.
template <class L>
inline typename L::V Lerp64Field(typename L::V s, typename L::V d, const Consts16<L>& k) {
  const typename L::V v = L::Add16(L::MulLo16(s, k.lerpM), L::MulLo16(d, k.lerpQ));
  return L::Srl16(L::MulHi16(v, L::Set16(2081)), 1);
}

// The multiply of unlit pixels: (sr dr) >> 5 is the high half of
// (sr << 11) dr, (sg dg) >> 6 that of (sg << 5) (dg << 5), (sb db) >> 5 that
// of (sb << 11) db.
template <class L>
inline typename L::V Multiply565(typename L::V s, typename L::V d) {
  using V = typename L::V;
  const V green = L::Set16(0x07E0);
  const V r = L::MulHi16(L::And(s, L::Set16(0xF800)), L::Srl16(d, 11));
  const V g = L::MulHi16(L::And(s, green), L::And(d, green));
  const V b = L::MulHi16(L::Sll16(s, 11), L::And(d, L::Set16(31)));
  return L::Or(L::Or(L::Sll16(r, 11), L::Sll16(g, 5)), b);
}

// The pixels of one vector by a leaf's rule, before transparency. FullP:
// p = 255 in modes 2 and 3.
template <class L, bool Bright, int Mode, Shortcut Op, bool FullP>
inline typename L::V Rule16(typename L::V s, typename L::V d, const Consts16<L>& k) {
  using V = typename L::V;
  if constexpr (Op == Shortcut::HalfMix16) {
    const V m = L::Set16(0xF7DE);
    return L::Avg16(L::And(s, m), L::And(d, m));
  } else if constexpr (Op == Shortcut::Lerp64) {
    const Fields<L> sf = Split565<L>(s), df = Split565<L>(d);
    return Join565<L>({Lerp64Field<L>(sf.r, df.r, k), Lerp64Field<L>(sf.g, df.g, k), Lerp64Field<L>(sf.b, df.b, k)});
  } else if constexpr (Mode == 0 && !Bright) {
    return s;
  } else if constexpr ((Mode == 2 || Mode == 3) && !Bright && FullP) {
    if constexpr (Mode == 2)
      return AddPacked16<L, true>(d, s);
    else
      return SubPacked16<L>(d, s);
  } else if constexpr (Mode == 4 && !Bright) {
    return Multiply565<L>(s, d);
  } else {
    Fields<L> x = Split565<L>(s);
    if constexpr (Bright) x = Light<L>(x, k);
    if constexpr (Mode == 0) {
      return Join565<L>(x);
    } else if constexpr (Mode == 1) {
      const Fields<L> df = Split565<L>(d);
      return Join565<L>({DeltaMixField<L>(df.r, x.r, k.paramMul), DeltaMixField<L>(df.g, x.g, k.paramMul),
                         DeltaMixField<L>(df.b, x.b, k.paramMul)});
    } else if constexpr (Mode == 2 || Mode == 3) {
      return AddOrSubtract<L, Mode, FullP>(d, x, k);
    } else {
      static_assert(Mode == 4);
      const Fields<L> df = Split565<L>(d);
      return Join565<L>(
          {L::Srl16(L::MulLo16(x.r, df.r), 5), L::Srl16(L::MulLo16(x.g, df.g), 6), L::Srl16(L::MulLo16(x.b, df.b), 5)});
    }
  }
}

}  // namespace softrender::simd
#endif
