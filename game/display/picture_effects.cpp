/*
 * Runs a picture's flash, tone, offset, shake and zoom, with all their state kept in the Picture
 * itself. ApplyPictureEffect sets one effect up, StepPictureEffects counts one update off, and
 * EffectsNow only reads the state and sums it into what is shown. Remaining counts run down from
 * the total, so the start's share shrinks to nothing. A tone, offset or zoom given while another
 * runs starts from the value shown at that moment, which avoids a jump.
 */
#include "game/display/picture_effects.h"

#include "game/display/picture.h"
#include "game/world/world_arithmetic.h"

#include <algorithm>

namespace {

int32_t Clamp200(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 0, 200)); }

int32_t Pack(int32_t red, int32_t green, int32_t blue) { return red << 16 | green << 8 | blue; }

// Clamps before packing, so that no channel spills into its neighbour's bits: an offset of -20
// packs as 80, one of 150 as 200. The 64-bit addition lets a huge argument clamp instead of
// overflowing.
int32_t PackOffsets(int32_t a, int32_t b, int32_t c) {
  return Pack(Clamp200(int64_t{a} + 100), Clamp200(int64_t{b} + 100), Clamp200(int64_t{c} + 100));
}

// An effect's value now: target - (target - start) x remaining / total,
// the product in 64 bits, the result wrapped to 32.
int32_t EffectValue(const PicturePair& pair, int32_t remaining, int32_t total) {
  // Start 100, target 200 and 3 of 4 updates left give 200 - 100 x 3 / 4 = 125. The total must not
  // be zero, which the callers ensure with std::max.
  return WrapInt32(pair.target - (int64_t{pair.target} - pair.start) * remaining / total);
}

// The tone effect's packed colour shown now.
int32_t ToneShownNow(const Picture& picture) {
  if (picture.effectToneRemaining <= 0) return picture.effectTone.target;
  int32_t channels[3];
  for (int c = 0; c < 3; ++c) {
    // Each channel is blended apart, since blending the packed number would carry from one colour
    // into the next.
    const PicturePair pair{PackedChannel(picture.effectTone.target, c), PackedChannel(picture.effectTone.start, c)};
    channels[c] = EffectValue(pair, picture.effectToneRemaining, std::max(picture.effectToneTotal, 1));
  }
  return Pack(channels[0] & 0xFF, channels[1] & 0xFF, channels[2] & 0xFF);
}

int32_t OffsetNow(const Picture& picture, const PicturePair& pair) {
  return EffectValue(pair, picture.offsetRemaining, std::max(picture.offsetTotal, 1));
}

// The zoom effect's point and percent now: the targets once it has run.
int32_t ZoomNow(const Picture& picture, const PicturePair& pair) {
  // A duration below zero ends here too, as the countdown leaves negative counts alone.
  if (picture.zoomRemaining < 1) return pair.target;
  return EffectValue(pair, picture.zoomRemaining, std::max(picture.zoomTotal, 1));
}

// One axis of the shake: a swing out to the amplitude and back over
// 2 x interval updates, outward for an odd count of swings left.
// An interval below 1 gives no offset.
int32_t ShakeOffset(const Picture& picture, int32_t amplitude) {
  // The timer falls from 2 x i to 0. With i = 4 and a = 10, t = 8 gives 0, t = 6 gives 5, t = 4
  // the full 10 and t = 2 gives 5 again.
  const int64_t t = picture.shakeTimer, i = picture.shakeInterval, a = amplitude;
  if (i < 1) return 0;
  const int64_t sign = picture.shakeCount % 2 != 0 ? 1 : -1;
  if (t >= i) return WrapInt32(sign * (a - (t - i) * a / i));
  return WrapInt32(sign * (a * t / i));
}

}  // namespace

