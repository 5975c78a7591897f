// The dedicated loops of ConvertPixelRect: the frequent transfers (24-bit and
// palette images into 16- and 32-bit stores, 16-bit format swaps) without the
// general per-pixel unpack and pack.
#include "engine/graphics/surfaces/pixel_convert_paths.h"

#include "engine/graphics/graphs/graph_image.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KARU_X86 1
#endif

namespace {

enum class Kind { kOther, kPalette, kRgb24, kRgb32, kArgb32, k565, k555, k1555 };

Kind KindOf(const ColorFormat& f) {
  const bool rgb8 = f.redMask == 0xFF0000u && f.greenMask == 0xFF00u && f.blueMask == 0xFFu;
  if (f.bytesPerPixel == 1 && f.bitDepth == 8) return Kind::kPalette;
  if (f.bitDepth == 24 && rgb8 && f.alphaMask == 0) return Kind::kRgb24;
  if (f.bitDepth == 32 && rgb8) {
    if (f.alphaMask == 0) return Kind::kRgb32;
    if (f.alphaMask == 0xFF000000u) return Kind::kArgb32;
    return Kind::kOther;
  }
  if (f.bitDepth == 16 && f.redMask == 0xF800u && f.greenMask == 0x7E0u && f.blueMask == 0x1Fu && f.alphaMask == 0) {
    return Kind::k565;
  }
  if (f.bitDepth == 16 && f.redMask == 0x7C00u && f.greenMask == 0x3E0u && f.blueMask == 0x1Fu) {
    if (f.alphaMask == 0) return Kind::k555;
    if (f.alphaMask == 0x8000u) return Kind::k1555;
  }
  return Kind::kOther;
}

template <int Bytes>
uint32_t Load(const uint8_t* p) {
  if constexpr (Bytes == 1) {
    return p[0];
  } else if constexpr (Bytes == 2) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  } else if constexpr (Bytes == 3) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
  } else {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
}

template <int Bytes>
void Store(uint8_t* p, uint32_t v) {
  if constexpr (Bytes == 2) {
    const uint16_t v16 = static_cast<uint16_t>(v);
    std::memcpy(p, &v16, 2);
  } else if constexpr (Bytes == 3) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
  } else {
    std::memcpy(p, &v, 4);
  }
}

// Runs op on every source value of the rectangle and stores its result.
template <int SrcBytes, int DstBytes, typename Op>
void EachPixel(const ConvertJob& job, Op op) {
  // Locals, so that the stores cannot be taken to change them.
  const int width = job.width, height = job.height;
  const intptr_t srcPitch = job.srcPitch, dstPitch = job.dstPitch;
  const uint8_t* const src = job.src;
  uint8_t* const dst = job.dst;
  for (int y = 0; y < height; ++y) {
    // Source and destination rows never overlap here (different formats).
    const uint8_t* __restrict s = src + y * srcPitch;
    uint8_t* __restrict d = dst + y * dstPitch;
    int x = 0;
    if constexpr (SrcBytes == 3 || DstBytes == 3) {
      // Packed 24-bit rows go four pixels (three 32-bit words) at a time.
      for (; x + 4 <= width; x += 4) {
        uint32_t v[4];
        if constexpr (SrcBytes == 3) {
          const uint32_t w0 = Load<4>(s + x * 3), w1 = Load<4>(s + x * 3 + 4), w2 = Load<4>(s + x * 3 + 8);
          v[0] = w0 & 0xFFFFFFu;
          v[1] = w0 >> 24 | (w1 & 0xFFFFu) << 8;
          v[2] = w1 >> 16 | (w2 & 0xFFu) << 16;
          v[3] = w2 >> 8;
        } else {
          for (int i = 0; i < 4; ++i) v[i] = Load<SrcBytes>(s + (x + i) * SrcBytes);
        }
        for (int i = 0; i < 4; ++i) v[i] = op(v[i]);
        if constexpr (DstBytes == 3) {
          Store<4>(d + x * 3, (v[0] & 0xFFFFFFu) | v[1] << 24);
          Store<4>(d + x * 3 + 4, (v[1] >> 8 & 0xFFFFu) | v[2] << 16);
          Store<4>(d + x * 3 + 8, (v[2] >> 16 & 0xFFu) | v[3] << 8);
        } else {
          for (int i = 0; i < 4; ++i) Store<DstBytes>(d + (x + i) * DstBytes, v[i]);
        }
      }
    }
    for (; x < width; ++x) Store<DstBytes>(d + x * DstBytes, op(Load<SrcBytes>(s + x * SrcBytes)));
  }
}

