// Pieces shared by the rules written for any lane set L (Sse2 in
// simd_common.h, the AVX2 sets in avx2_rows.cpp): the bright products and
// the plain sources. Like simd_rows16.h, simd_rows32.h, simd_pairs16.h and
// simd_rules.h, this header holds only templates over L and includes only
// baseline headers besides those, so avx2_rows.cpp can build it for AVX2.
#pragma once

#include "engine/softrender/pixel_rules.h"
#include "engine/softrender/simd_common.h"

#if defined(__SSE2__)

namespace softrender::simd {

// floor(v * f / 255) for 16-bit lanes v <= 255: the high half of v times the
// lane's multiplier (ProductMultiplier), or v itself where keep is set (f = 255).
template <class L>
inline typename L::V Product(typename L::V v, typename L::V mul, typename L::V keep) {
  return L::Or(L::MulHi16(v, mul), L::And(v, keep));
}

// A plain source of Bytes (2 or 4) per pixel: its pixels loaded as they are,
// pixel i at s + i * Bytes. 32-bit pixels compare with the transparent colour
// as whole values; 16-bit ones in 16-bit lanes, so a loop with transparency
// runs only when the transparent colour can match (Keyed); otherwise no
// pixel is transparent.
template <class L, int Bytes>
struct PlainSource {
  using V = typename L::V;
  const uint8_t* s;
  V key;
  PlainSource(const uint8_t* source, const BlendContext& c)
      : s(source), key(Bytes == 4 ? L::Set32(c.transparent) : L::Set16(c.transparent)) {}
  static bool Keyed(uint32_t transparent) { return Bytes == 4 || transparent <= 0xFFFFu; }
  V Colors(int i) const { return L::Load(s + i * Bytes); }
  V Skip(int, V colors) const { return Bytes == 4 ? L::Eq32(colors, key) : L::Eq16(colors, key); }
};

}  // namespace softrender::simd
#endif
