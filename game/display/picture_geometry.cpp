/*
 * Works out where and how large a picture is drawn, from its position, anchor, zoom and angle and
 * the effects in force. PlacePicture chooses by IsTurned between a box with two corners and a
 * centre with a scale and an angle. Either is placed by its targets when settled, otherwise
 * between a start and a target placement that each use their own anchor, size and zoom. The
 * effects come last, the zoom about a point before the offset, so that the zoom does not magnify
 * an offset or shake.
 */
#include "game/display/picture_geometry.h"

#include "game/data/state/game_values.h"
#include "game/display/picture.h"
#include "game/display/picture_effects.h"
#include "game/world/world_arithmetic.h"

#include <algorithm>

namespace {

constexpr double kRadiansPerTenthDegree = 3.1415926535 / 1800;

struct Point {
  double x = 0, y = 0;
};

// The anchor's point measured from the top-left corner, for a size and
// zooms: 1 the centre, 2 bottom-left, 3 (and any value above 4) top-right,
// 4 bottom-right, 0 and below top-left.
Point AnchorOffset(int32_t anchor, int32_t w, int32_t h, double zx, double zy) {
  // A 200 x 100 picture at zoom 50 gives (50, 25) for anchor 1 and (100, 50) for anchor 4.
  const double right = w * zx / 100, bottom = h * zy / 100;
  switch (anchor) {
    case 1: return {w / 2.0 * zx / 100, h / 2.0 * zy / 100};
    case 2: return {0, bottom};
    case 4: return {right, bottom};
    default: return anchor > 2 ? Point{right, 0} : Point{0, 0};
  }
}

// The start's share of a transition: remaining / total.
double StartShare(const Picture& picture) {
  // A remaining of -1 counts as 0 and gives the target alone; 3 left of 4 gives 0.75.
  return static_cast<double>(std::max(picture.remaining, 0)) / std::max(picture.total, 1);
}

// Between the start and the target point as the value rule moves them, in
// real numbers.
Point Between(Point target, Point start, double share) {
  return {target.x + (start.x - target.x) * share, target.y + (start.y - target.y) * share};
}

struct Sizes {
  int32_t w, h, startW, startH;
};

Sizes SizesOf(const Picture& picture) {
  // A window picture's size fields are its own width and height, while for an image they hold the
  // split, so the cell size is used. The previous cell size lets a picture whose image changed
  // start from where the old image lay.
  if (picture.windowPicture) return {picture.sizeX, picture.sizeY, picture.sizeX, picture.sizeY};
  return {picture.cellWidth, picture.cellHeight, picture.previousCellWidth, picture.previousCellHeight};
}

// The zoom a turned picture uses on both axes: the zoom X unless it is
// exactly 100, then the zoom Y.
int32_t TurnZoom(int32_t zoomX, int32_t zoomY) { return zoomX == 100 ? zoomY : zoomX; }

// A size times a zoom percent, a whole-number quotient.
int64_t Zoomed(int32_t size, int32_t zoom) { return int64_t{size} * zoom / 100; }

// Blends the top-left corner rather than the anchored position, so a change of anchor does not
// make the picture jump. The far corner is that corner plus the target size at the current zoom; a
// zoom below zero puts it left of or above the first.
void PlaceBox(const Picture& picture, const Sizes& size, bool settled, PictureGeometry& g) {
  const Point target = [&] {
    const Point offset = AnchorOffset(picture.anchor, size.w, size.h, picture.zoomX.target, picture.zoomY.target);
    return Point{picture.x.target - offset.x, picture.y.target - offset.y};
  }();
  Point corner = target;
  int32_t zoomX = picture.zoomX.target, zoomY = picture.zoomY.target;
  if (!settled) {
    const Point offset =
        AnchorOffset(picture.previousAnchor, size.startW, size.startH, picture.zoomX.start, picture.zoomY.start);
    const Point start{picture.x.start - offset.x, picture.y.start - offset.y};
    corner = Between(target, start, StartShare(picture));
    zoomX = ValueNow(picture, picture.zoomX);
    zoomY = ValueNow(picture, picture.zoomY);
  }
  g.x1 = TruncateToInt32(corner.x);
  g.y1 = TruncateToInt32(corner.y);
  g.x2 = TruncateToInt32(corner.x + static_cast<double>(Zoomed(size.w, zoomX)));
  g.y2 = TruncateToInt32(corner.y + static_cast<double>(Zoomed(size.h, zoomY)));
}

// The centre of a turned picture for a position, anchor, size and zoom.
Point TurnCentre(int32_t x, int32_t y, int32_t anchor, int32_t w, int32_t h, int32_t z) {
  // Goes back from the anchor to the top-left corner, then on by half the size: anchor 0 at x 100
  // with width 60 and zoom 200 gives 160, while anchor 1 gives x itself.
  const Point offset = AnchorOffset(anchor, w, h, z, z);
  return {x - offset.x + w / 2.0 * z / 100, y - offset.y + h / 2.0 * z / 100};
}

// The percent of the zoom effect changes only the scale here; PlacePicture moves the centre about
// the effect's point afterwards.
void PlaceTurned(const Picture& picture, const Sizes& size, bool settled, int32_t percent, PictureGeometry& g) {
  const int32_t targetZoom = TurnZoom(picture.zoomX.target, picture.zoomY.target);
  Point centre = TurnCentre(picture.x.target, picture.y.target, picture.anchor, size.w, size.h, targetZoom);
  int32_t zoom = HoldInt32(int64_t{targetZoom} * percent / 100);
  int32_t angle = picture.angle.target;
  if (!settled) {
    const int32_t startZoom = TurnZoom(picture.zoomX.start, picture.zoomY.start);
    const Point start =
        TurnCentre(picture.x.start, picture.y.start, picture.previousAnchor, size.startW, size.startH, startZoom);
    centre = Between(centre, start, StartShare(picture));
    // The target zoom already carries the percent, so the start must carry it too before the two
    // are blended.
    const PicturePair zooms{zoom, HoldInt32(int64_t{startZoom} * percent / 100)};
    zoom = ValueNow(picture, zooms);
    angle = ValueNow(picture, picture.angle);
  }
  g.x1 = g.x2 = TruncateToInt32(centre.x);
  g.y1 = g.y2 = TruncateToInt32(centre.y);
  // The scale includes the display scale, but the centre above stays in game-screen units.
  g.scale = zoom * 0.01 * DisplayScale;
  g.angle = angle * kRadiansPerTenthDegree;
}

// x + (x - point) x (percent - 100) / 100, whole numbers wrapped to 32 bits.
int32_t ZoomAbout(int32_t x, int64_t point, int32_t percent) {
  // With x 300, point 200 and percent 150 the distance of 100 grows by 50, giving 350. At 100
  // percent x stays; at 0 it lands on the point.
  return WrapInt32(x + (x - point) * (int64_t{percent} - 100) / 100);
}

}  // namespace

