// 16-bit add and subtract at full strength: two horizontally adjacent pixels
// in one 32-bit word, paired from the left edge of the clipped rectangle. A
// pixel drawn alone (odd last pixel, or a partner skipped as transparent)
// takes the single-pixel form.
#include "engine/softrender/avx2_rows.h"
#include "engine/softrender/blit_walks.h"
#include "engine/softrender/simd_sse2_rows.h"

namespace softrender {
namespace {

template <SourceKind Kind, bool Trans, bool Add>
void RunPairs(const BlendContext& c, const UnscaledArgs& a) {
  constexpr int kStep = Kind == SourceKind::Palette ? 1 : 2;
  auto color = [&](const uint8_t* s) -> uint32_t {
    if constexpr (Kind == SourceKind::Palette)
      return Load16(c.palette + *s * 2);
    else
      return Load16(s);
  };
  auto drawn = [&](const uint8_t* s, uint32_t value) -> bool {
    if constexpr (!Trans) return true;
    if constexpr (Kind == SourceKind::Palette)
      return *s != c.transparent;
    else
      return value != c.transparent;
  };
  auto single = [](uint32_t d, uint32_t s) -> uint32_t {
    return Add ? PackedAddSat16NoMerge(d, s) : PackedSubSat16(d, s);
  };
#if defined(__SSE2__)
  // Chosen once per draw: nullptr runs the SSE2 loop.
  const WideRow avx2Pairs = Kind == SourceKind::Plain ? Avx2PlainPairs16(Add, Trans) : nullptr;
#endif
  for (int row = 0; row < a.height; ++row) {
    uint8_t* d = a.dst + row * a.dstPitch;
    const uint8_t* s = a.src + row * a.srcPitch;
    int i = 0;
#if defined(__SSE2__)
    i = avx2Pairs != nullptr ? avx2Pairs(d, s, a.width, c) : simd::Pairs16<Kind, Add, Trans>(d, s, a.width, c);
    d += i * 2;
    s += i * kStep;
#endif
    for (; i + 1 < a.width; i += 2, d += 4, s += 2 * kStep) {
      const uint32_t s0 = color(s), s1 = color(s + kStep);
      const bool draw0 = drawn(s, s0), draw1 = drawn(s + kStep, s1);
      // Both forms computed, the pixels chosen without branches: the left
      // pixel of a pair is its single form, the right one is not.
      const uint32_t d2 = Load32(d);
      const uint32_t s2 = s0 | (s1 << 16);
      const uint32_t paired = Add ? PackedAddSat16Pair(d2, s2) : PackedSubSat16Pair(d2, s2);
      const uint32_t left = draw0 ? (paired & 0xFFFFu) : (d2 & 0xFFFFu);
      const uint32_t rightAlone = single(d2 >> 16, s1);
      const uint32_t right = draw1 ? (draw0 ? paired >> 16 : rightAlone) : d2 >> 16;
      Store32(d, left | (right << 16));
    }
    if (i < a.width) {
      const uint32_t s0 = color(s);
      if (drawn(s, s0)) Store16(d, single(Load16(d), s0));
    }
  }
}

template <SourceKind Kind, bool Trans>
void RunPairsFor(bool add, const BlendContext& c, const UnscaledArgs& a) {
  if (add)
    RunPairs<Kind, Trans, true>(c, a);
  else
    RunPairs<Kind, Trans, false>(c, a);
}

}  // namespace

void PairWalk16(const Leaf& leaf, const BlendContext& c, const UnscaledArgs& a) {
  const bool add = leaf.mode == 2;
  if (leaf.kind == SourceKind::Palette) {
    if (leaf.trans)
      RunPairsFor<SourceKind::Palette, true>(add, c, a);
    else
      RunPairsFor<SourceKind::Palette, false>(add, c, a);
  } else {
    if (leaf.trans)
      RunPairsFor<SourceKind::Plain, true>(add, c, a);
    else
      RunPairsFor<SourceKind::Plain, false>(add, c, a);
  }
}

}  // namespace softrender
