// The plain loops are built twice from one text: for the x86-64 baseline the
// project builds for, and for AVX2 (run only where the processor has it), so
// the anchor is whichever the compiler makes faster.
#include "bench/softrender_plain_loops.h"

#include "engine/softrender/blend_ops.h"

#include <cstddef>

namespace softbench {

namespace baseline {
namespace {
#include "bench/softrender_plain_loops.inc"
}  // namespace
}  // namespace baseline

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define KARU_PLAIN_AVX2 1
// Only the functions below are built for AVX2; the shared inline operations
// above stay baseline code (inlined into these, never emitted for AVX2).
#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2 {
namespace {
#include "bench/softrender_plain_loops.inc"
}  // namespace
}  // namespace avx2
#pragma GCC pop_options
#endif

bool HasAvx2PlainLoops() {
#if defined(KARU_PLAIN_AVX2)
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

void DrawPlainLoop(const PlainDraw& draw, bool avx2, uint8_t* dst, const uint8_t* src) {
#if defined(KARU_PLAIN_AVX2)
  if (avx2) return avx2::Draw(draw, dst, src);
#endif
  baseline::Draw(draw, dst, src);
}

}  // namespace softbench
