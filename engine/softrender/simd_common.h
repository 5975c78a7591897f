// SSE2 helpers shared by the wide pixel loops, and Sse2, the lane set the
// rules written for any vector width (simd_rules.h) run on by default. SSE2 is part of every x86-64 processor;
// a build without it runs the one-pixel loops alone.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace softrender::simd {

inline __m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i Load64(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i Words(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
inline __m128i Halves(uint32_t v) { return _mm_set1_epi16(static_cast<short>(v)); }

// Always inlined, so that even an unoptimised build keeps the operations in
// the loops (shift counts are constants there once inlined).
#define KARU_LANE_OP inline __attribute__((always_inline))

// A lane set: the vector type V, its size, and the operations the generic
// loops use, each the instruction of that name on every lane. avx2_rows.cpp
// defines sets with the same members for AVX2.
struct Sse2 {
  using V = __m128i;
  static constexpr int kBytes = 16;
  static KARU_LANE_OP V Load(const uint8_t* p) { return simd::Load(p); }
  static KARU_LANE_OP void Store(uint8_t* p, V v) { simd::Store(p, v); }
  static KARU_LANE_OP V Zero() { return _mm_setzero_si128(); }
  static KARU_LANE_OP V Set16(uint32_t v) { return Halves(v); }
  static KARU_LANE_OP V Set32(uint32_t v) { return Words(v); }
  static KARU_LANE_OP V Set64(uint64_t v) { return _mm_set1_epi64x(static_cast<long long>(v)); }
  static KARU_LANE_OP V And(V a, V b) { return _mm_and_si128(a, b); }
  static KARU_LANE_OP V Or(V a, V b) { return _mm_or_si128(a, b); }
  static KARU_LANE_OP V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }  // ~a & b
  static KARU_LANE_OP V Add16(V a, V b) { return _mm_add_epi16(a, b); }
  static KARU_LANE_OP V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
  static KARU_LANE_OP V Add32(V a, V b) { return _mm_add_epi32(a, b); }
  static KARU_LANE_OP V Sub32(V a, V b) { return _mm_sub_epi32(a, b); }
  static KARU_LANE_OP V Srl16(V a, int n) { return _mm_srli_epi16(a, n); }
  static KARU_LANE_OP V Sll16(V a, int n) { return _mm_slli_epi16(a, n); }
  static KARU_LANE_OP V Sra16(V a, int n) { return _mm_srai_epi16(a, n); }
  static KARU_LANE_OP V Srl32(V a, int n) { return _mm_srli_epi32(a, n); }
  static KARU_LANE_OP V Sll32(V a, int n) { return _mm_slli_epi32(a, n); }
  static KARU_LANE_OP V MulLo16(V a, V b) { return _mm_mullo_epi16(a, b); }
  static KARU_LANE_OP V MulHi16(V a, V b) { return _mm_mulhi_epu16(a, b); }
  static KARU_LANE_OP V AddSat8(V a, V b) { return _mm_adds_epu8(a, b); }
  static KARU_LANE_OP V SubSat8(V a, V b) { return _mm_subs_epu8(a, b); }
  static KARU_LANE_OP V SubSat16(V a, V b) { return _mm_subs_epu16(a, b); }
  static KARU_LANE_OP V Max8(V a, V b) { return _mm_max_epu8(a, b); }
  static KARU_LANE_OP V Min8(V a, V b) { return _mm_min_epu8(a, b); }
  static KARU_LANE_OP V Avg8(V a, V b) { return _mm_avg_epu8(a, b); }
  static KARU_LANE_OP V Avg16(V a, V b) { return _mm_avg_epu16(a, b); }
  static KARU_LANE_OP V Eq16(V a, V b) { return _mm_cmpeq_epi16(a, b); }
  static KARU_LANE_OP V Eq32(V a, V b) { return _mm_cmpeq_epi32(a, b); }
  static KARU_LANE_OP V UnpackLo8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
  static KARU_LANE_OP V UnpackHi8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
  static KARU_LANE_OP V PackUS16(V a, V b) { return _mm_packus_epi16(a, b); }
  static KARU_LANE_OP V PackS16(V a, V b) { return _mm_packs_epi16(a, b); }
  // Lanes of mask set (all bits of each byte): a; clear: b.
  static KARU_LANE_OP V Select(V mask, V a, V b) { return Or(And(mask, a), AndNot(mask, b)); }
};

// Mix(d, x, a p, 16) = d + floor((x - d) a p / 65536) for 16-bit lanes d, x
// <= 255 and a, p <= 255: the step up is a floored high product, the step
// down a high product rounded up (one more where its low half is not 0).
inline __m128i MixByProduct(__m128i d, __m128i x, __m128i a, __m128i p) {
  const __m128i up = _mm_mullo_epi16(_mm_subs_epu16(x, d), a);
  const __m128i down = _mm_mullo_epi16(_mm_subs_epu16(d, x), a);
  const __m128i exact = _mm_cmpeq_epi16(_mm_mullo_epi16(down, p), _mm_setzero_si128());
  const __m128i r = _mm_sub_epi16(_mm_add_epi16(d, _mm_mulhi_epu16(up, p)), _mm_mulhi_epu16(down, p));
  return _mm_sub_epi16(r, _mm_add_epi16(exact, _mm_set1_epi16(1)));
}

// Mix(d, x, a, 8) = (x a + d (256 - a)) >> 8 for 16-bit lanes d, x, a <= 255.
inline __m128i MixBy(__m128i d, __m128i x, __m128i a) {
  const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(256), a);
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, a), _mm_mullo_epi16(d, rest)), 8);
}

}  // namespace softrender::simd
#endif
