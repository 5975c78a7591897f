// The paths of ConvertPixelRect, open to tests and benchmarks so that each
// dedicated loop and the general loop can be run on the same pixels.
#pragma once

#include "engine/graphics/surfaces/pixel_convert.h"

// One call's pixels and options, the flag interplay already applied.
struct ConvertJob {
  uint8_t* dst;  // the destination rectangle's first pixel
  int dstPitch;
  const ColorFormat* dstFormat;
  const uint8_t* src;  // the source rectangle's first pixel
  int srcPitch;
  const ColorFormat* srcFormat;
  const uint8_t* alpha;  // null when there is no alpha image
  int alphaPitch;
  const ColorFormat* alphaFormat;
  int width, height;
  int mirror;
  int transparentToAlpha;  // after the interplay rules
  uint32_t transparentColor;
  int ditherMode;
  int clearColor;
  int alphaFromColor;
  int skip;            // after the interplay rules
  int alphaNeeded;     // destination alpha from the source or the alpha image
  int alphaFromImage;  // destination alpha from the alpha image
};

enum class DedicatedLoop {
  kNone,
  kRgb24ToRgb32,  // fourth byte 0xFF
  kRgb24To565,
  kRgb24To555,      // top bit set
  kPaletteToRgb32,  // entry | 0xFF000000
  kPaletteTo555,
  kPaletteTo565,
  kRgb32To565,
  k555To565,
  k565ToRgb32,  // top byte 0
  k565To555,
  k565ToRgb24,
  kRgb24ToArgb32Keyed,
  kRgb24To1555Keyed,
  kPaletteToArgb32Keyed,
  kPaletteTo1555Keyed,
  k565To1555Keyed,
};

// Fills job from ConvertPixelRect's arguments; false for an empty rectangle.
bool MakeConvertJob(ConvertJob* job, uint8_t* dst, int dstPitch, const ColorFormat& dstFormat, const uint8_t* src,
                    int srcPitch, const ColorFormat& srcFormat, const uint8_t* alpha, int alphaPitch,
                    const ColorFormat* alphaFormat, int destX, int destY, const IntRect& srcRect, int mirror,
                    int transparentToAlpha, uint32_t transparentColor, int ditherMode, int clearColor,
                    int alphaFromColor, int skip);

// The dedicated loop for the job's formats and flags, or kNone.
DedicatedLoop FindDedicatedLoop(const ConvertJob& job);
void RunDedicatedLoop(DedicatedLoop loop, const ConvertJob& job);
void RunGeneralLoop(const ConvertJob& job);
