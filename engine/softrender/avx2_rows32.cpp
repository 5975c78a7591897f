// Eight 32-bit pixels at a time with AVX2, for the add and subtract families
// of plain sources (see avx2_rows32.h). The operations are those of the SSE2
// loops in simd_rows32.h on twice as many lanes, so the results are the
// one-pixel rules' bit for bit. The byte unpacks and packs work within each
// 128-bit half, which keeps every pixel in its place. The last width % 8
// pixels of a row are loaded and stored under a lane mask.
//
// Every function here carries the AVX2 target attribute and has internal
// linkage; the file is compiled with the project's baseline flags, so the
// shared inline helpers it reaches stay baseline code.
#include "engine/softrender/avx2_rows32.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KARU_SOFT_AVX2 1
#include <immintrin.h>
#endif

namespace softrender {

namespace {
bool Avx2Allowed = true;
}  // namespace

void AllowSoftAvx2Rows(bool allowed) { Avx2Allowed = allowed; }

#if defined(KARU_SOFT_AVX2)

namespace {

#define KARU_AVX2 __attribute__((target("avx2")))

KARU_AVX2 inline __m256i Words8(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }

// Draw constants in registers: 16-bit lanes B, G, R, X of four pixels.
struct Consts {
  __m256i brightMul, brightKeep;  // X lanes 0
  __m256i brightKeepBytes;        // brightKeep as bytes of packed pixels
  __m256i paramMul;               // P[p]
  __m256i key;                    // the transparent colour
};

KARU_AVX2 inline Consts MakeConsts(const BlendContext& c) {
  const short mb = static_cast<short>(c.brightMul[0]), mg = static_cast<short>(c.brightMul[1]);
  const short mr = static_cast<short>(c.brightMul[2]);
  const short kb = static_cast<short>(c.brightKeep[0]), kg = static_cast<short>(c.brightKeep[1]);
  const short kr = static_cast<short>(c.brightKeep[2]);
  Consts k;
  k.brightMul = _mm256_setr_epi16(mb, mg, mr, 0, mb, mg, mr, 0, mb, mg, mr, 0, mb, mg, mr, 0);
  k.brightKeep = _mm256_setr_epi16(kb, kg, kr, 0, kb, kg, kr, 0, kb, kg, kr, 0, kb, kg, kr, 0);
  k.brightKeepBytes = _mm256_packs_epi16(k.brightKeep, k.brightKeep);
  k.paramMul = _mm256_set1_epi16(static_cast<short>(c.paramMul));
  k.key = Words8(c.transparent);
  return k;
}

// PackedAddSat (Merge) or PackedAddSatNoMerge of d and y; a skipped pixel
// adds nothing to the whole of d.
template <bool Trans, bool Merge>
KARU_AVX2 inline __m256i AddPacked(__m256i d, __m256i y, __m256i skip) {
  const __m256i m = Words8(0x00FEFEFFu);
  __m256i a;
  if constexpr (Trans) {
    y = _mm256_andnot_si256(skip, y);
    a = _mm256_and_si256(d, _mm256_or_si256(m, skip));
  } else {
    a = _mm256_and_si256(d, m);
  }
  const __m256i b = _mm256_and_si256(y, m);
  __m256i r = _mm256_max_epu8(_mm256_adds_epu8(a, b), _mm256_add_epi32(a, b));
  if constexpr (Merge) {
    r = _mm256_or_si256(r, _mm256_and_si256(_mm256_or_si256(d, y), Words8(0x00010100u)));
  }
  return r;
}

// PackedSubSat of d and y; a skipped pixel subtracts nothing from the whole of d.
template <bool Trans>
KARU_AVX2 inline __m256i SubPacked(__m256i d, __m256i y, __m256i skip) {
  __m256i guards = Words8(0x00010100u);
  __m256i b = _mm256_or_si256(_mm256_and_si256(y, Words8(0x00FEFEFFu)), Words8(0xFF000000u));
  if constexpr (Trans) {
    guards = _mm256_andnot_si256(skip, guards);
    b = _mm256_andnot_si256(skip, b);
  }
  const __m256i a = _mm256_or_si256(d, guards);
  return _mm256_min_epu8(_mm256_subs_epu8(a, b), _mm256_sub_epi32(a, b));
}

// floor(v * f / 255) for 16-bit lanes v <= 255 (Product in simd_common.h).
KARU_AVX2 inline __m256i Product(__m256i v, __m256i mul, __m256i keep) {
  return _mm256_or_si256(_mm256_mulhi_epu16(v, mul), _mm256_and_si256(v, keep));
}

// What the rule adds or subtracts: the source lit by the bright colour and
// scaled by p (FullP: p = 255, the value itself).
template <bool Bright, bool FullP>
KARU_AVX2 inline __m256i Operand(__m256i s, const Consts& k) {
  if constexpr (FullP && !Bright) return s;
  const __m256i zero = _mm256_setzero_si256();
  __m256i lo = _mm256_unpacklo_epi8(s, zero), hi = _mm256_unpackhi_epi8(s, zero);
  if constexpr (FullP) {
    // X 0: the products packed, channels with bright 255 kept.
    return _mm256_or_si256(_mm256_packus_epi16(_mm256_mulhi_epu16(lo, k.brightMul),
                                               _mm256_mulhi_epu16(hi, k.brightMul)),
                           _mm256_and_si256(s, k.brightKeepBytes));
  } else {
    if constexpr (Bright) {
      lo = Product(lo, k.brightMul, k.brightKeep);
      hi = Product(hi, k.brightMul, k.brightKeep);
    }
    return _mm256_packus_epi16(_mm256_mulhi_epu16(lo, k.paramMul), _mm256_mulhi_epu16(hi, k.paramMul));
  }
}

template <bool Trans, bool Bright, int Mode, Shortcut Op, bool FullP>
KARU_AVX2 inline __m256i Eight(__m256i s, __m256i d, __m256i skip, const Consts& k) {
  if constexpr (Op == Shortcut::AddNoMerge) {
    return AddPacked<Trans, false>(d, s, skip);
  } else if constexpr (Op == Shortcut::SubSat) {
    return SubPacked<Trans>(d, s, skip);
  } else if constexpr (Op == Shortcut::ByteAdd) {
    return _mm256_adds_epu8(d, Trans ? _mm256_andnot_si256(skip, s) : s);
  } else if constexpr (Op == Shortcut::ByteSub) {
    return _mm256_subs_epu8(d, Trans ? _mm256_andnot_si256(skip, s) : s);
  } else if constexpr (Mode == 2) {
    return AddPacked<Trans, true>(d, Operand<Bright, FullP>(s, k), skip);
  } else {
    static_assert(Mode == 3 && Op == Shortcut::None);
    return SubPacked<Trans>(d, Operand<Bright, FullP>(s, k), skip);
  }
}

template <bool Trans, bool Bright, int Mode, Shortcut Op, bool FullP>
KARU_AVX2 inline __m256i EightAt(__m256i s, __m256i d, const Consts& k) {
  const __m256i skip = Trans ? _mm256_cmpeq_epi32(s, k.key) : _mm256_setzero_si256();
  return Eight<Trans, Bright, Mode, Op, FullP>(s, d, skip, k);
}

template <bool Trans, bool Bright, int Mode, Shortcut Op, bool FullP>
KARU_AVX2 int RowWith(uint8_t* d, const uint8_t* s, int width, const Consts& k) {
  int i = 0;
#pragma GCC unroll 2
  for (; i + 8 <= width; i += 8) {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i * 4));
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i * 4));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i * 4), EightAt<Trans, Bright, Mode, Op, FullP>(sv, dv, k));
  }
  if (i < width) {
    // The last 1..7 pixels: lanes below the rest are read and written.
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(width - i), lanes);
    const __m256i sv = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i * 4), mask);
    const __m256i dv = _mm256_maskload_epi32(reinterpret_cast<const int*>(d + i * 4), mask);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i * 4), mask, EightAt<Trans, Bright, Mode, Op, FullP>(sv, dv, k));
  }
  return width;
}

