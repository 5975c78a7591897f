// The 16-bit paired add and subtract at full strength, a vector at a time on
// any lane set L (pairs in 32-bit lanes), bit for bit as PackedAddSat16Pair
// and PackedSubSat16Pair. Their 33rd bit (the carry out of the right pixel's
// R, the borrow out of bit 31) lives in the right pixel's 16-bit lane: the
// low bit of that lane is clear in both operands of the sum (so the lane's
// average holds the carry in its top bit) and set only in the minuend of the
// difference (so the halves never compare equal). Only templates over L, no
// lambdas (see simd_rows16.h).
#pragma once

#include "engine/softrender/simd_rows16.h"

#if defined(__SSE2__)

namespace softrender::simd {

template <class L>
inline typename L::V AddPairs(typename L::V d, typename L::V s) {
  using V = typename L::V;
  const V m = L::Set32(0xF7DEF7DFu);
  const V a = L::And(d, m), b = L::And(s, m);
  const V t = L::Add32(a, b);
  const V c = L::And(t, L::Set32(0x08210820u));
  const V carryOut = L::And(L::Sra16(L::Avg16(a, b), 15), L::Set32(0xF8000000u));
  return L::Or(t, L::Or(L::Sub32(c, L::Srl32(c, 5)), carryOut));
}

template <class L>
inline typename L::V SubPairs(typename L::V d, typename L::V s) {
  using V = typename L::V;
  const V guards = L::Set32(0x08210820u);
  const V a = L::Or(d, guards), b = L::And(s, L::Set32(0xF7DEF7DFu));
  const V t = L::Sub32(a, b);
  const V c = L::And(t, guards);
  const V noBorrow = L::And(L::Eq16(L::SubSat16(b, a), L::Zero()), L::Set32(0xF8000000u));
  return L::And(t, L::Or(L::Sub32(c, L::Srl32(c, 5)), noBorrow));
}

// The pairs of one vector. With transparency, a pixel whose partner is
// skipped takes the single-pixel form and a skipped pixel stays.
template <class L, bool Add, bool Trans>
inline typename L::V PairRule16(typename L::V s, typename L::V d, typename L::V skip) {
  using V = typename L::V;
  V r = Add ? AddPairs<L>(d, s) : SubPairs<L>(d, s);
  if constexpr (Trans) {
    const V alone = Add ? AddPacked16<L, false>(d, s) : SubPacked16<L>(d, s);
    // Right pixels (high lanes) whose left partner is skipped.
    r = L::Select(L::Sll32(skip, 16), alone, r);
    r = L::Select(skip, d, r);
  }
  return r;
}

}  // namespace softrender::simd
#endif
