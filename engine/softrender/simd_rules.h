// The rule of one vector of pixels for either pixel width, on any lane set
// L: Rule32, or Rule16 with the transparent pixels kept. Only templates over
// L (see simd_generic.h).
#pragma once

#include "engine/softrender/simd_pairs16.h"
#include "engine/softrender/simd_rows32.h"

#include <type_traits>

#if defined(__SSE2__)

namespace softrender::simd {

template <bool Wide, class L>
using Consts = std::conditional_t<Wide, Consts32<L>, Consts16<L>>;

// skip: the transparent pixels (lanes of 0 without transparency).
template <bool Wide, class L, bool Trans, bool Bright, int Mode, Shortcut Op, bool FullP>
inline typename L::V Rule(typename L::V s, typename L::V d, typename L::V skip, const Consts<Wide, L>& k) {
  if constexpr (Wide) {
    return Rule32<L, Trans, Bright, Mode, Op, FullP>(s, d, skip, k);
  } else {
    const typename L::V r = Rule16<L, Bright, Mode, Op, FullP>(s, d, k);
    return Trans ? L::Select(skip, d, r) : r;
  }
}

}  // namespace softrender::simd
#endif
