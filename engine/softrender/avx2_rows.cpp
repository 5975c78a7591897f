// The AVX2 row loops (see avx2_rows.h): the generic rules of simd_rules.h
// (simd_rows16.h, simd_rows32.h, simd_pairs16.h) on 256-bit lanes, so the
// results are the one-pixel rules' bit for bit, as the SSE2 loops' are.
//
// A row is drawn in parts. Where the destination row starts 16 bytes off a
// 32-byte boundary (the usual case: pixel buffers are 16-aligned), one
// 128-bit step comes first, so that every 256-bit store and the loads beside
// it stay within one 32-byte block. Then 256-bit steps and a 128-bit one
// where they fit, and the row's last 128 bits, which may overlap them (see
// DrawRow). A row shorter than 128 bits takes its 32-bit lanes under a mask
// (masked stores are slow on some processors, so nothing else does): lanes
// outside it are neither read nor written.
//
// Only this file is built for AVX2, and only from the point where the
// generic headers are included: the baseline headers they rest on are
// included first (their include guards then keep them baseline code), and
// the lane sets here have internal linkage, so every function built for
// AVX2 is this file's own. Lambdas would not follow the target pragma into
// their bodies; the generic code has none.
#include "engine/softrender/avx2_rows.h"

#include "engine/softrender/pixel_rules.h"
#include "engine/softrender/simd_common.h"

#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__SSE2__)
#define KARU_SOFT_AVX2 1
#include <immintrin.h>
#endif

namespace softrender {
namespace {
bool Avx2Allowed = true;
}  // namespace

void AllowSoftAvx2Rows(bool allowed) { Avx2Allowed = allowed; }
}  // namespace softrender

#if defined(KARU_SOFT_AVX2)

#pragma GCC push_options
#pragma GCC target("avx2")

#include "engine/softrender/simd_rules.h"