// Index bytes through a table of 256 ready destination values.
template <int DstBytes>
void ThroughTable(const ConvertJob& job, const uint32_t (&table)[256]) {
  EachPixel<1, DstBytes>(job, [&](uint32_t i) { return table[i]; });
}

template <typename Op>
void BuildPaletteTable(const ColorFormat& palette, uint32_t (&table)[256], Op op) {
  for (int i = 0; i < 256; ++i) table[i] = op(PaletteEntryRgb(palette, i));
}

// 0x00RRGGBB truncated to 5:6:5 and to 5:5:5.
inline uint32_t To565(uint32_t v) { return (v >> 8 & 0xF800u) | (v >> 5 & 0x7E0u) | (v >> 3 & 0x1Fu); }
inline uint32_t To555(uint32_t v) { return (v >> 9 & 0x7C00u) | (v >> 6 & 0x3E0u) | (v >> 3 & 0x1Fu); }
inline uint32_t Drop565Green(uint32_t v) { return (v >> 1 & 0x7FE0u) | (v & 0x1Fu); }

}  // namespace

DedicatedLoop FindDedicatedLoop(const ConvertJob& job) {
  if (job.skip || job.ditherMode != kDitherNone || job.clearColor || job.alphaFromColor || job.mirror ||
      job.alpha != nullptr) {
    return DedicatedLoop::kNone;
  }
  const Kind s = KindOf(*job.srcFormat);
  const Kind d = KindOf(*job.dstFormat);
  const bool rgb32Dest = d == Kind::kRgb32 || d == Kind::kArgb32;
  if (!job.transparentToAlpha) {
    switch (s) {
      case Kind::kRgb24:
        if (rgb32Dest) return DedicatedLoop::kRgb24ToRgb32;
        if (d == Kind::k565) return DedicatedLoop::kRgb24To565;
        if (d == Kind::k555) return DedicatedLoop::kRgb24To555;
        break;
      case Kind::kPalette:
        if (d == Kind::kRgb32) return DedicatedLoop::kPaletteToRgb32;
        if (d == Kind::k555) return DedicatedLoop::kPaletteTo555;
        if (d == Kind::k565) return DedicatedLoop::kPaletteTo565;
        break;
      case Kind::kRgb32:
        if (d == Kind::k565 && !job.alphaNeeded) return DedicatedLoop::kRgb32To565;
        break;
      case Kind::k555:
        if (d == Kind::k565) return DedicatedLoop::k555To565;
        break;
      case Kind::k565:
        if (d == Kind::kRgb32) return DedicatedLoop::k565ToRgb32;
        if (d == Kind::k555) return DedicatedLoop::k565To555;
        if (d == Kind::kRgb24) return DedicatedLoop::k565ToRgb24;
        break;
      default: break;
    }
    return DedicatedLoop::kNone;
  }
  if (s == Kind::kRgb24 && d == Kind::kArgb32) return DedicatedLoop::kRgb24ToArgb32Keyed;
  if (s == Kind::kRgb24 && d == Kind::k1555) return DedicatedLoop::kRgb24To1555Keyed;
  if (s == Kind::kPalette && d == Kind::kArgb32) return DedicatedLoop::kPaletteToArgb32Keyed;
  if (s == Kind::kPalette && d == Kind::k1555) return DedicatedLoop::kPaletteTo1555Keyed;
  if (s == Kind::k565 && d == Kind::k1555) return DedicatedLoop::k565To1555Keyed;
  return DedicatedLoop::kNone;
}

namespace {

// 5:6:5 as 0x00RRGGBB: each channel moved to the top of its byte.
uint32_t RgbOf565(uint32_t v) { return (v & 0xF800u) << 8 | (v & 0x7E0u) << 5 | (v & 0x1Fu) << 3; }

#ifdef KARU_X86
// Sixteen pixels a step where the processor has AVX2: the conversion of
// every 16-bit software screen presented on a 32-bit desktop. Green and blue
// fill the low half of each result, red the high one; the unpacks work
// within 128-bit halves, hence the quarter order 0 2 1 3 of the load.
__attribute__((target("avx2"))) int Avx2Rows565ToRgb32(const uint8_t* src, uint8_t* dst, int width, uint32_t) {
  const __m256i red = _mm256_set1_epi16(static_cast<short>(0xF800));
  const __m256i green = _mm256_set1_epi16(0x7E0), blue = _mm256_set1_epi16(0x1F);
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const __m256i loaded = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * x));
    const __m256i v = _mm256_permute4x64_epi64(loaded, 0xD8);
    const __m256i greenBlue = _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(v, green), 5),
                                              _mm256_slli_epi16(_mm256_and_si256(v, blue), 3));
    const __m256i r = _mm256_srli_epi16(_mm256_and_si256(v, red), 8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * x), _mm256_unpacklo_epi16(greenBlue, r));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * x + 32), _mm256_unpackhi_epi16(greenBlue, r));
  }
  return x;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// Eight pixels a step where the processor has SSSE3: the conversion of
