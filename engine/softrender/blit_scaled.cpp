// The scaled blit: corners and mirroring, the 16.16 steps, clipping with the
// start values of the counters, and the walk over source columns and rows.
// The counter walk runs once per draw per axis and records which source
// column (row) each visible destination column (row) shows; the pixel loops
// then only look the column up.
#include "engine/softrender/blit_walks.h"
#include "engine/softrender/softrender.h"

using namespace softrender;

namespace {

constexpr int64_t kMaxRectSide = 32768;  // a side reaching this is refused
constexpr int64_t kMaxSourceSide = 65536;

// The visible columns (or rows) of one axis: the source pixel for each.
struct AxisWalk {
  uint32_t step;          // destination pixels per source pixel, 16.16
  int32_t startCounter;   // counter at the first visible pixel
  int32_t startPosition;  // source pixel at the first visible pixel, from the start side
};

// Start values for a walk that skips `cut` destination pixels of the
// rectangle's edge: the state the walk from the edge reaches there.
AxisWalk StartAxis(int64_t size, int64_t sourceSize, int64_t cut) {
  AxisWalk w;
  w.step = static_cast<uint32_t>((size * 65536) / sourceSize);
  const uint32_t cutFixed = static_cast<uint32_t>(cut * 65536);
  const uint32_t position = cutFixed / w.step;
  const uint32_t rest = cutFixed - position * w.step;
  w.startPosition = static_cast<int32_t>(position);
  w.startCounter = static_cast<int32_t>(w.step - rest);
  return w;
}

// Walks count destination pixels. After each pixel the counter loses one
// pixel; when it is 0 or below the source advances, and goes on advancing
// while the counter stays 0 or below (every other loop) or below 0 (copy and
// subtract-shortcut loops: a counter of exactly 0 keeps the pixel reached).
void MapAxis(const AxisWalk& w, int count, bool advanceAtZero, bool mirrored, int sourceSize, int32_t* out) {
  int32_t counter = w.startCounter;
  int32_t position = w.startPosition;
  const int32_t step = static_cast<int32_t>(w.step);
  for (int i = 0; i < count; ++i) {
    // The walk cannot pass the source's last pixel within the limits; the
    // clamp only guards the reads.
    const int32_t p = position < sourceSize ? position : sourceSize - 1;
    out[i] = mirrored ? sourceSize - 1 - p : p;
    counter -= 65536;
    if (counter > 0) continue;
    do {
      ++position;
      counter += step;
    } while (advanceAtZero ? counter <= 0 : counter < 0);
  }
}

int32_t ColumnMap[kMaxRectSide];
int32_t RowMap[kMaxRectSide];
uint8_t GatheredRow[kMaxRectSide * 4];
uint8_t GatheredBlendRow[kMaxRectSide];

}  // namespace

void BlitSoftImageScaled(MEMIMG* dest, const MEMIMG* src, const int32_t corners[4], int transparent,
                         const MEMIMG* blendImage) {
  const int32_t x1 = corners[0], y1 = corners[1], x2 = corners[2], y2 = corners[3];
  const bool mirrorX = x1 > x2;
  const bool mirrorY = y1 > y2;
  const int32_t left = mirrorX ? x2 : x1, right = mirrorX ? x1 : x2;
  const int32_t top = mirrorY ? y2 : y1, bottom = mirrorY ? y1 : y2;
  const int64_t width = int64_t{right} - left;
  const int64_t height = int64_t{bottom} - top;
  if (width == 0 || height == 0) return;
  if (width == src->width && height == src->height && !mirrorX && !mirrorY) {
    BlitSoftImage(dest, src, left, top, transparent, blendImage);
    return;
  }

  if (src->pixelType != dest->pixelType || dest->paletteFlag == 1 || dest->alphaFlag == 1) return;
  if (src->pixelType != 0 && src->pixelType != 1) return;
  if (width >= kMaxRectSide || height >= kMaxRectSide) return;
  if (src->width <= 0 || src->height <= 0 || src->width > kMaxSourceSide || src->height > kMaxSourceSide) return;
  if (blendImage != nullptr && !BlendImageCovers(*blendImage, *src)) return;
  const SoftDrawState st = ReadSoftDrawState(*dest);

  IntRect r = {left, top, right, bottom};
  ClipRectToArea(&r, st.area);
  const int visibleWidth = r.right - r.left;
  const int visibleHeight = r.bottom - r.top;
  if (visibleWidth <= 0 || visibleHeight <= 0 || st.mode < 0) return;

  Leaf leaf = ImageDrawLeaf(*src, st, transparent, blendImage != nullptr);
  // The copy loops and the subtract-shortcut loops advance only below 0.
  const bool plainCase = !leaf.bright && !leaf.blend && leaf.kind != SourceKind::Alpha;
  const bool copyLoop = plainCase && leaf.mode == 0;
  const bool subtractLoop = plainCase && leaf.mode == 3 && st.param == 255;
  if (subtractLoop && leaf.wide) leaf.op = st.mmx ? Shortcut::ByteSub : Shortcut::SubSat;
  const bool advanceAtZero = !(copyLoop || subtractLoop);

  const AxisWalk xs = StartAxis(width, src->width, int64_t{r.left} - left);
  const AxisWalk ys = StartAxis(height, src->height, int64_t{r.top} - top);
  MapAxis(xs, visibleWidth, advanceAtZero, mirrorX, src->width, ColumnMap);
  MapAxis(ys, visibleHeight, advanceAtZero, mirrorY, src->height, RowMap);

  ScaledArgs a;
  const int dstStep = leaf.wide ? 4 : 2;
  a.dst = dest->pixels + intptr_t{r.top} * dest->pitch + intptr_t{r.left} * dstStep;
  a.dstPitch = dest->pitch;
  a.src = src->pixels;
  a.srcPitch = src->pitch;
  if (blendImage != nullptr) {
    a.blend = blendImage->pixels;
    a.blendPitch = blendImage->pitch;
  }
  a.width = visibleWidth;
  a.height = visibleHeight;
  a.columns = ColumnMap;
  a.rows = RowMap;
  a.gathered = GatheredRow;
  a.gatheredBlend = GatheredBlendRow;

  const BlendContext c = ImageDrawContext(*src, st);
  Dispatch<ScaledWalk>(leaf, c, a);
}
