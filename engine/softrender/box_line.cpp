// Box fill and lines: one packed colour under the blend state, no source
// image. The bright colour is folded into the colour once per call (a shift
// by 8, not the product table), and each pixel then follows the blend rule
// without factors and without shortcuts.
#include "engine/core/routines/number_routines.h"
#include "engine/softrender/draw_state.h"
#include "engine/softrender/softrender.h"

#include <algorithm>
#include <cstdlib>

using namespace softrender;

namespace {

// Multiplies each colour field by its bright byte and drops 8 bits, so even 255 lowers a value
// slightly: 200 * 255 >> 8 = 199. RunPrimitive therefore skips the call when the bright colour is
// off. The top byte of a 32-bit colour is kept.
uint32_t ApplyBrightToColor(uint32_t color, bool wide, uint32_t bright) {
  const uint32_t bb = bright & 0xFFu, bg = (bright >> 8) & 0xFFu, br = (bright >> 16) & 0xFFu;
  if (wide) {
    const uint32_t b = ((color & 0xFFu) * bb) >> 8;
    const uint32_t g = (((color >> 8) & 0xFFu) * bg) >> 8;
    const uint32_t r = (((color >> 16) & 0xFFu) * br) >> 8;
    return (color & 0xFF000000u) | (r << 16) | (g << 8) | b;
  }
  return Pack565((((color >> 11) & 31u) * br) >> 8, (((color >> 5) & 63u) * bg) >> 8, ((color & 31u) * bb) >> 8);
}

// Reads the destination in every mode, so FillLoop bypasses it for mode 0, while LineLoop uses it
// there too.
template <bool Wide, int Mode>
inline void PutPixel(uint8_t* p, uint32_t color, const BlendContext& c) {
  if constexpr (Wide)
    Store32(p, BlendPixel32<Mode, false, false, false>(Load32(p), color, 0, 0, c));
  else
    Store16(p, BlendPixel16<Mode, false, false, false>(Load16(p), color, 0, 0, c));
}

struct FillArgs {
  uint8_t* first;
  intptr_t pitch;
  int bytesPerPixel;
  int width;
  int height;
};

template <bool Wide, int Mode>
void FillLoop(const FillArgs& a, uint32_t color, const BlendContext& c) {
  for (int row = 0; row < a.height; ++row) {
    uint8_t* p = a.first + row * a.pitch;
    if constexpr (Mode == 0) {
      if constexpr (Wide) {
        for (int i = 0; i < a.width; ++i) Store32(p + i * 4, color);
      } else {
        // The same 16-bit pixel twice, for storing two at once. The mask matters when the caller's
        // colour has higher bits set: 0x1F800 unmasked would give 0xF801F800, spoiling the second
        // pixel.
        const uint32_t two = (color & 0xFFFFu) * 0x10001u;
        int i = 0;
        // A width of 5 takes two double stores, at 0 and 2, and leaves pixel 4 to the single store
        // below.
        for (; i + 1 < a.width; i += 2) Store32(p + i * 2, two);
        if (i < a.width) Store16(p + i * 2, color);
      }
    } else {
      for (int i = 0; i < a.width; ++i) PutPixel<Wide, Mode>(p + i * a.bytesPerPixel, color, c);
    }
  }
}

struct LineArgs {
  uint8_t* first;
  // Both steps are signed: a line running left or up has negative ones.
  intptr_t majorStep;  // bytes per step along the major axis
  intptr_t minorStep;
  // The end pixel is not counted, and minor must not exceed major.
  int major;  // pixel count
  int minor;
};

// Integer error walk: each pixel adds minor to the error, and reaching major moves one minor step.
// With major 5 and minor 2 the pixels lie at minor positions 0, 0, 0, 1, 1. One test per pixel is
// enough because minor is at most major, so the error stays below twice major.
template <bool Wide, int Mode>
void LineLoop(const LineArgs& a, uint32_t color, const BlendContext& c) {
  intptr_t offset = 0;
  int error = 0;
  for (int i = 0; i < a.major; ++i) {
    PutPixel<Wide, Mode>(a.first + offset, color, c);
    error += a.minor;
    offset += a.majorStep;
    if (error >= a.major) {
      offset += a.minorStep;
      error -= a.major;
    }
  }
}

// Makes the mode a compile-time constant once per primitive, so the loops carry no mode test. The
// loops come wrapped in structs because a function template cannot be a template template
// argument.
template <template <bool, int> class Loop, bool Wide, class Args>
void RunForMode(int mode, const Args& a, uint32_t color, const BlendContext& c) {
  switch (mode) {
    case 0: Loop<Wide, 0>::Run(a, color, c); break;
    case 1: Loop<Wide, 1>::Run(a, color, c); break;
    case 2: Loop<Wide, 2>::Run(a, color, c); break;
    case 3: Loop<Wide, 3>::Run(a, color, c); break;
    case 4: Loop<Wide, 4>::Run(a, color, c); break;
    default: break;
  }
}

template <bool Wide, int Mode>
struct FillLoopOf {
  static void Run(const FillArgs& a, uint32_t color, const BlendContext& c) { FillLoop<Wide, Mode>(a, color, c); }
};
template <bool Wide, int Mode>
struct LineLoopOf {
  static void Run(const LineArgs& a, uint32_t color, const BlendContext& c) { LineLoop<Wide, Mode>(a, color, c); }
};

// Runs the loop for the image's pixel type and the blend state, with the
// colour lit by the bright colour; nothing for another type or mode.
template <template <bool, int> class Loop, class Args>
void RunPrimitive(const MEMIMG& image, const SoftDrawState& st, const Args& a, int32_t color) {
  if ((image.pixelType != 0 && image.pixelType != 1) || st.mode < 0) return;
  const bool wide = image.pixelType == 1;
  uint32_t lit = static_cast<uint32_t>(color);
  // Only the drawn colour is lit, before blending; the destination's share of the blend is not.
  if (st.brightOn) lit = ApplyBrightToColor(lit, wide, st.bright);
  BlendContext c;
  PrepareBlendContext(&c, st.param, st.bright);
  if (wide)
    RunForMode<Loop, true>(st.mode, a, lit, c);
  else
    RunForMode<Loop, false>(st.mode, a, lit, c);
}

int32_t ClampInt(int32_t v, int32_t low, int32_t high) { return v < low ? low : (v > high ? high : v); }

}  // namespace

