// The SSE2 row loops, for every source kind (plain, palette, and alpha cells
// read as plain colours): a row's first pixels by whole vectors, with the
// rules of simd_rules.h. Each returns how many pixels it drew; the rest of
// the row runs one pixel at a time. Kernels call them where no AVX2 row
// (avx2_rows.h) is chosen.
#pragma once

#include "engine/softrender/simd_rules.h"
#include "engine/softrender/simd_sources.h"

#if defined(__SSE2__)

namespace softrender::simd {

template <bool Wide, class Source, bool Trans, bool Bright, int Mode, Shortcut Op, bool FullP>
inline void Blocks(uint8_t* d, const Source& src, int blocks, const Consts<Wide, Sse2>& k) {
  constexpr int kBytes = Wide ? 4 : 2;
#pragma GCC unroll 2
  for (int i = 0; i < blocks; i += 16 / kBytes) {
    const __m128i sv = src.Colors(i);
    const __m128i dv = Load(d + i * kBytes);
    const __m128i skip = Trans ? src.Skip(i, sv) : _mm_setzero_si128();
    Store(d + i * kBytes, Rule<Wide, Sse2, Trans, Bright, Mode, Op, FullP>(sv, dv, skip, k));
  }
}

// Draws the first width - width % 4 (32-bit) or width - width % 8 (16-bit)
// pixels of a row; returns their count.
template <bool Wide, SourceKind Kind, bool Trans, bool Bright, int Mode, Shortcut Op>
inline int Row(uint8_t* d, const uint8_t* s, int width, const BlendContext& c) {
  using Source = typename SourceOf<Wide, Kind>::Type;
  if constexpr (Trans) {
    // A transparent colour that no pixel can hold: every pixel is drawn.
    if (!Source::Keyed(c.transparent)) return Row<Wide, Kind, false, Bright, Mode, Op>(d, s, width, c);
  }
  const Source src(s, c);
  const Consts<Wide, Sse2> k(c);
  const int blocks = width & (Wide ? ~3 : ~7);
  if constexpr ((Mode == 2 || Mode == 3) && Op == Shortcut::None) {
    if (c.p == 255) {
      Blocks<Wide, Source, Trans, Bright, Mode, Op, true>(d, src, blocks, k);
      return blocks;
    }
  }
  Blocks<Wide, Source, Trans, Bright, Mode, Op, false>(d, src, blocks, k);
  return blocks;
}

// The 16-bit paired add or subtract: draws the first width - width % 8
// pixels of a row in pairs from its left end; returns their count.
template <SourceKind Kind, bool Add, bool Trans>
inline int Pairs16(uint8_t* d, const uint8_t* s, int width, const BlendContext& c) {
  using Source = typename SourceOf<false, Kind>::Type;
  if constexpr (Trans) {
    if (!Source::Keyed(c.transparent)) return Pairs16<Kind, Add, false>(d, s, width, c);
  }
  const Source src(s, c);
  const int blocks = width & ~7;
  for (int i = 0; i < blocks; i += 8) {
    const __m128i sv = src.Colors(i);
    const __m128i skip = Trans ? src.Skip(i, sv) : _mm_setzero_si128();
    Store(d + i * 2, PairRule16<Sse2, Add, Trans>(sv, Load(d + i * 2), skip));
  }
  return blocks;
}

}  // namespace softrender::simd
#endif
