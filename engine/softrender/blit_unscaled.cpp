// The unscaled blit: set-up, clipping, the choice between the clipped walk
// and the run-table walk, and the case selection.
#include "engine/softrender/blit_walks.h"
#include "engine/softrender/softrender.h"

#include <cstring>

using namespace softrender;

namespace {

// Plain copy without transparency: one block move per row, or one for the
// whole rectangle when its rows follow each other in both images.
void CopyRows(const UnscaledArgs& a, int bytesPerPixel) {
  const size_t rowBytes = static_cast<size_t>(a.width) * bytesPerPixel;
  if (a.dstPitch == a.srcPitch && static_cast<size_t>(a.dstPitch) == rowBytes) {
    std::memmove(a.dst, a.src, rowBytes * a.height);
    return;
  }
  for (int row = 0; row < a.height; ++row)
    std::memmove(a.dst + row * a.dstPitch, a.src + row * a.srcPitch, rowBytes);
}

// The shortcut a clipped draw takes for its case, when any.
Shortcut ClippedShortcut(const Leaf& leaf, const SoftDrawState& st) {
  if (leaf.bright || leaf.blend) return Shortcut::None;
  if (leaf.kind == SourceKind::Alpha)
    return (!leaf.trans && leaf.mode == 0) ? Shortcut::AlphaCopy : Shortcut::None;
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

void BlitSoftImage(MEMIMG* dest, const MEMIMG* src, int x, int y, int transparent,
                   const MEMIMG* blendImage) {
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

  const bool runTablePath = transparent == 1 && src->runTableValid == 1 &&
                            src->runTable != nullptr && width == src->width &&
                            height == src->height;
  if (runTablePath) {
    a.runTable = src->runTable;
    a.runTableSize = static_cast<size_t>(src->width + 5) * src->height;
    Dispatch<RunTableWalk>(leaf, c, a);
    return;
  }

  leaf.op = ClippedShortcut(leaf, st);
  if (leaf.op == Shortcut::None && leaf.mode == 0 && !leaf.trans && !leaf.bright && !leaf.blend &&
      leaf.kind == SourceKind::Plain) {
    CopyRows(a, dstStep);
  } else if (!leaf.wide && (leaf.mode == 2 || leaf.mode == 3) && st.param == 255 &&
             !leaf.bright && !leaf.blend && leaf.kind != SourceKind::Alpha) {
    PairWalk16(leaf, c, a);
  } else {
    Dispatch<ClippedWalk>(leaf, c, a);
  }
}
