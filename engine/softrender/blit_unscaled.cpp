// The unscaled blit: set-up, clipping, the choice between the clipped walk
// and the run-table walk, and the case selection.
#include "engine/softrender/blit_walks.h"
#include "engine/softrender/softrender.h"

#include <algorithm>
#include <climits>
#include <cstring>

using namespace softrender;

namespace {

// Plain copy without transparency: block moves of each row, 64 KB at the
// most: a C library may move a block that fits the level-2 cache with
// faster instructions than a larger one, whose whole it moves no sooner.
void CopyRows(const UnscaledArgs& a, int bytesPerPixel) {
  constexpr size_t kPiece = 64 * 1024;
  const size_t rowBytes = static_cast<size_t>(a.width) * bytesPerPixel;
  for (int row = 0; row < a.height; ++row) {
    uint8_t* d = a.dst + row * a.dstPitch;
    const uint8_t* s = a.src + row * a.srcPitch;
    for (size_t done = 0; done < rowBytes; done += kPiece)
      std::memmove(d + done, s + done, std::min(kPiece, rowBytes - done));
  }
}

// When the rectangle's rows follow each other in every image the draw reads
// and writes, they are drawn as one long row: the row loops then run without
// a break at each row's end. Pixels are drawn independently of their row,
// except that the 16-bit pairs start at each row's left edge, which one long
// row keeps only for even widths.
void JoinRows(UnscaledArgs* a, int dstStep, int srcStep, bool pairs) {
  const bool follow = a->dstPitch == intptr_t{a->width} * dstStep && a->srcPitch == intptr_t{a->width} * srcStep &&
                      (a->blend == nullptr || a->blendPitch == a->width);
  if (!follow || int64_t{a->width} * a->height > INT32_MAX || (pairs && a->width % 2 != 0)) return;
  a->width *= a->height;
  a->height = 1;
}

// The shortcut a clipped draw takes for its case, when any.
Shortcut ClippedShortcut(const Leaf& leaf, const SoftDrawState& st) {
  if (leaf.bright || leaf.blend) return Shortcut::None;
  if (leaf.kind == SourceKind::Alpha) return (!leaf.trans && leaf.mode == 0) ? Shortcut::AlphaCopy : Shortcut::None;
  if (leaf.wide) {
    if (leaf.mode == 1 && st.param == 128) return Shortcut::HalfMix;
    if (leaf.mode == 2 && st.param == 255) return st.mmx ? Shortcut::ByteAdd : Shortcut::AddNoMerge;
    if (leaf.mode == 3 && st.param == 255) return st.mmx ? Shortcut::ByteSub : Shortcut::SubSat;
    return Shortcut::None;
  }
  if (leaf.mode == 1) return st.param == 128 ? Shortcut::HalfMix16 : Shortcut::Lerp64;
  return Shortcut::None;
}

}  // namespace

void BlitSoftImage(MEMIMG* dest, const MEMIMG* src, int x, int y, int transparent, const MEMIMG* blendImage) {
  if (src->pixelType != dest->pixelType || dest->paletteFlag == 1 || dest->alphaFlag == 1) return;
  if (src->pixelType != 0 && src->pixelType != 1) return;
  if (blendImage != nullptr && !BlendImageCovers(*blendImage, *src)) return;
  const SoftDrawState st = ReadSoftDrawState(*dest);

  IntRect r = {x, y, WrapAdd(x, src->width), WrapAdd(y, src->height)};
  ClipRectToArea(&r, st.area);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  if (width <= 0 || height <= 0 || st.mode < 0) return;
  const int ox = r.left - x;
  const int oy = r.top - y;

  Leaf leaf = ImageDrawLeaf(*src, st, transparent, blendImage != nullptr);

  const int srcStep = MemImgBytesPerPixel(*src);
  const int dstStep = leaf.wide ? 4 : 2;
  UnscaledArgs a;
  a.dst = dest->pixels + intptr_t{r.top} * dest->pitch + intptr_t{r.left} * dstStep;
  a.dstPitch = dest->pitch;
  a.src = src->pixels + intptr_t{oy} * src->pitch + intptr_t{ox} * srcStep;
  a.srcPitch = src->pitch;
  if (blendImage != nullptr) {
    a.blend = blendImage->pixels + intptr_t{oy} * blendImage->pitch + ox;
    a.blendPitch = blendImage->pitch;
  }
  a.width = width;
  a.height = height;

  const BlendContext c = ImageDrawContext(*src, st);

  const bool runTablePath = transparent == 1 && src->runTableValid == 1 && src->runTable != nullptr &&
                            width == src->width && height == src->height;
  if (runTablePath) {
    a.runTable = src->runTable;
    a.runTableSize = static_cast<size_t>(src->width + 5) * src->height;
    Dispatch<RunTableWalk>(leaf, c, a);
    return;
  }

  leaf.op = ClippedShortcut(leaf, st);
  const bool pairs = !leaf.wide && (leaf.mode == 2 || leaf.mode == 3) && st.param == 255 && !leaf.bright &&
                     !leaf.blend && leaf.kind != SourceKind::Alpha;
  JoinRows(&a, dstStep, srcStep, pairs);
  if (leaf.op == Shortcut::None && leaf.mode == 0 && !leaf.trans && !leaf.bright && !leaf.blend &&
      leaf.kind == SourceKind::Plain) {
    CopyRows(a, dstStep);
  } else if (pairs) {
    PairWalk16(leaf, c, a);
  } else {
    Dispatch<ClippedWalk>(leaf, c, a);
  }
}