bool IsSettledForDrawing(const Picture& picture) {
  return (picture.erasing && !picture.remove) || picture.remaining == -1;
}

bool IsTurned(const Picture& picture) {
  if (picture.stringPicture || picture.windowPicture) return false;
  // A turn from 0 to 3600 ends upright yet counts as turned, because its start differs; an angle
  // resting at 3600 does not.
  return !(picture.angle.target == picture.angle.start && picture.angle.target % 3600 == 0);
}

PictureGeometry PlacePicture(const Picture& picture, const PictureEffectsNow& effects) {
  PictureGeometry g;
  const bool settled = IsSettledForDrawing(picture);
  const Sizes size = SizesOf(picture);
  const int32_t s = DisplayScale;
  g.rotated = IsTurned(picture);
  if (g.rotated) {
    // The percent is passed in because a lone centre has no extent that ZoomAbout could enlarge.
    PlaceTurned(picture, size, settled, effects.zooms ? effects.percent : 100, g);
  } else {
    PlaceBox(picture, size, settled, g);
  }
  if (picture.stringPicture) {
    // From here on the text's origin is in screen pixels, so the zoom's point and the offsets have
    // to be multiplied by the display scale as well.
    g.originX = WrapInt32(int64_t{g.x1} * s);
    g.originY = WrapInt32(int64_t{g.y1} * s);
    const int32_t zoomX = settled ? picture.zoomX.target : ValueNow(picture, picture.zoomX);
    const int32_t zoomY = settled ? picture.zoomY.target : ValueNow(picture, picture.zoomY);
    const int32_t percent = effects.zooms ? effects.percent : 100;
    // A zoom of 200 under a percent of 50 gives a scale of 1.
    g.textScaleX = zoomX * 0.01 * percent / 100;
    g.textScaleY = zoomY * 0.01 * percent / 100;
    if (effects.zooms) {
      g.originX = ZoomAbout(g.originX, int64_t{effects.pointX} * s, percent);
      g.originY = ZoomAbout(g.originY, int64_t{effects.pointY} * s, percent);
    }
    g.originX = WrapInt32(g.originX + int64_t{effects.offsetX} * s);
    g.originY = WrapInt32(g.originY + int64_t{effects.offsetY} * s);
    return g;
  }
  if (effects.zooms) {
    // Moving both corners about the point also resizes the box: 100 to 200 about point 0 at 200
    // percent becomes 200 to 400.
    g.x1 = ZoomAbout(g.x1, effects.pointX, effects.percent);
    g.x2 = ZoomAbout(g.x2, effects.pointX, effects.percent);
    g.y1 = ZoomAbout(g.y1, effects.pointY, effects.percent);
    g.y2 = ZoomAbout(g.y2, effects.pointY, effects.percent);
  }
  g.x1 = WrapAdd(g.x1, effects.offsetX);
  g.x2 = WrapAdd(g.x2, effects.offsetX);
  g.y1 = WrapAdd(g.y1, effects.offsetY);
  g.y2 = WrapAdd(g.y2, effects.offsetY);
  return g;
}
