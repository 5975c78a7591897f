// The texel rows on AVX2's eight pixels (see d3d_raster_simd_texels.h): the
// rules of d3d_raster_texel_rules.h on 256-bit lanes, bit for bit the SSE2
// rows' and the per-pixel rules' results. AVX2's unpacks and packs work within
// each 128-bit half, as the rules' do, so every pixel stays in its place; only
// the 16-bit store gathers the halves.
//
// Only this file is built for AVX2, and only from the point where the rules
// are included: the baseline headers they rest on come first (their include
// guards then keep them baseline code), and the lane set here has internal
// linkage, so every function built for AVX2 is this file's own.
#include "platform/d3d/d3d_raster_simd_texels.h"

#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__SSE2__)
#define KARU_RASTER_AVX2 1
#include <immintrin.h>
#endif

namespace {
bool Avx2Allowed = true;
}  // namespace

void AllowRasterAvx2Rows(bool allowed) { Avx2Allowed = allowed; }

#if defined(KARU_RASTER_AVX2)

#pragma GCC push_options
#pragma GCC target("avx2")

#include "platform/d3d/d3d_raster_bilinear_rules.h"
#include "platform/d3d/d3d_raster_texel_rules.h"

namespace {

// AVX2's lanes: eight 32-bit pixels.
struct Avx2Lanes {
  using V = __m256i;
  static constexpr int kPixels = 8;
  static V Load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
  static void Store(uint8_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
  static V Load16(const uint8_t* p) {
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
  static void Store16(uint8_t* p, V v) {
    // The unsigned pack works per half: the halves' four values each, then
    // brought together.
    const V packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(v, _mm256_setzero_si256()), 0b1000);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(packed));
  }
  // Where the lanes' pairs of texels lie together (see
  // RasterSse2Lanes::Window): within eight texels from the least column,
  // all inside the row, they are read at once and moved into their lanes.
  struct Window {
    bool near;
    int32_t first;
    V offsets;
  };
  static Window WindowOf(V columns, int32_t width) {
    V least = _mm256_min_epi32(columns, _mm256_permute2x128_si256(columns, columns, 1));
    least = _mm256_min_epi32(least, _mm256_shuffle_epi32(least, _MM_SHUFFLE(1, 0, 3, 2)));
    least = _mm256_min_epi32(least, _mm256_shuffle_epi32(least, _MM_SHUFFLE(2, 3, 0, 1)));
    V most = _mm256_max_epi32(columns, _mm256_permute2x128_si256(columns, columns, 1));
    most = _mm256_max_epi32(most, _mm256_shuffle_epi32(most, _MM_SHUFFLE(1, 0, 3, 2)));
    most = _mm256_max_epi32(most, _mm256_shuffle_epi32(most, _MM_SHUFFLE(2, 3, 0, 1)));
    const int32_t first = _mm256_cvtsi256_si32(least), last = _mm256_cvtsi256_si32(most);
    return {last - first <= 6 && first <= width - 8, first, _mm256_sub_epi32(columns, least)};
  }
  // The texels at the columns and the next ones of a row (see
  // RasterSse2Lanes::Pairs32): from the window's eight texels, else by
  // gathers, pixels 0, 1, 4 and 5 in one, 2, 3, 6 and 7 in the other, so
  // that the shuffles within each half put every pixel back in its lane.
  static void Pairs32(const uint8_t* row, V columns, const Window& window, V* left, V* right) {
    if (window.near) {
      const V texels = Load(row + static_cast<size_t>(window.first) * 4);
      *left = _mm256_permutevar8x32_epi32(texels, window.offsets);
      *right = _mm256_permutevar8x32_epi32(texels, _mm256_add_epi32(window.offsets, _mm256_set1_epi32(1)));
      return;
    }
    const auto* base = reinterpret_cast<const long long*>(row);
    const __m128i first =
        _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(columns, _mm256_setr_epi32(0, 1, 4, 5, 0, 0, 0, 0)));
    const __m128i second =
        _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(columns, _mm256_setr_epi32(2, 3, 6, 7, 0, 0, 0, 0)));
    const __m256 a = _mm256_castsi256_ps(_mm256_i32gather_epi64(base, first, 4));
    const __m256 b = _mm256_castsi256_ps(_mm256_i32gather_epi64(base, second, 4));
    *left = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    *right = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
  }
  static void Pairs16(const uint8_t* row, V columns, const Window& window, V* left, V* right) {
    if (window.near) {
      const V texels = Load16(row + static_cast<size_t>(window.first) * 2);
      *left = _mm256_permutevar8x32_epi32(texels, window.offsets);
      *right = _mm256_permutevar8x32_epi32(texels, _mm256_add_epi32(window.offsets, _mm256_set1_epi32(1)));
      return;
    }
    const V both = _mm256_i32gather_epi32(reinterpret_cast<const int*>(row), columns, 2);
    *left = _mm256_and_si256(both, _mm256_set1_epi32(0xFFFF));
    *right = _mm256_srli_epi32(both, 16);
  }
  static V Set32(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
  static V Set16(uint32_t v) { return _mm256_set1_epi16(static_cast<short>(v)); }
  static V Zero() { return _mm256_setzero_si256(); }
  static V And(V a, V b) { return _mm256_and_si256(a, b); }
  static V Or(V a, V b) { return _mm256_or_si256(a, b); }
  static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
  static V Choose(V keep, V old, V fresh) { return _mm256_blendv_epi8(fresh, old, keep); }
  template <int n>
  static V ShiftRight32(V v) {
    return _mm256_srli_epi32(v, n);
  }
  template <int n>
  static V ShiftLeft32(V v) {
    return _mm256_slli_epi32(v, n);
  }
  template <int n>
  static V ShiftRightSigned32(V v) {
    return _mm256_srai_epi32(v, n);
  }
  template <int n>
  static V ShiftRight16(V v) {
    return _mm256_srli_epi16(v, n);
  }
  template <int n>
  static V ShiftLeft16(V v) {
    return _mm256_slli_epi16(v, n);
  }
  static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
  static V SubSaturated16(V a, V b) { return _mm256_subs_epu16(a, b); }
  static V Equal16(V a, V b) { return _mm256_cmpeq_epi16(a, b); }
  static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
  static V Sub32(V a, V b) { return _mm256_sub_epi32(a, b); }
  static V Add32(V a, V b) { return _mm256_add_epi32(a, b); }
  static V Mul16(V a, V b) { return _mm256_mullo_epi16(a, b); }
  static V Greater32(V a, V b) { return _mm256_cmpgt_epi32(a, b); }
  static V Bytes16Low(V v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
  static V Bytes16High(V v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }
  static V Lanes32Low(V a) { return _mm256_unpacklo_epi32(a, a); }
  static V Lanes32High(V a) { return _mm256_unpackhi_epi32(a, a); }
  static V PackBytes(V low, V high) { return _mm256_packus_epi16(low, high); }
  static V AddBytesSaturated(V a, V b) { return _mm256_adds_epu8(a, b); }
};

template <RasterFormat kTarget>
RasterTexelRows RowsOnto(RasterFormat texture) {
  switch (texture) {
    case RasterFormat::kR5G6B5: return raster_texels::Rows<Avx2Lanes, RasterFormat::kR5G6B5, kTarget>;
    case RasterFormat::kX1R5G5B5: return raster_texels::Rows<Avx2Lanes, RasterFormat::kX1R5G5B5, kTarget>;
    case RasterFormat::kA1R5G5B5: return raster_texels::Rows<Avx2Lanes, RasterFormat::kA1R5G5B5, kTarget>;
    case RasterFormat::kA4R4G4B4: return raster_texels::Rows<Avx2Lanes, RasterFormat::kA4R4G4B4, kTarget>;
    case RasterFormat::kX8R8G8B8: return raster_texels::Rows<Avx2Lanes, RasterFormat::kX8R8G8B8, kTarget>;
    case RasterFormat::kA8R8G8B8: return raster_texels::Rows<Avx2Lanes, RasterFormat::kA8R8G8B8, kTarget>;
  }
  return nullptr;
}

// The choices themselves are AVX2 code: they are made only where AVX2 runs.
RasterTexelRows ChooseAvx2Rows(RasterFormat texture, RasterFormat target) {
  if (target == RasterFormat::kR5G6B5) return RowsOnto<RasterFormat::kR5G6B5>(texture);
  if (target == RasterFormat::kX8R8G8B8) return RowsOnto<RasterFormat::kX8R8G8B8>(texture);
  return nullptr;
}

RasterBilinearSamples ChooseAvx2Samples(RasterFormat texture) {
  switch (texture) {
    case RasterFormat::kR5G6B5: return raster_texels::BilinearSamples<Avx2Lanes, RasterFormat::kR5G6B5>;
    case RasterFormat::kX1R5G5B5: return raster_texels::BilinearSamples<Avx2Lanes, RasterFormat::kX1R5G5B5>;
    case RasterFormat::kA1R5G5B5: return raster_texels::BilinearSamples<Avx2Lanes, RasterFormat::kA1R5G5B5>;
    case RasterFormat::kA4R4G4B4: return raster_texels::BilinearSamples<Avx2Lanes, RasterFormat::kA4R4G4B4>;
    case RasterFormat::kX8R8G8B8: return raster_texels::BilinearSamples<Avx2Lanes, RasterFormat::kX8R8G8B8>;
    case RasterFormat::kA8R8G8B8: return raster_texels::BilinearSamples<Avx2Lanes, RasterFormat::kA8R8G8B8>;
  }
  return nullptr;
}

RasterSampleRows ChooseAvx2SampleRows(RasterFormat target) {
  if (target == RasterFormat::kR5G6B5) return raster_texels::SampleRows<Avx2Lanes, RasterFormat::kR5G6B5>;
  if (target == RasterFormat::kX8R8G8B8) return raster_texels::SampleRows<Avx2Lanes, RasterFormat::kX8R8G8B8>;
  return nullptr;
}

}  // namespace