// every decoded 24-bit image into a 16-bit graph. The shuffles gather green
// and red of each pixel into one 16-bit lane (green low) and blue into
// another; pixels 0-4 come from the first 16 bytes, 5-7 from the 16 bytes at
// 8, so a step reads exactly its 24 bytes.
__attribute__((target("ssse3"))) int Ssse3RowsRgb24To565(const uint8_t* src, uint8_t* dst, int width, uint32_t) {
  constexpr char kNone = static_cast<char>(0x80);
  const __m128i greenRedLow = _mm_setr_epi8(1, 2, 4, 5, 7, 8, 10, 11, 13, 14, kNone, kNone, kNone, kNone, kNone, kNone);
  const __m128i greenRedHigh =
      _mm_setr_epi8(kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, 8, 9, 11, 12, 14, 15);
  const __m128i blueLow =
      _mm_setr_epi8(0, kNone, 3, kNone, 6, kNone, 9, kNone, 12, kNone, kNone, kNone, kNone, kNone, kNone, kNone);
  const __m128i blueHigh = _mm_setr_epi8(kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, 7, kNone,
                                         10, kNone, 13, kNone);
  const __m128i red = _mm_set1_epi16(static_cast<short>(0xF800)), green = _mm_set1_epi16(0xFC);
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x + 8));
    const __m128i greenRed = _mm_or_si128(_mm_shuffle_epi8(low, greenRedLow), _mm_shuffle_epi8(high, greenRedHigh));
    const __m128i blue = _mm_or_si128(_mm_shuffle_epi8(low, blueLow), _mm_shuffle_epi8(high, blueHigh));
    const __m128i packed =
        _mm_or_si128(_mm_or_si128(_mm_and_si128(greenRed, red), _mm_slli_epi16(_mm_and_si128(greenRed, green), 3)),
                     _mm_srli_epi16(blue, 3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 2 * x), packed);
  }
  return x;
}

// Eight pixels a step where the processor has SSSE3: the conversion of
// every decoded 24-bit image into a 32-bit texture or graph. The shuffles
// spread each pixel's three bytes over a 32-bit lane with a zero top byte,
// pixels 0-3 from the 16 bytes at 0 and 4-7 from the 16 bytes at 8, so a
// step reads exactly its 24 bytes. Every pixel takes alpha 0xFF, keyed ones
// all but those of the key's colour, which keep 0.
template <bool Keyed>
__attribute__((target("ssse3"))) int Ssse3RowsRgb24ToArgb32(const uint8_t* src, uint8_t* dst, int width, uint32_t key) {
  constexpr char kNone = static_cast<char>(0x80);
  const __m128i first = _mm_setr_epi8(0, 1, 2, kNone, 3, 4, 5, kNone, 6, 7, 8, kNone, 9, 10, 11, kNone);
  const __m128i second = _mm_setr_epi8(4, 5, 6, kNone, 7, 8, 9, kNone, 10, 11, 12, kNone, 13, 14, 15, kNone);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i keys = _mm_set1_epi32(static_cast<int>(key));
  const auto withAlpha = [&](__m128i v) {
    if constexpr (Keyed) return _mm_or_si128(v, _mm_andnot_si128(_mm_cmpeq_epi32(v, keys), alpha));
    return _mm_or_si128(v, alpha);
  };
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x + 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * x), withAlpha(_mm_shuffle_epi8(low, first)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * x + 16), withAlpha(_mm_shuffle_epi8(high, second)));
  }
  return x;
}

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
#endif

// A step of several pixels at the start of a row, given the job's
// transparent colour; it returns how many it did.
using RowSteps = int (*)(const uint8_t* src, uint8_t* dst, int width, uint32_t key);

// Each row through the steps, its last pixels one by one; every pixel one by
// one where the processor has no steps (null).
template <int SrcBytes, int DstBytes, typename Op>
void ConvertInSteps(const ConvertJob& job, RowSteps steps, Op op) {
  if (steps == nullptr) {
    EachPixel<SrcBytes, DstBytes>(job, op);
    return;
  }
  for (int y = 0; y < job.height; ++y) {
    const uint8_t* s = job.src + static_cast<intptr_t>(y) * job.srcPitch;
    uint8_t* d = job.dst + static_cast<intptr_t>(y) * job.dstPitch;
    for (int x = steps(s, d, job.width, job.transparentColor); x < job.width; ++x)
      Store<DstBytes>(d + DstBytes * x, op(Load<SrcBytes>(s + SrcBytes * x)));
  }
}

