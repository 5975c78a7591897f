/*
 * Computes a picture's moving values from their pairs and its countdown, which StepPictureTimer
 * lowers and PictureValue turns into a position between start and target.
 */
#include "game/display/picture.h"

#include "game/data/state/game_values.h"
#include "game/world/world_arithmetic.h"

#include <algorithm>

int32_t PictureValue(const PicturePair& pair, int32_t remaining, int32_t total) {
  // From 0 to 100 with 5 of 20 ticks left: -100 x 5 / 20 = -25, so the value is 75. A settled -1
  // counts as 0 and gives the target.
  const int64_t moved = (int64_t{pair.start} - pair.target) * std::max(remaining, 0) / std::max(total, 1);
  return WrapInt32(pair.target + moved);
}

int32_t ReadPictureValue(const Picture& picture, int32_t kind) {
  switch (kind) {
    case 0: return ValueNow(picture, picture.x);
    case 1: return ValueNow(picture, picture.y);
    case 2:
      if (picture.windowPicture) return WrapInt32(int64_t{picture.sizeX} * picture.zoomX.target / 100);
      return picture.cellWidth;
    case 3:
      if (picture.windowPicture) return WrapInt32(int64_t{picture.sizeY} * picture.zoomY.target / 100);
      return picture.cellHeight;
    case 4: return picture.pattern.target;
    case 5: return ValueNow(picture, picture.opacity);
    case 6: return ValueNow(picture, picture.angle);
    case 7: {
      const int32_t zoomX = ValueNow(picture, picture.zoomX);
      return zoomX == 100 ? ValueNow(picture, picture.zoomY) : zoomX;
    }
    default: return -1;
  }
}

void StepPictureTimer(Picture& picture) {
  // Subtracting in 64 bits keeps a large step from overflowing before the limit applies.
  picture.remaining = static_cast<int32_t>(std::max<int64_t>(int64_t{picture.remaining} - FrameStep, -1));
}

int32_t ToneOfPackedChannel(int32_t channel) { return static_cast<int32_t>((channel - 100) * 2.55); }