#pragma GCC pop_options

namespace {
bool Avx2Runs() {
  static const bool hasAvx2 = __builtin_cpu_supports("avx2");
  return hasAvx2 && Avx2Allowed;
}
}  // namespace

RasterTexelRows RasterAvx2TexelRows(RasterFormat texture, RasterFormat target) {
  return Avx2Runs() ? ChooseAvx2Rows(texture, target) : nullptr;
}

RasterRows565 RasterAvx2Rows565() { return Avx2Runs() ? raster_texels::Rows565<Avx2Lanes> : nullptr; }

RasterBilinearSamples RasterAvx2BilinearSamples(RasterFormat texture) {
  return Avx2Runs() ? ChooseAvx2Samples(texture) : nullptr;
}

RasterSampleRows RasterAvx2SampleRows(RasterFormat target) {
  return Avx2Runs() ? ChooseAvx2SampleRows(target) : nullptr;
}

#else

RasterTexelRows RasterAvx2TexelRows(RasterFormat, RasterFormat) { return nullptr; }
RasterRows565 RasterAvx2Rows565() { return nullptr; }
RasterBilinearSamples RasterAvx2BilinearSamples(RasterFormat) { return nullptr; }
RasterSampleRows RasterAvx2SampleRows(RasterFormat) { return nullptr; }

#endif