// The steps of the wide loops where the processor has them.
#ifdef KARU_X86
RowSteps StepsOf565ToRgb32() { return HasAvx2() ? Avx2Rows565ToRgb32 : nullptr; }
RowSteps StepsOfRgb24To565() { return HasSsse3() ? Ssse3RowsRgb24To565 : nullptr; }
template <bool Keyed>
RowSteps StepsOfRgb24ToArgb32() {
  return HasSsse3() ? Ssse3RowsRgb24ToArgb32<Keyed> : nullptr;
}
#else
RowSteps StepsOf565ToRgb32() { return nullptr; }
RowSteps StepsOfRgb24To565() { return nullptr; }
template <bool Keyed>
RowSteps StepsOfRgb24ToArgb32() {
  return nullptr;
}
#endif

}  // namespace

void RunDedicatedLoop(DedicatedLoop loop, const ConvertJob& job) {
  const uint32_t key = job.transparentColor;
  const ColorFormat& palette = *job.srcFormat;
  uint32_t table[256];
  switch (loop) {
    case DedicatedLoop::kNone: break;
    case DedicatedLoop::kRgb24ToRgb32:
      ConvertInSteps<3, 4>(job, StepsOfRgb24ToArgb32<false>(), [](uint32_t v) { return v | 0xFF000000u; });
      break;
    case DedicatedLoop::kRgb24To565: ConvertInSteps<3, 2>(job, StepsOfRgb24To565(), To565); break;
    case DedicatedLoop::kRgb24To555: EachPixel<3, 2>(job, [](uint32_t v) { return To555(v) | 0x8000u; }); break;
    case DedicatedLoop::kPaletteToRgb32:
      BuildPaletteTable(palette, table, [](uint32_t v) { return v | 0xFF000000u; });
      ThroughTable<4>(job, table);
      break;
    case DedicatedLoop::kPaletteTo555:
      BuildPaletteTable(palette, table, [](uint32_t v) { return To555(v) | 0x8000u; });
      ThroughTable<2>(job, table);
      break;
    case DedicatedLoop::kPaletteTo565:
      BuildPaletteTable(palette, table, To565);
      ThroughTable<2>(job, table);
      break;
    case DedicatedLoop::kRgb32To565: EachPixel<4, 2>(job, To565); break;
    case DedicatedLoop::k555To565:
      EachPixel<2, 2>(job, [](uint32_t v) { return (v << 1 & 0xF800u) | (v << 1 & 0x7C0u) | (v & 0x3Fu); });
      break;
    case DedicatedLoop::k565ToRgb32: ConvertInSteps<2, 4>(job, StepsOf565ToRgb32(), RgbOf565); break;
    case DedicatedLoop::k565To555: EachPixel<2, 2>(job, Drop565Green); break;
    case DedicatedLoop::k565ToRgb24: EachPixel<2, 3>(job, RgbOf565); break;
    case DedicatedLoop::kRgb24ToArgb32Keyed:
      ConvertInSteps<3, 4>(job, StepsOfRgb24ToArgb32<true>(),
                           [key](uint32_t v) { return v == key ? v : v | 0xFF000000u; });
      break;
    case DedicatedLoop::kRgb24To1555Keyed: {
      const uint32_t key555 = To555(key);
      EachPixel<3, 2>(job, [key555](uint32_t v) {
        const uint32_t c = To555(v);
        return c == key555 ? c : c | 0x8000u;
      });
      break;
    }
    case DedicatedLoop::kPaletteToArgb32Keyed:
      BuildPaletteTable(palette, table, [key](uint32_t v) { return v == key ? v : v | 0xFF000000u; });
      ThroughTable<4>(job, table);
      break;
    case DedicatedLoop::kPaletteTo1555Keyed:
      BuildPaletteTable(palette, table, [key](uint32_t v) { return v == key ? To555(v) : To555(v) | 0x8000u; });
      ThroughTable<2>(job, table);
      break;
    case DedicatedLoop::k565To1555Keyed: {
      const uint32_t key555 = To555(key);
      EachPixel<2, 2>(job, [key555](uint32_t v) {
        const uint32_t c = Drop565Green(v);
        return c == key555 ? c : c | 0x8000u;
      });
      break;
    }
  }
}