namespace softrender {
namespace {

// 256-bit lanes.
struct Avx2 {
  using V = __m256i;
  static constexpr int kBytes = 32;
  static KARU_LANE_OP V Load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
  static KARU_LANE_OP void Store(uint8_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
  static KARU_LANE_OP V Zero() { return _mm256_setzero_si256(); }
  static KARU_LANE_OP V Set16(uint32_t v) { return _mm256_set1_epi16(static_cast<short>(v)); }
  static KARU_LANE_OP V Set32(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
  static KARU_LANE_OP V Set64(uint64_t v) { return _mm256_set1_epi64x(static_cast<long long>(v)); }
  static KARU_LANE_OP V And(V a, V b) { return _mm256_and_si256(a, b); }
  static KARU_LANE_OP V Or(V a, V b) { return _mm256_or_si256(a, b); }
  static KARU_LANE_OP V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }  // ~a & b
  static KARU_LANE_OP V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
  static KARU_LANE_OP V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
  static KARU_LANE_OP V Add32(V a, V b) { return _mm256_add_epi32(a, b); }
  static KARU_LANE_OP V Sub32(V a, V b) { return _mm256_sub_epi32(a, b); }
  static KARU_LANE_OP V Srl16(V a, int n) { return _mm256_srli_epi16(a, n); }
  static KARU_LANE_OP V Sll16(V a, int n) { return _mm256_slli_epi16(a, n); }
  static KARU_LANE_OP V Sra16(V a, int n) { return _mm256_srai_epi16(a, n); }
  static KARU_LANE_OP V Srl32(V a, int n) { return _mm256_srli_epi32(a, n); }
  static KARU_LANE_OP V Sll32(V a, int n) { return _mm256_slli_epi32(a, n); }
  static KARU_LANE_OP V MulLo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
  static KARU_LANE_OP V MulHi16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
  static KARU_LANE_OP V AddSat8(V a, V b) { return _mm256_adds_epu8(a, b); }
  static KARU_LANE_OP V SubSat8(V a, V b) { return _mm256_subs_epu8(a, b); }
  static KARU_LANE_OP V SubSat16(V a, V b) { return _mm256_subs_epu16(a, b); }
  static KARU_LANE_OP V Max8(V a, V b) { return _mm256_max_epu8(a, b); }
  static KARU_LANE_OP V Min8(V a, V b) { return _mm256_min_epu8(a, b); }
  static KARU_LANE_OP V Avg8(V a, V b) { return _mm256_avg_epu8(a, b); }
  static KARU_LANE_OP V Avg16(V a, V b) { return _mm256_avg_epu16(a, b); }
  static KARU_LANE_OP V Eq16(V a, V b) { return _mm256_cmpeq_epi16(a, b); }
  static KARU_LANE_OP V Eq32(V a, V b) { return _mm256_cmpeq_epi32(a, b); }
  static KARU_LANE_OP V UnpackLo8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
  static KARU_LANE_OP V UnpackHi8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
  static KARU_LANE_OP V PackUS16(V a, V b) { return _mm256_packus_epi16(a, b); }
  static KARU_LANE_OP V PackS16(V a, V b) { return _mm256_packs_epi16(a, b); }
  static KARU_LANE_OP V Select(V mask, V a, V b) { return _mm256_blendv_epi8(b, a, mask); }
};

// 128-bit lanes, for the steps before and after the aligned ones: the SSE2
// operations, here built with AVX2's encoding, a one-instruction select, and
// the masked loads and stores of the row's last lanes.
struct Avx2Half : simd::Sse2 {
  static KARU_LANE_OP V Select(V mask, V a, V b) { return _mm_blendv_epi8(b, a, mask); }
  // The first n (0..4) 32-bit lanes.
  static KARU_LANE_OP V FirstLanes(int n) { return _mm_cmpgt_epi32(_mm_set1_epi32(n), _mm_setr_epi32(0, 1, 2, 3)); }
  static KARU_LANE_OP V LoadLanes(const uint8_t* p, V lanes) {
    return _mm_maskload_epi32(reinterpret_cast<const int*>(p), lanes);
  }
  static KARU_LANE_OP void StoreLanes(uint8_t* p, V lanes, V v) {
    _mm_maskstore_epi32(reinterpret_cast<int*>(p), lanes, v);
  }
};

// One vector of a plain-source leaf's pixels.
template <bool Wide, bool Trans, bool Bright, int Mode, Shortcut Op, bool FullP>
struct RuleStep {
  static constexpr int kPixelBytes = Wide ? 4 : 2;
  static constexpr bool kPairs = false;
  template <class L>
  struct On {
    using V = typename L::V;
    simd::Consts<Wide, L> k;
    simd::PlainSource<L, kPixelBytes> keyed;  // its transparency test
    explicit On(const BlendContext& c) : k(c), keyed(nullptr, c) {}
    V Draw(V s, V d) const {
      return simd::Rule<Wide, L, Trans, Bright, Mode, Op, FullP>(s, d, Trans ? keyed.Skip(0, s) : L::Zero(), k);
    }
  };
};

template <bool Add, bool Trans>
struct PairStep16 {
  static constexpr int kPixelBytes = 2;
  static constexpr bool kPairs = true;  // from the row's left end
  template <class L>
  struct On {
    using V = typename L::V;
    simd::PlainSource<L, 2> keyed;
    explicit On(const BlendContext& c) : keyed(nullptr, c) {}
    V Draw(V s, V d) const { return simd::PairRule16<L, Add, Trans>(s, d, Trans ? keyed.Skip(0, s) : L::Zero()); }
  };
};

// Long rows stream both images through the caches faster when the bytes
// kAhead past p are asked for early: 32-bit rows, whose full-screen images
// (2.4 MB the two) overflow the level-2 cache; two 16-bit screens (1.2 MB)
// mostly fit it, and their rows lose a little to the extra instructions. A
// hint: it never faults, so the address may lie past an image's end (it is
// formed as an integer).
constexpr uintptr_t kAhead = 1024;
inline void PrefetchAhead(const uint8_t* p) {
  _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(p) + kAhead), _MM_HINT_T0);
}

// True when a 16-byte step brings p to a 32-byte boundary.
inline bool HalfOffAligned(const uint8_t* p) { return (reinterpret_cast<uintptr_t>(p) & 31) == 16; }

// One vector of pixels from pixel i on.
template <class L, class On>
inline void StepAt(const On& step, uint8_t* d, const uint8_t* s, int i, int pixelBytes) {
  uint8_t* at = d + i * pixelBytes;
  L::Store(at, step.Draw(L::Load(s + i * pixelBytes), L::Load(at)));
}

template <class Step>
int DrawRow(uint8_t* d, const uint8_t* s, int width, const BlendContext& c) {
  constexpr int kBytes = Step::kPixelBytes;
  constexpr int kHalf = 16 / kBytes, kFull = 32 / kBytes;
  const typename Step::template On<Avx2Half> half(c);
  // The pixels drawn here: all (the pairs: all but an odd last one).
  const int end = Step::kPairs ? width & ~1 : width;
  if (end < kHalf) {
    // A row shorter than 128 bits: its 32-bit lanes under a mask, unless
    // there is one lane only (the one-pixel loop draws it sooner).
    const int lanes = end * kBytes / 4;
    if (lanes < 2) return 0;
    const __m128i mask = Avx2Half::FirstLanes(lanes);
    Avx2Half::StoreLanes(d, mask, half.Draw(Avx2Half::LoadLanes(s, mask), Avx2Half::LoadLanes(d, mask)));
    return lanes * 4 / kBytes;
  }
  // The row's last 128 bits, drawn from the pixels as they are before any
  // step and stored after all of them: the steps may draw some of the same
  // pixels, to the same values, since each depends only on its own pixels.
  const int last = end - kHalf;
  const __m128i lastDrawn = half.Draw(Avx2Half::Load(s + last * kBytes), Avx2Half::Load(d + last * kBytes));
  const typename Step::template On<Avx2> full(c);
  int i = 0;
  if (HalfOffAligned(d)) {
    StepAt<Avx2Half>(half, d, s, 0, kBytes);
    i = kHalf;
  }
#pragma GCC unroll 2
  for (; i + kFull <= end; i += kFull) {
    if constexpr (kBytes == 4) {
      PrefetchAhead(s + i * kBytes);
      PrefetchAhead(d + i * kBytes);
    }
    StepAt<Avx2>(full, d, s, i, kBytes);
  }
  if (i + kHalf < end) StepAt<Avx2Half>(half, d, s, i, kBytes);
  // What the steps left (fewer than 128 bits) lies within the last 128 bits.
  Avx2Half::Store(d + last * kBytes, lastDrawn);
  return end;
}

template <bool Wide, bool Trans, bool Bright, int Mode, Shortcut Op>
int Row(uint8_t* d, const uint8_t* s, int width, const BlendContext& c) {
  if constexpr (Trans) {
    // A transparent colour that no pixel can hold: every pixel is drawn.
    if (!simd::PlainSource < Avx2, Wide ? 4 : 2 > ::Keyed(c.transparent)) {
      return Row<Wide, false, Bright, Mode, Op>(d, s, width, c);
    }
  }
  if constexpr ((Mode == 2 || Mode == 3) && Op == Shortcut::None) {
    if (c.p == 255) return DrawRow<RuleStep<Wide, Trans, Bright, Mode, Op, true>>(d, s, width, c);
  }
  return DrawRow<RuleStep<Wide, Trans, Bright, Mode, Op, false>>(d, s, width, c);
}

template <bool Add, bool Trans>
int Pairs16(uint8_t* d, const uint8_t* s, int width, const BlendContext& c) {
  if constexpr (Trans) {
    if (!simd::PlainSource<Avx2, 2>::Keyed(c.transparent)) return Pairs16<Add, false>(d, s, width, c);
  }
  return DrawRow<PairStep16<Add, Trans>>(d, s, width, c);
}

template <bool Wide, bool Trans, bool Bright, int Mode, Shortcut Op>
constexpr WideRow kRow = &Row<Wide, Trans, Bright, Mode, Op>;

// The rows of the leaves a draw can have: the rule in modes 0-4 with or
// without the bright colour, and the shortcuts (no bright colour).
template <bool Wide, bool Trans, bool Bright>
WideRow RuleRow(int mode) {
  switch (mode) {
    case 0: return kRow<Wide, Trans, Bright, 0, Shortcut::None>;
    case 1: return kRow<Wide, Trans, Bright, 1, Shortcut::None>;
    case 2: return kRow<Wide, Trans, Bright, 2, Shortcut::None>;
    case 3: return kRow<Wide, Trans, Bright, 3, Shortcut::None>;
    case 4: return kRow<Wide, Trans, Bright, 4, Shortcut::None>;
    default: return nullptr;
  }
}

template <bool Trans>
WideRow ShortcutRow(bool wide, Shortcut op) {
  if (wide) {
    switch (op) {
      case Shortcut::HalfMix: return kRow<true, Trans, false, 1, Shortcut::HalfMix>;
      case Shortcut::AddNoMerge: return kRow<true, Trans, false, 2, Shortcut::AddNoMerge>;
      case Shortcut::SubSat: return kRow<true, Trans, false, 3, Shortcut::SubSat>;
      case Shortcut::ByteAdd: return kRow<true, Trans, false, 2, Shortcut::ByteAdd>;
      case Shortcut::ByteSub: return kRow<true, Trans, false, 3, Shortcut::ByteSub>;
      default: return nullptr;
    }
  }
  switch (op) {
    case Shortcut::HalfMix16: return kRow<false, Trans, false, 1, Shortcut::HalfMix16>;
    case Shortcut::Lerp64: return kRow<false, Trans, false, 1, Shortcut::Lerp64>;
    default: return nullptr;
  }
}

template <bool Trans>
WideRow RowFor(bool wide, bool bright, int mode, Shortcut op) {
  if (op != Shortcut::None) return bright ? nullptr : ShortcutRow<Trans>(wide, op);
  if (wide) return bright ? RuleRow<true, Trans, true>(mode) : RuleRow<true, Trans, false>(mode);
  return bright ? RuleRow<false, Trans, true>(mode) : RuleRow<false, Trans, false>(mode);
}

}  // namespace
}  // namespace softrender

#pragma GCC pop_options

namespace softrender {
bool SoftAvx2Enabled() {
  static const bool hasAvx2 = __builtin_cpu_supports("avx2");
  return hasAvx2 && Avx2Allowed;
}

// The choice itself is AVX2 code: it is made only where AVX2 runs.
WideRow Avx2PlainRow(bool wide, bool trans, bool bright, int mode, Shortcut op) {
  if (!SoftAvx2Enabled()) return nullptr;
  return trans ? RowFor<true>(wide, bright, mode, op) : RowFor<false>(wide, bright, mode, op);
}

WideRow Avx2PlainPairs16(bool add, bool trans) {
  if (!SoftAvx2Enabled()) return nullptr;
  if (add) return trans ? &Pairs16<true, true> : &Pairs16<true, false>;
  return trans ? &Pairs16<false, true> : &Pairs16<false, false>;
}

}  // namespace softrender

#else

namespace softrender {
WideRow Avx2PlainRow(bool, bool, bool, int, Shortcut) { return nullptr; }
WideRow Avx2PlainPairs16(bool, bool) { return nullptr; }
bool SoftAvx2Enabled() { return false; }
}  // namespace softrender

#endif
