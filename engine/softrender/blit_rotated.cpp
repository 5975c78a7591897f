// The turned blit: the sines and cosines and the turned corners in 14.18,
// their box clipped to the draw area, the backward mapping of the box's
// left edge, and one span per row of the box. With the turn flag the
// mirrored image goes to the quad path instead.
#include "engine/core/routines/number_routines.h"
#include "engine/softrender/affine_draw.h"
#include "engine/softrender/blit_walks.h"
#include "engine/softrender/softrender.h"
#include "engine/softrender/triangle_setup.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace softrender;

namespace {

struct TurnedImage {
  int32_t sinPos, cosPos;  // of +angle, 14.18
  int32_t sinNeg, cosNeg;  // of -angle
  // The corners top-left, bottom-left, bottom-right, top-right of the
  // unturned image, 14.18.
  int32_t cornerX[4], cornerY[4];
};

int32_t FixedSine(float value) { return FloatToInt(value * 262144.0f); }

// centre * 2^18 + the offset, truncated; false outside the fixed-point range.
bool TurnedCoordinate(int centre, float offset, int32_t* out) {
  if (!(offset > -2147483648.0f && offset < 2147483648.0f)) return false;
  const int64_t value = int64_t{centre} * kFixedOne + FloatToInt(offset);
  if (value < INT32_MIN || value > INT32_MAX) return false;
  *out = static_cast<int32_t>(value);
  return true;
}

bool TurnImage(int width, int height, int x, int y, float angle, float scale, TurnedImage* t) {
  float sine, cosine;
  SinCosFloat(-angle, &sine, &cosine);
  t->sinNeg = FixedSine(sine);
  t->cosNeg = FixedSine(cosine);
  SinCosFloat(angle, &sine, &cosine);
  t->sinPos = FixedSine(sine);
  t->cosPos = FixedSine(cosine);
  const double hw = static_cast<double>(static_cast<uint32_t>(width)) * scale * 0.5;
  const double hh = static_cast<double>(static_cast<uint32_t>(height)) * scale * 0.5;
  const float a = static_cast<float>(t->cosPos * hw), b = static_cast<float>(t->sinPos * hw);
  const float c = static_cast<float>(t->cosPos * hh), e = static_cast<float>(t->sinPos * hh);
  const float offX[4] = {-a + e, -a - e, a - e, a + e};
  const float offY[4] = {-c - b, c - b, c + b, -c + b};
  for (int i = 0; i < 4; ++i) {
    if (!TurnedCoordinate(x, offX[i], &t->cornerX[i]) || !TurnedCoordinate(y, offY[i], &t->cornerY[i])) return false;
  }
  return true;
}

// The source position, 14.18, of a destination offset turned back (turned,
// 14.18) and scaled by invScale, rounded to single precision, plus half the
// source; false beyond the fixed-point range.
bool MappedBack(int64_t turned, float invScale, int32_t half, int32_t* out) {
  if (turned < INT32_MIN || turned > INT32_MAX) return false;
  const float scaled = static_cast<float>(static_cast<double>(turned) * invScale);
  if (!(scaled > -2147483648.0f && scaled < 2147483648.0f)) return false;
  const int64_t position = int64_t{FloatToInt(scaled)} + half;
  if (position < INT32_MIN || position > INT32_MAX) return false;
  *out = static_cast<int32_t>(position);
  return true;
}

// The checks of the draw's geometry and its turned corners; false when the
// draw is refused: a scale of 0, a non-finite scale or angle, a centre, side
// or corner outside the fixed-point range, or (without turn) a step of 8192
// source pixels or more per destination pixel.
bool TurnDraw(int width, int height, int x, int y, float angle, float scale, int turn, TurnedImage* t) {
  if (!std::isfinite(angle) || !std::isfinite(scale) || scale == 0.0f) return false;
  if (!InFixedRange(x) || !InFixedRange(y)) return false;
  if (width <= 0 || height <= 0 || !InFixedRange(width) || !InFixedRange(height)) return false;
  if (turn == 0 && !(std::fabs(1.0 / static_cast<double>(scale)) < 8192.0)) return false;
  return TurnImage(width, height, x, y, angle, scale, t);
}

// The quad of the turn flag: the source's top-left, top-right, bottom-left
// and bottom-right corners go to the turned top-right, top-left,
// bottom-right and bottom-left, in whole pixels: mirrored left to right,
// then turned and scaled.
void MirroredQuad(const TurnedImage& t, int32_t corners[8]) {
  static constexpr int kMirrored[4] = {3, 0, 2, 1};
  for (int i = 0; i < 4; ++i) {
    corners[2 * i] = WholePart(t.cornerX[kMirrored[i]]);
    corners[2 * i + 1] = WholePart(t.cornerY[kMirrored[i]]);
  }
}

// The box the walk covers before the draw area: the corners' whole pixels,
// widened by 2 to the left and top and by 4 to the right and bottom.
IntRect WalkBox(const TurnedImage& t) {
  const auto [minX, maxX] = std::minmax_element(t.cornerX, t.cornerX + 4);
  const auto [minY, maxY] = std::minmax_element(t.cornerY, t.cornerY + 4);
  return {WholePart(*minX) - 2, WholePart(*minY) - 2, WholePart(*maxX) + 4, WholePart(*maxY) + 4};
}

std::vector<AffineSpan> BoxRows;

}  // namespace