// Takes any two opposite corners, or null for the whole image; right and bottom are exclusive, so
// (10,10) and (4,6) fill columns 4 to 9 and rows 6 to 9. Returns 1 for a palette or alpha image,
// otherwise 0, even when nothing is visible or the mode draws nothing.
int FillSoftRect(MEMIMG* image, const int32_t* corners, int32_t color) {
  if (image->paletteFlag == 1 || image->alphaFlag == 1) return 1;
  const SoftDrawState st = ReadSoftDrawState(*image);
  IntRect r = {0, 0, image->width, image->height};
  if (corners != nullptr) {
    r = {std::min(corners[0], corners[2]), std::min(corners[1], corners[3]), std::max(corners[0], corners[2]),
         std::max(corners[1], corners[3])};
  }
  // Clipping precedes the subtractions, since corners far enough apart would overflow an int
  // width.
  ClipRectToArea(&r, st.area);
  FillArgs a;
  a.width = r.right - r.left;
  a.height = r.bottom - r.top;
  if (a.width <= 0 || a.height <= 0) return 0;
  a.bytesPerPixel = MemImgBytesPerPixel(*image);
  a.pitch = image->pitch;
  a.first = image->pixels + intptr_t{r.top} * image->pitch + intptr_t{r.left} * a.bytesPerPixel;
  RunPrimitive<FillLoopOf>(*image, st, a, color);
  return 0;
}