template <bool Trans, bool Bright, int Mode, Shortcut Op>
KARU_AVX2 int Row(uint8_t* d, const uint8_t* s, int width, const BlendContext& c) {
  const Consts k = MakeConsts(c);
  if constexpr (Op == Shortcut::None) {
    if (c.p == 255) return RowWith<Trans, Bright, Mode, Op, true>(d, s, width, k);
  }
  return RowWith<Trans, Bright, Mode, Op, false>(d, s, width, k);
}

template <bool Trans>
WideRow32 RowFor(bool bright, int mode, Shortcut op) {
  switch (op) {
    case Shortcut::None:
      if (mode == 2) return bright ? &Row<Trans, true, 2, Shortcut::None> : &Row<Trans, false, 2, Shortcut::None>;
      if (mode == 3) return bright ? &Row<Trans, true, 3, Shortcut::None> : &Row<Trans, false, 3, Shortcut::None>;
      return nullptr;
    case Shortcut::AddNoMerge: return bright ? nullptr : &Row<Trans, false, 2, Shortcut::AddNoMerge>;
    case Shortcut::SubSat: return bright ? nullptr : &Row<Trans, false, 3, Shortcut::SubSat>;
    case Shortcut::ByteAdd: return bright ? nullptr : &Row<Trans, false, 2, Shortcut::ByteAdd>;
    case Shortcut::ByteSub: return bright ? nullptr : &Row<Trans, false, 3, Shortcut::ByteSub>;
    default: return nullptr;
  }
}

}  // namespace

WideRow32 Avx2PlainRow32(bool trans, bool bright, int mode, Shortcut op) {
  static const bool hasAvx2 = __builtin_cpu_supports("avx2");
  if (!hasAvx2 || !Avx2Allowed) return nullptr;
  return trans ? RowFor<true>(bright, mode, op) : RowFor<false>(bright, mode, op);
}

bool SoftAvx2Enabled() {
  static const bool hasAvx2 = __builtin_cpu_supports("avx2");
  return hasAvx2 && Avx2Allowed;
}

#else

WideRow32 Avx2PlainRow32(bool, bool, int, Shortcut) { return nullptr; }
bool SoftAvx2Enabled() { return false; }

#endif

}  // namespace softrender