void ApplyPictureEffect(Picture& picture, int32_t kind, int32_t a, int32_t b, int32_t c, int32_t d) {
  switch (kind) {
    case 0:
      picture.flashColour = PackOffsets(a, b, c);
      picture.flashTotal = picture.flashRemaining = d;
      break;
    case 1:
      // Read before the target and the counts change, because ToneShownNow works from the old
      // ones.
      picture.effectTone.start = ToneShownNow(picture);
      picture.effectTone.target = PackOffsets(a, b, c);
      picture.effectToneTotal = picture.effectToneRemaining = d;
      break;
    case 2:
      // Both axes share one countdown, so both starts are taken before it is reset.
      picture.offsetX.start = OffsetNow(picture, picture.offsetX);
      picture.offsetY.start = OffsetNow(picture, picture.offsetY);
      picture.offsetX.target = a;
      picture.offsetY.target = b;
      picture.offsetTotal = picture.offsetRemaining = d;
      break;
    case 3:
      picture.shakeAmplitudeX = a;
      picture.shakeAmplitudeY = b;
      picture.shakeCount = c;
      picture.shakeInterval = d;
      picture.shakeTimer = HoldInt32(int64_t{d} * 2);
      break;
    case 4: {
      const int32_t percent = ZoomNow(picture, picture.zoomPercent);
      // At 100 percent the point has no visible influence, so it can switch to the new one at
      // once. At another percent it has to move over from the point in force, or the picture would
      // jump.
      if (percent == 100) {
        picture.zoomPointX.start = a;
        picture.zoomPointY.start = b;
      } else {
        picture.zoomPointX.start = ZoomNow(picture, picture.zoomPointX);
        picture.zoomPointY.start = ZoomNow(picture, picture.zoomPointY);
      }
      picture.zoomPercent.start = percent;
      picture.zoomPointX.target = a;
      picture.zoomPointY.target = b;
      picture.zoomPercent.target = c;
      picture.zoomTotal = picture.zoomRemaining = d;
      break;
    }
    default: break;
  }
}

void StepPictureEffects(Picture& picture) {
  if (picture.flashRemaining > 0) --picture.flashRemaining;
  if (picture.effectToneRemaining > 0) --picture.effectToneRemaining;
  if (picture.offsetRemaining > 0) --picture.offsetRemaining;
  if (picture.shakeCount > 0) {
    picture.shakeTimer = HoldInt32(int64_t{picture.shakeTimer} - 1);
    // The timer restarts in the update that ends a swing, and the lowered count flips the
    // direction in ShakeOffset.
    if (picture.shakeTimer <= 0) {
      --picture.shakeCount;
      picture.shakeTimer = HoldInt32(int64_t{picture.shakeInterval} * 2);
    }
  }
  if (picture.zoomRemaining > 0) {
    --picture.zoomRemaining;
    // Evens the pair, so that a finished zoom to 100 makes EffectsNow report no zoom, while one to
    // another percent stays in force.
    if (picture.zoomRemaining <= 0) picture.zoomPercent.start = picture.zoomPercent.target;
  }
}

PictureEffectsNow EffectsNow(const Picture& picture) {
  PictureEffectsNow now;
  const int32_t tone = picture.effectTone.target, toneStart = picture.effectTone.start;
  for (int c = 0; c < 3; ++c) {
    double flash = 0;
    if (picture.flashRemaining > 0) {
      // Maps a channel's 0-200 to about -255 to 255. A flash channel of 200 with 5 of 10 updates
      // left adds 127, its fraction dropped before the tone is added.
      flash = (PackedChannel(picture.flashColour, c) - 100) * 2.55 * picture.flashRemaining /
              std::max(picture.flashTotal, 1);
      flash = static_cast<int32_t>(flash);
    }
    const int32_t target = PackedChannel(tone, c), start = PackedChannel(toneStart, c);
    double value = (target - 100) * 2.55 + flash;
    if (picture.effectToneRemaining > 0) {
      value = (target - 100) * 2.55 -
              (target - start) * 2.55 * picture.effectToneRemaining / std::max(picture.effectToneTotal, 1) + flash;
    }
    // The sum is not clamped here: a full tone and a full flash together go well past 255.
    now.tone[static_cast<size_t>(c)] = TruncateToInt32(value);
  }
  now.offsetX = OffsetNow(picture, picture.offsetX);
  now.offsetY = OffsetNow(picture, picture.offsetY);
  if (picture.shakeCount > 0) {
    now.offsetX = WrapAdd(now.offsetX, ShakeOffset(picture, picture.shakeAmplitudeX));
    now.offsetY = WrapAdd(now.offsetY, ShakeOffset(picture, picture.shakeAmplitudeY));
  }
  if (picture.zoomPercent.target != 100 || picture.zoomPercent.start != 100) {
    now.zooms = true;
    now.pointX = ZoomNow(picture, picture.zoomPointX);
    now.pointY = ZoomNow(picture, picture.zoomPointY);
    now.percent = ZoomNow(picture, picture.zoomPercent);
  }
  return now;
}
