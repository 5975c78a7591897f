// SSE2 helpers shared by the wide pixel loops. SSE2 is part of every x86-64
// processor; a build without it runs the one-pixel loops alone.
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

// Lanes of mask set: a; clear: b.
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// floor(v * f / 255) for 16-bit lanes v <= 255: the high half of v times the
// lane's multiplier (ProductMultiplier), or v itself where keep is set (f = 255).
inline __m128i Product(__m128i v, __m128i mul, __m128i keep) {
  return _mm_or_si128(_mm_mulhi_epu16(v, mul), _mm_and_si128(v, keep));
}

}  // namespace softrender::simd
#endif
