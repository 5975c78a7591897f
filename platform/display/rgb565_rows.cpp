#include "platform/display/rgb565_rows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KARU_X86 1
#endif

namespace {

// v * 255 / 31 and v * 255 / 63, rounded down, as multiply-add-shift: exact
// for every 5- and 6-bit value and within 16 bits, so the wide loops use the
// same numbers in 16-bit lanes.
constexpr int kWiden5Multiplier = 1053, kWiden5Shift = 7;
constexpr int kWiden6Multiplier = 259, kWiden6Add = 3, kWiden6Shift = 6;

uint32_t Widen5(uint32_t v) { return (v * kWiden5Multiplier) >> kWiden5Shift; }
uint32_t Widen6(uint32_t v) { return (v * kWiden6Multiplier + kWiden6Add) >> kWiden6Shift; }

void OnePixelAtATime(const uint8_t* source, uint8_t* dest, int from, int count) {
  for (int x = from; x < count; ++x) {
    const uint32_t v = uint32_t{source[2 * x]} | uint32_t{source[2 * x + 1]} << 8;
    WriteRawPixel(dest + 4 * x, 4, Widen5(v >> 11) << 16 | Widen6((v >> 5) & 0x3F) << 8 | Widen5(v & 0x1F));
  }
}

#ifdef KARU_X86

// Eight pixels: the three channels widened in 16-bit lanes, then green and
// blue paired into one lane and interleaved with red into 0x00RRGGBB.
int Sse2Rows(const uint8_t* source, uint8_t* dest, int count) {
  const __m128i multiplier5 = _mm_set1_epi16(kWiden5Multiplier);
  const __m128i multiplier6 = _mm_set1_epi16(kWiden6Multiplier);
  const __m128i add6 = _mm_set1_epi16(kWiden6Add);
  const __m128i low5 = _mm_set1_epi16(0x1F), low6 = _mm_set1_epi16(0x3F);
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 2 * x));
    const __m128i r = _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(v, 11), multiplier5), kWiden5Shift);
    const __m128i g6 = _mm_and_si128(_mm_srli_epi16(v, 5), low6);
    const __m128i g = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(g6, multiplier6), add6), kWiden6Shift);
    const __m128i b = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(v, low5), multiplier5), kWiden5Shift);
    const __m128i greenBlue = _mm_or_si128(_mm_slli_epi16(g, 8), b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + 4 * x), _mm_unpacklo_epi16(greenBlue, r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + 4 * x + 16), _mm_unpackhi_epi16(greenBlue, r));
  }
  return x;
}

// The same sixteen pixels at a time. The unpacks work within 128-bit
// halves, so the quarter order 0 2 1 3 puts pixels 0-7 into the first
// store and 8-15 into the second.
__attribute__((target("avx2"))) int Avx2Rows(const uint8_t* source, uint8_t* dest, int count) {
  const __m256i multiplier5 = _mm256_set1_epi16(kWiden5Multiplier);
  const __m256i multiplier6 = _mm256_set1_epi16(kWiden6Multiplier);
  const __m256i add6 = _mm256_set1_epi16(kWiden6Add);
  const __m256i low5 = _mm256_set1_epi16(0x1F), low6 = _mm256_set1_epi16(0x3F);
  int x = 0;
  for (; x + 16 <= count; x += 16) {
    const __m256i loaded = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + 2 * x));
    const __m256i v = _mm256_permute4x64_epi64(loaded, 0xD8);
    const __m256i r = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(v, 11), multiplier5), kWiden5Shift);
    const __m256i g6 = _mm256_and_si256(_mm256_srli_epi16(v, 5), low6);
    const __m256i g = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(g6, multiplier6), add6), kWiden6Shift);
    const __m256i b = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(v, low5), multiplier5), kWiden5Shift);
    const __m256i greenBlue = _mm256_or_si256(_mm256_slli_epi16(g, 8), b);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + 4 * x), _mm256_unpacklo_epi16(greenBlue, r));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + 4 * x + 32), _mm256_unpackhi_epi16(greenBlue, r));
  }
  return x;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif

}  // namespace

bool IsRgb565Layout(const PixelLayout& l) {
  return l.bytes == 2 && l.red == 0xF800 && l.green == 0x7E0 && l.blue == 0x1F;
}

bool IsXrgbLayout(const PixelLayout& l) {
  return l.bytes == 4 && l.red == 0xFF0000 && l.green == 0xFF00 && l.blue == 0xFF;
}

void Rgb565RowToXrgb(const uint8_t* source, uint8_t* dest, int count) {
  int done = 0;
#ifdef KARU_X86
  done = HasAvx2() ? Avx2Rows(source, dest, count) : 0;
  done += Sse2Rows(source + 2 * done, dest + 4 * done, count - done);
#endif
  OnePixelAtATime(source, dest, done, count);
}