// Draws from the first end up to, but not including, the second, clipped to the draw area. The
// ends are moved onto the area's borders along the line's equations, then LineLoop walks the
// longer axis.
void DrawSoftLine(MEMIMG* image, int x1, int y1, int x2, int y2, int32_t color) {
  // Palette images are no draw target; refusing them keeps the byte-wide
  // pixels from being written as 16 or 32 bits.
  if (image->paletteFlag == 1) return;
  const SoftDrawState st = ReadSoftDrawState(*image);
  const int32_t L = st.area.left, T = st.area.top, R = st.area.right, B = st.area.bottom;
  if (std::min(y1, y2) >= B || std::min(x1, x2) >= R || std::max(y1, y2) < T || std::max(x1, x2) < L) return;

  // The line as x = kx * y + bx and y = ky * x + by, taken from the original ends before clipping
  // moves them. Differences are widened to 64 bits against overflow; the zero slopes avoid
  // dividing by zero.
  const double kx = y1 == y2 ? 0.0 : double(int64_t{x2} - x1) / double(int64_t{y2} - y1);
  const double ky = x1 == x2 ? 0.0 : double(int64_t{y2} - y1) / double(int64_t{x2} - x1);
  const double bx = x1 - kx * y1;
  const double by = y1 - ky * x1;
  // The start must be a drawable pixel, so it moves to L or R - 1. From (-100,50) to (100,150)
  // with L = 0, ky is 0.5 and by is 100, giving the start (0,100).
  if (x1 < L)
    x1 = L, y1 = DoubleToInt(ky * L + by);
  else if (x1 >= R)
    x1 = R - 1, y1 = DoubleToInt(ky * (R - 1) + by);
  // The end is not drawn, so it moves one pixel outside instead: with R = 640 an end at 700
  // becomes 640, and column 639 is still drawn.
  if (x2 < L)
    x2 = L - 1, y2 = DoubleToInt(ky * (L - 1) + by);
  else if (x2 >= R)
    x2 = R, y2 = DoubleToInt(ky * R + by);
  if (y1 < T)
    y1 = T, x1 = DoubleToInt(kx * T + bx);
  else if (y1 >= B)
    y1 = B - 1, x1 = DoubleToInt(kx * (B - 1) + bx);
  if (y2 < T)
    y2 = T - 1, x2 = DoubleToInt(kx * (T - 1) + bx);
  else if (y2 >= B)
    y2 = B, x2 = DoubleToInt(kx * B + bx);
  // Clipping one axis can push the other out again when the line passes a corner, so the ends are
  // clamped last. The end may lie one pixel outside because the walk stays short of it on both
  // axes, unless an axis does not change at all.
  x1 = ClampInt(x1, L, R - 1);
  y1 = ClampInt(y1, T, B - 1);
  x2 = ClampInt(x2, L - 1, R);
  y2 = ClampInt(y2, T - 1, B);

  const int dx = x2 - x1, dy = y2 - y1;
  // Equal ends draw nothing, not a single pixel.
  if (dx == 0 && dy == 0) return;
  const int bytesPerPixel = MemImgBytesPerPixel(*image);
  const intptr_t xStep = (dx < 0 ? -1 : 1) * intptr_t{bytesPerPixel};
  const intptr_t yStep = (dy < 0 ? -1 : 1) * intptr_t{image->pitch};
  LineArgs a;
  a.first = image->pixels + intptr_t{y1} * image->pitch + intptr_t{x1} * bytesPerPixel;
  if (std::abs(dx) >= std::abs(dy)) {
    a.major = std::abs(dx), a.minor = std::abs(dy), a.majorStep = xStep, a.minorStep = yStep;
  } else {
    a.major = std::abs(dy), a.minor = std::abs(dx), a.majorStep = yStep, a.minorStep = xStep;
  }
  RunPrimitive<LineLoopOf>(*image, st, a, color);
}

// Draws in list order, so later lines cover or blend over earlier ones. Each line reads the draw
// state afresh; a count of zero or less draws nothing.
void DrawSoftLineList(MEMIMG* image, const LineRecord* lines, int count) {
  for (int i = 0; i < count; ++i)
    DrawSoftLine(image, lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2, lines[i].color);
}
