// The choice of a draw's gather, once per draw.
#include "engine/softrender/affine_gather.h"

#include <climits>

namespace softrender {

namespace {

#if defined(__SSE2__)
template <int Step>
AffineGather Sse2Gather(bool blend) {
  return blend ? &GatherSse2<Step, true> : &GatherSse2<Step, false>;
}
#endif

// Every pixel of the source lies within a positive 32-bit byte offset.
bool OffsetsFit(const AffineSource& s, int step) {
  const int64_t width = s.limitU >> kFixedShift, height = s.limitV >> kFixedShift;
  return s.pixels != nullptr && s.pitch > 0 && (height - 1) * s.pitch + width * step <= INT32_MAX;
}

}  // namespace

AffineGather ChooseAffineGather(int step, bool blend, const AffineSource& source) {
  if (step == 4 && OffsetsFit(source, step)) {
    if (AffineGather avx2 = Avx2AffineGather(blend)) return avx2;
  }
#if defined(__SSE2__)
  switch (step) {
    case 1: return Sse2Gather<1>(blend);
    case 2: return Sse2Gather<2>(blend);
    case 4: return Sse2Gather<4>(blend);
    default: return nullptr;
  }
#else
  return nullptr;
#endif
}

}  // namespace softrender
