// The AVX2 gathers: eight positions a step, their bounds tested at once and
// the pixels inside loaded with one masked vector gather of 4-byte words at
// byte offsets row * pitch + column * step. A 2-byte or 1-byte pixel is read
// within a word that ends with it, or, near the start of its row, with the
// row's first word, so no read leaves its row (the images are at least 4
// bytes wide). A span's last positions take a lane mask. As in
// avx2_rows.cpp, every function that uses AVX2 carries the target
// attribute and the file is built with the baseline flags.
#include "engine/softrender/affine_gather.h"
#include "engine/softrender/avx2_rows.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KARU_SOFT_AVX2 1
#include <immintrin.h>
#endif

namespace softrender {

#if defined(KARU_SOFT_AVX2)

namespace {

#define KARU_AVX2 __attribute__((target("avx2")))

// The pixels (step bytes, widened to 32-bit lanes) at rows and cols of the
// lanes inside.
template <int Step>
KARU_AVX2 inline __m256i LoadLanes(const SampledImage& image, __m256i rows, __m256i cols, __m256i inside) {
  constexpr int kShift = Step == 4 ? 2 : Step - 1;
  const __m256i start =
      _mm256_add_epi32(_mm256_mullo_epi32(rows, _mm256_set1_epi32(image.pitch)), _mm256_slli_epi32(cols, kShift));
  const int* base = reinterpret_cast<const int*>(image.pixels);
  const __m256i zero = _mm256_setzero_si256();
  if constexpr (Step == 4) {
    return _mm256_mask_i32gather_epi32(zero, base, start, inside, 1);
  } else {
    // Bytes the word starts before the pixel: as many as fit, as many as
    // the row has before the pixel.
    const __m256i back = _mm256_slli_epi32(_mm256_min_epu32(cols, _mm256_set1_epi32(4 / Step - 1)), kShift);
    const __m256i words = _mm256_mask_i32gather_epi32(zero, base, _mm256_sub_epi32(start, back), inside, 1);
    return _mm256_and_si256(_mm256_srlv_epi32(words, _mm256_slli_epi32(back, 3)),
                            _mm256_set1_epi32(Step == 2 ? 0xFFFF : 0xFF));
  }
}

// Eight lanes as pixels of step bytes side by side.
template <int Step>
KARU_AVX2 inline void StoreLanes(uint8_t* out, __m256i lanes) {
  if constexpr (Step == 4) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), lanes);
  } else if constexpr (Step == 2) {
    // Packing works within each half: lanes 0-3 land in the first quarter,
    // lanes 4-7 in the third.
    const __m256i words = _mm256_permute4x64_epi64(_mm256_packus_epi32(lanes, lanes), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(words));
  } else {
    const __m256i words = _mm256_packus_epi32(lanes, lanes);
    const __m256i bytes = _mm256_packus_epi16(words, words);
    const __m256i both = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 0, 0, 0, 0, 0, 0));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(both));
  }
}

// Only the lanes of mask (inside) stored: out may be the destination.
template <int Step>
KARU_AVX2 inline void StoreSomeLanes(uint8_t* out, __m256i lanes, __m256i inside, int mask) {
  if constexpr (Step == 4) {
    _mm256_maskstore_epi32(reinterpret_cast<int*>(out), inside, lanes);
  } else {
    alignas(32) uint32_t value[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(value), lanes);
    for (int k = 0; k < 8; ++k)
      if (mask & (1 << k)) std::memcpy(out + k * Step, &value[k], Step);
  }
}

template <int Step, bool Blend>
KARU_AVX2 int Gather(const AffineSource& source, uint32_t u, uint32_t v, uint32_t du, uint32_t dv, int count,
                     uint8_t* out, uint8_t* outBlend, int32_t* runs) {
  const SampledImage image = source.image, blend = source.blend;
  RunList list(runs);
  const __m256i flip = _mm256_set1_epi32(INT32_MIN);
  const __m256i limitU = _mm256_set1_epi32(static_cast<int>(source.limitU ^ 0x80000000u));
  const __m256i limitV = _mm256_set1_epi32(static_cast<int>(source.limitV ^ 0x80000000u));
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i offU = _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(du)));
  const __m256i offV = _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(dv)));
  for (int i = 0; i < count; i += 8, u += 8 * du, v += 8 * dv) {
    const __m256i pu = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u)), offU);
    const __m256i pv = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(v)), offV);
    __m256i inside = _mm256_and_si256(_mm256_cmpgt_epi32(limitU, _mm256_xor_si256(pu, flip)),
                                      _mm256_cmpgt_epi32(limitV, _mm256_xor_si256(pv, flip)));
    const int lanes = count - i < 8 ? count - i : 8;
    if (lanes < 8) inside = _mm256_and_si256(inside, _mm256_cmpgt_epi32(_mm256_set1_epi32(lanes), lane));
    const int mask = _mm256_movemask_ps(_mm256_castsi256_ps(inside));
    if (mask == 0) {
      list.Outside(i);
      continue;
    }
    const __m256i rows = _mm256_srli_epi32(pv, kFixedShift), cols = _mm256_srli_epi32(pu, kFixedShift);
    const __m256i pixels = LoadLanes<Step>(image, rows, cols, inside);
    if (mask == 0xFF) {
      StoreLanes<Step>(out + i * Step, pixels);
      list.Inside(i);
    } else {
      StoreSomeLanes<Step>(out + i * Step, pixels, inside, mask);
      for (int k = 0; k < lanes; ++k) {
        if (mask & (1 << k))
          list.Inside(i + k);
        else
          list.Outside(i + k);
      }
    }
    if constexpr (Blend) StoreLanes<1>(outBlend + i, LoadLanes<1>(blend, rows, cols, inside));
  }
  return list.Finish(count);
}

template <int Step>
AffineGather GatherOf(bool blend) {
  return blend ? &Gather<Step, true> : &Gather<Step, false>;
}

}  // namespace

AffineGather Avx2AffineGather(int step, bool blend) {
  if (!SoftAvx2Enabled()) return nullptr;
  switch (step) {
    case 1: return GatherOf<1>(blend);
    case 2: return GatherOf<2>(blend);
    case 4: return GatherOf<4>(blend);
    default: return nullptr;
  }
}

#else

AffineGather Avx2AffineGather(int, bool) { return nullptr; }

#endif

}  // namespace softrender
