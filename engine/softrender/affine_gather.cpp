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

// The vector gathers read 4-byte words within rows at positive 32-bit
// offsets from the first pixel.
bool SuitsVectorGathers(const SampledImage& image, int step, int64_t height) {
  return image.pixels != nullptr && image.pitch > 0 && int64_t{image.width} * step >= 4 &&
         (height - 1) * image.pitch + int64_t{image.width} * step <= INT32_MAX;
}

}  // namespace

AffineGather ChooseAffineGather(int step, const AffineSource& source) {
  const bool blend = source.blend.rows != nullptr;
  const int64_t height = source.limitV >> kFixedShift;
  if (SuitsVectorGathers(source.image, step, height) && (!blend || SuitsVectorGathers(source.blend, 1, height))) {
    if (AffineGather avx2 = Avx2AffineGather(step, blend)) return avx2;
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
