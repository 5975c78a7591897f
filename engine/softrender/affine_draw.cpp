/*
 * Sets up and runs draws whose source position moves by fixed steps along each span.
 * PrepareAffineSource fills the source half of an AffineArgs, and DrawAffineSpans then turns the
 * leaf's run-time flags into template arguments, one level at a time, until DispatchMode gets
 * AffineWalk. The prepared pointers lead into static buffers, so a draw must finish before the
 * next one is prepared.
 */
#include "engine/softrender/affine_draw.h"

#include <vector>

namespace softrender {

namespace {

std::vector<const uint8_t*> SourceRows, BlendRows;
std::vector<uint8_t> GatheredRow, GatheredBlendRow;
std::vector<int32_t> GatheredRuns;

// The first count rows of image, with their table.
SampledImage Sampled(std::vector<const uint8_t*>* rows, const MEMIMG& image, int count) {
  if (rows->size() < static_cast<size_t>(count)) rows->resize(static_cast<size_t>(count));
  // The product is signed and pointer-wide, so a negative pitch steps upwards through memory.
  for (int r = 0; r < count; ++r) (*rows)[r] = image.pixels + intptr_t{r} * image.pitch;
  return {rows->data(), image.pixels, image.pitch, image.width};
}

template <bool Wide, SourceKind Kind, bool Trans>
void ByFactors(const Leaf& leaf, const BlendContext& c, const AffineArgs& a) {
  if (leaf.blend) {
    if (leaf.bright)
      DispatchMode<AffineWalk, Wide, Kind, Trans, true, true>(leaf, c, a);
    else
      DispatchMode<AffineWalk, Wide, Kind, Trans, true, false>(leaf, c, a);
  } else {
    if (leaf.bright)
      DispatchMode<AffineWalk, Wide, Kind, Trans, false, true>(leaf, c, a);
    else
      DispatchMode<AffineWalk, Wide, Kind, Trans, false, false>(leaf, c, a);
  }
}

template <bool Wide, SourceKind Kind>
void ByTransparency(const Leaf& leaf, const BlendContext& c, const AffineArgs& a) {
  if (leaf.trans)
    ByFactors<Wide, Kind, true>(leaf, c, a);
  else
    ByFactors<Wide, Kind, false>(leaf, c, a);
}

template <bool Wide>
void ByKind(const Leaf& leaf, const BlendContext& c, const AffineArgs& a) {
  switch (leaf.kind) {
    case SourceKind::Plain: ByTransparency<Wide, SourceKind::Plain>(leaf, c, a); break;
    case SourceKind::Alpha: ByTransparency<Wide, SourceKind::Alpha>(leaf, c, a); break;
    case SourceKind::Palette: ByTransparency<Wide, SourceKind::Palette>(leaf, c, a); break;
  }
}

}  // namespace

void PrepareAffineSource(const MEMIMG& src, const MEMIMG* blendImage, uint32_t du, uint32_t dv, int maxSpan,
                         AffineArgs* a) {
  AffineSource& s = a->source;
  s.image = Sampled(&SourceRows, src, src.height);
  // Takes the source's height, as positions are tested against the source's limits only: the blend
  // image must cover at least the source's size.
  s.blend = blendImage != nullptr ? Sampled(&BlendRows, *blendImage, src.height) : SampledImage{};
  s.limitU = static_cast<uint32_t>(src.width) << kFixedShift;
  s.limitV = static_cast<uint32_t>(src.height) << kFixedShift;
  a->du = du;
  a->dv = dv;
  a->sideBySide = du == static_cast<uint32_t>(kFixedOne) && dv == 0;
  // Reads the limits and the blend rows, so s must be filled by now. The side by side walk never
  // calls a gather.
  a->gather = a->sideBySide ? nullptr : ChooseAffineGather(MemImgBytesPerPixel(src), s);
  const size_t span = static_cast<size_t>(maxSpan > 0 ? maxSpan : 0);
  // Four bytes is the widest pixel: a span of 100 needs 400 bytes plus the slack of 32.
  if (GatheredRow.size() < span * 4 + kGatherSlack) GatheredRow.resize(span * 4 + kGatherSlack);
  if (GatheredBlendRow.size() < span + kGatherSlack) GatheredBlendRow.resize(span + kGatherSlack);
  // Runs are separated by at least one position outside: 5 positions give at most 3 runs, 6 ints
  // of the 7 here.
  if (GatheredRuns.size() < span + 2) GatheredRuns.resize(span + 2);
  // Taken after the resizes, which may move the buffers.
  a->gathered = GatheredRow.data();
  a->gatheredBlend = GatheredBlendRow.data();
  a->runs = GatheredRuns.data();
}

void DrawAffineSpans(const Leaf& leaf, const BlendContext& c, const AffineArgs& a) {
  if (leaf.wide)
    ByKind<true>(leaf, c, a);
  else
    ByKind<false>(leaf, c, a);
}

}  // namespace softrender
