// The effects events put on pictures, each with its own countdown in
// updates beside the picture's transition: a flash of a colour fading to
// nothing, an extra tone reached over time, an offset reached over time, a
// shake of swings that alternate in direction, and a zoom about a screen
// point. Colours are packed: bits 16-23 red, 8-15 green, 0-7 blue, each
// 0-200 with 100 neutral.
#pragma once

#include <array>
#include <cstdint>

struct Picture;

// Kind 0 flash (a, b, c the colour offsets from neutral, d updates), 1 tone
// (the same), 2 offset (a, b reached over d updates), 3 shake (amplitudes
// a, b, c swings of 2 x d updates), 4 zoom (about screen point a, b to c
// percent over d updates). Other kinds change nothing.
void ApplyPictureEffect(Picture& picture, int32_t kind, int32_t a, int32_t b, int32_t c, int32_t d);

// One update's countdown of every effect.
void StepPictureEffects(Picture& picture);

// What the effects add to the picture now.
struct PictureEffectsNow {
  std::array<int32_t, 3> tone{};     // the tone effect plus the flash, per channel
  int32_t offsetX = 0, offsetY = 0;  // the offset effect plus the shake
  bool zooms = false;                // the zoom about a point runs (or has run to another percent)
  int32_t pointX = 0, pointY = 0, percent = 100;
};
PictureEffectsNow EffectsNow(const Picture& picture);