bool TurnedImageBox(int width, int height, int x, int y, float angle, float scale, int turn, IntRect* box) {
  TurnedImage t;
  if (!TurnDraw(width, height, x, y, angle, scale, turn, &t)) return false;
  if (turn == 0) {
    *box = WalkBox(t);
    return true;
  }
  int32_t corners[8];
  MirroredQuad(t, corners);
  const int32_t xs[4] = {corners[0], corners[2], corners[4], corners[6]};
  const int32_t ys[4] = {corners[1], corners[3], corners[5], corners[7]};
  *box = RasterPixelBox(xs, ys, 4);
  return true;
}

void BlitSoftImageRotated(MEMIMG* dest, const MEMIMG* src, int x, int y, float angle, float scale, int transparent,
                          int turn, const MEMIMG* blendImage) {
  if (src->pixelType != dest->pixelType || dest->paletteFlag == 1 || dest->alphaFlag == 1) return;
  if (blendImage != nullptr && !BlendImageCovers(*blendImage, *src)) return;
  TurnedImage t;
  if (!TurnDraw(src->width, src->height, x, y, angle, scale, turn, &t)) return;

  if (turn != 0) {
    int32_t corners[8];
    MirroredQuad(t, corners);
    RasterTexturedQuad(dest, src, corners, transparent, blendImage);
    return;
  }
  if (src->pixelType != 0 && src->pixelType != 1) return;

  const double inverse = 1.0 / static_cast<double>(scale);
  const float invScale = static_cast<float>(inverse);
  const int32_t du = FloatToInt(static_cast<float>(inverse * t.cosPos));
  const int32_t dv = FloatToInt(static_cast<float>(static_cast<double>(t.sinNeg) * invScale));

  IntRect box = WalkBox(t);
  const SoftDrawState st = ReadSoftDrawState(*dest);
  ClipRectToArea(&box, st.area);
  if (box.left == box.right || box.top == box.bottom || st.mode < 0) return;

  // The source's grid point (width / 2, height / 2) meets (x, y); a
  // destination pixel maps at its whole coordinate. The walk starts from the
  // box's left edge mapped back, which must lie in the fixed-point range.
  const int64_t ox = int64_t{box.left} - x, oyTop = int64_t{box.top} - y, oyBottom = int64_t{box.bottom} - y;
  const int32_t halfW = (src->width >> 1) * kFixedOne, halfH = (src->height >> 1) * kFixedOne;
  int32_t uTop, vTop, uBottom, vBottom;
  if (!MappedBack(ox * t.cosNeg - oyTop * t.sinNeg, invScale, halfW, &uTop) ||
      !MappedBack(oyTop * t.cosNeg + ox * t.sinNeg, invScale, halfH, &vTop) ||
      !MappedBack(ox * t.cosNeg - oyBottom * t.sinNeg, invScale, halfW, &uBottom) ||
      !MappedBack(oyBottom * t.cosNeg + ox * t.sinNeg, invScale, halfH, &vBottom))
    return;
  // So must the change down the edge; the walk's sums then wrap.
  const int64_t uChange = int64_t{uBottom} - uTop, vChange = int64_t{vBottom} - vTop;
  if (uChange < INT32_MIN || uChange > INT32_MAX || vChange < INT32_MIN || vChange > INT32_MAX) return;
  const int32_t rows = box.bottom - box.top;
  const int32_t duRow = static_cast<int32_t>(uChange) / rows;
  const int32_t dvRow = static_cast<int32_t>(vChange) / rows;

  BoxRows.resize(static_cast<size_t>(rows));
  for (int32_t r = 0; r < rows; ++r) {
    BoxRows[r] = {box.left, box.top + r, box.right - box.left,
                  static_cast<uint32_t>(WrappedSum(uTop, WrappedProduct(r, duRow))),
                  static_cast<uint32_t>(WrappedSum(vTop, WrappedProduct(r, dvRow)))};
  }
  AffineArgs a;
  a.dst = dest->pixels;
  a.dstPitch = dest->pitch;
  a.spans = BoxRows.data();
  a.spanCount = rows;
  PrepareAffineSource(*src, blendImage, static_cast<uint32_t>(du), static_cast<uint32_t>(dv), box.right - box.left, &a);
  DrawAffineSpans(ImageDrawLeaf(*src, st, transparent, blendImage != nullptr), ImageDrawContext(*src, st), a);
}
