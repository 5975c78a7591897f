/*
 * Checks ConvertPixelRect, which copies a rectangle between pixel formats, against small per-pixel
 * rules written out in the tests. A conversion runs in a dedicated loop for certain format pairs,
 * in a general loop, or as a raw or index copy, and FindDedicatedLoop tells which dedicated loop a
 * job would take. Most tests fill a random source, convert it into a guarded destination through
 * Convert, and hand the result to ExpectRect with a rule for the expected value. JobFor describes
 * the same conversion without running it, so the choice of loop can be checked apart from the
 * pixels.
 */
#include "engine/graphics/surfaces/pixel_convert.h"
#include "engine/graphics/graphs/graph_image.h"
#include "engine/graphics/surfaces/pixel_convert_paths.h"
#include "tests/engine/graphics/surfaces/pixel_buffers.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every conversion here reads the rectangle (1, 1)-(8, 4) of a 9 x 5 source:
// seven pixels (an odd width) by three rows, written to (2, 1) of an 11 x 5
// destination whose other bytes must keep their guard value.
constexpr IntRect kRect = {1, 1, 8, 4};
// The target column differs from the source column, so a mix-up of the two offsets shows. Columns
// 2 to 8 and rows 1 to 3 are written, which leaves guard pixels on all four sides.
constexpr int kDestX = 2, kDestY = 1;

// The defaults ask for a plain conversion, so a test sets only what it is about.
struct Options {
  // Borrowed: the buffer must outlive the calls that use these options.
  const PixelBuffer* alpha = nullptr;
  int mirror = 0;
  int transparentToAlpha = 0;
  uint32_t transparentColor = 0;
  int dither = 0;
  int clearColor = 0;
  int alphaFromColor = 0;
  int skip = 0;
};

// Returns the converter's own result: -1 for a refused conversion, otherwise 0 or, for an index
// copy, the highest index copied.
int Convert(PixelBuffer* dst, const PixelBuffer& src, const Options& o = {}) {
  return ConvertPixelRect(dst->Data(), dst->pitch, dst->format, src.Data(), src.pitch, src.format,
                          o.alpha ? o.alpha->Data() : nullptr, o.alpha ? o.alpha->pitch : 0,
                          o.alpha ? &o.alpha->format : nullptr, kDestX, kDestY, kRect, o.mirror, o.transparentToAlpha,
                          o.transparentColor, o.dither, o.clearColor, o.alphaFromColor, o.skip);
}

// The arguments must stay in step with those of Convert, or the loop checked here is not the one
// that runs there.
ConvertJob JobFor(PixelBuffer* dst, const PixelBuffer& src, const Options& o = {}) {
  ConvertJob job{};
  MakeConvertJob(&job, dst->Data(), dst->pitch, dst->format, src.Data(), src.pitch, src.format,
                 o.alpha ? o.alpha->Data() : nullptr, o.alpha ? o.alpha->pitch : 0,
                 o.alpha ? &o.alpha->format : nullptr, kDestX, kDestY, kRect, o.mirror, o.transparentToAlpha,
                 o.transparentColor, o.dither, o.clearColor, o.alphaFromColor, o.skip);
  return job;
}

// Checks that only the destination rectangle changed and that pixel (i, j)
// of the rectangle holds expected(i, j).
void ExpectRect(const PixelBuffer& dst, const std::function<uint32_t(int, int)>& expected, const std::string& label) {
  const int width = kRect.right - kRect.left, height = kRect.bottom - kRect.top;
  const int bytes = dst.format.bytesPerPixel;
  // A fresh guarded buffer receives just the rectangle's pixels from dst. If the two then differ
  // in a byte, the conversion wrote outside the rectangle, be it a neighbouring pixel or the
  // padding of a row.
  PixelBuffer untouched = GuardedBuffer(dst.format, dst.width, dst.height);
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      EXPECT_EQ(dst.Get(kDestX + i, kDestY + j), expected(i, j))
          << label << " at " << i << "," << j << std::hex << " got " << dst.Get(kDestX + i, kDestY + j);
      untouched.Set(kDestX + i, kDestY + j, dst.Get(kDestX + i, kDestY + j));
    }
  }
  EXPECT_EQ(untouched.bytes, dst.bytes) << label << ": bytes outside the rectangle changed";
  (void)bytes;
}

// Takes coordinates within kRect and gives the palette colour as 0x00RRGGBB, the form the rules
// and the transparent colour use.
uint32_t Entry(const PixelBuffer& src, int i, int j) {
  return PaletteEntryRgb(src.format, static_cast<int>(src.Get(kRect.left + i, kRect.top + j)));
}
// Takes the same coordinates but gives the stored value, which is an index for a palette source.
uint32_t Pixel(const PixelBuffer& src, int i, int j) { return src.Get(kRect.left + i, kRect.top + j); }

uint32_t R8(uint32_t v) { return v >> 16 & 0xFF; }
uint32_t G8(uint32_t v) { return v >> 8 & 0xFF; }
uint32_t B8(uint32_t v) { return v & 0xFF; }
// Takes 0xRRGGBB and drops the low bits: 0x804020 gives 16, 16 and 4, packed as 0x8204.
uint32_t Rgb565(uint32_t v) { return (R8(v) >> 3) << 11 | (G8(v) >> 2) << 5 | B8(v) >> 3; }
uint32_t Rgb555(uint32_t v) { return (R8(v) >> 3) << 10 | (G8(v) >> 3) << 5 | B8(v) >> 3; }
// From here on the argument is a 5:6:5 pixel and the result is the bare channel, not widened to 8
// bits.
uint32_t R5(uint32_t v) { return v >> 11 & 31; }
uint32_t G6(uint32_t v) { return v >> 5 & 63; }
uint32_t B5(uint32_t v) { return v & 31; }

}  // namespace

// Each dedicated loop, pinned to the per-pixel rule of its row of the design.
TEST(ConvertPixelRect, DedicatedLoopsFollowTheirRules) {
  struct Case {
    const char* name;
    ColorFormat src, dst;
    int transparentToAlpha;
    DedicatedLoop loop;
    // The expected destination value of a source value (palette sources get
    // the entry as 0x00RRGGBB) and the transparent colour.
    std::function<uint32_t(uint32_t, uint32_t)> rule;
  };
  // clang-format off
  const Case cases[] = {
      {"rgb24 to rgb32", FormatRgb24(), FormatXrgb32(), 0, DedicatedLoop::kRgb24ToRgb32,
       [](uint32_t v, uint32_t) { return v | 0xFF000000u; }},
      {"rgb24 to argb32 without key", FormatRgb24(), FormatArgb32(), 0, DedicatedLoop::kRgb24ToRgb32,
       [](uint32_t v, uint32_t) { return v | 0xFF000000u; }},
      {"rgb24 to 565", FormatRgb24(), Format565(), 0, DedicatedLoop::kRgb24To565,
       [](uint32_t v, uint32_t) { return Rgb565(v); }},
      {"rgb24 to 555", FormatRgb24(), Format555(), 0, DedicatedLoop::kRgb24To555,
       [](uint32_t v, uint32_t) { return 0x8000 | Rgb555(v); }},
      {"palette to rgb32", FormatPalette(), FormatXrgb32(), 0, DedicatedLoop::kPaletteToRgb32,
       [](uint32_t v, uint32_t) { return v | 0xFF000000u; }},
      {"palette to 555", FormatPalette(), Format555(), 0, DedicatedLoop::kPaletteTo555,
       [](uint32_t v, uint32_t) { return 0x8000 | Rgb555(v); }},
      {"palette to 565", FormatPalette(), Format565(), 0, DedicatedLoop::kPaletteTo565,
       [](uint32_t v, uint32_t) { return Rgb565(v); }},
      {"rgb32 to 565", FormatXrgb32(), Format565(), 0, DedicatedLoop::kRgb32To565,
       [](uint32_t v, uint32_t) { return Rgb565(v); }},
      {"555 to 565", Format555(), Format565(), 0, DedicatedLoop::k555To565,
       [](uint32_t v, uint32_t) {
         // Green grows from 5 to 6 bits by repeating its lowest bit: 31 becomes 63, 16 becomes 32
         // and 1 becomes 3. Red and blue keep their width.
         const uint32_t g5 = v >> 5 & 31;
         return (v >> 10 & 31) << 11 | (g5 * 2 + (g5 & 1)) << 5 | (v & 31);
       }},
      {"565 to rgb32", Format565(), FormatXrgb32(), 0, DedicatedLoop::k565ToRgb32,
       [](uint32_t v, uint32_t) { return R5(v) << 19 | G6(v) << 10 | B5(v) << 3; }},
      {"565 to 555", Format565(), Format555(), 0, DedicatedLoop::k565To555,
       [](uint32_t v, uint32_t) { return R5(v) << 10 | (G6(v) >> 1) << 5 | B5(v); }},
      {"565 to rgb24", Format565(), FormatRgb24(), 0, DedicatedLoop::k565ToRgb24,
       [](uint32_t v, uint32_t) { return (R5(v) << 3) << 16 | (G6(v) << 2) << 8 | B5(v) << 3; }},
      {"rgb24 to argb32 keyed", FormatRgb24(), FormatArgb32(), 1, DedicatedLoop::kRgb24ToArgb32Keyed,
       [](uint32_t v, uint32_t key) { return v == key ? v : v | 0xFF000000u; }},
      {"rgb24 to 1555 keyed", FormatRgb24(), Format1555(), 1, DedicatedLoop::kRgb24To1555Keyed,
       [](uint32_t v, uint32_t key) { return Rgb555(v) | (Rgb555(v) == Rgb555(key) ? 0 : 0x8000); }},
      {"palette to argb32 keyed", FormatPalette(), FormatArgb32(), 1,
       DedicatedLoop::kPaletteToArgb32Keyed,
       [](uint32_t v, uint32_t key) { return v == key ? v : v | 0xFF000000u; }},
      {"palette to 1555 keyed", FormatPalette(), Format1555(), 1, DedicatedLoop::kPaletteTo1555Keyed,
       [](uint32_t v, uint32_t key) { return Rgb555(v) | (v == key ? 0 : 0x8000); }},
      {"565 to 1555 keyed", Format565(), Format1555(), 1, DedicatedLoop::k565To1555Keyed,
       [](uint32_t v, uint32_t key) {
         // The pixel and the key are compared after green has lost its sixth bit, so two greens
         // that differ only there count as the same colour.
         const uint32_t c = R5(v) << 10 | (G6(v) >> 1) << 5 | B5(v);
         return c | (c == Rgb555(key) ? 0 : 0x8000);
       }},
  };
  // clang-format on
  for (const Case& c : cases) {
    const PixelBuffer src = RandomBuffer(c.src, 9, 5, 11);
    const bool palette = c.src.bytesPerPixel == 1;
    // The key is the colour of one source pixel, so the keyed branch is taken.
    const uint32_t key = palette ? Entry(src, 3, 1) : Pixel(src, 3, 1) & 0xFFFFFF;
    // The transparent colour is given with 8 bits a channel, so a 5:6:5 key pixel is shifted up
    // first. Rgb555 in the rule shifts it down again to the same bits. The 5:5:5 source also
    // passes here, but its case is not keyed and ignores the result.
    const uint32_t keyValue =
        c.src.bitDepth == 16 ? (R5(Pixel(src, 3, 1)) << 19 | G6(Pixel(src, 3, 1)) << 10 | B5(Pixel(src, 3, 1)) << 3)
                             : key;
    Options o;
    o.transparentToAlpha = c.transparentToAlpha;
    o.transparentColor = keyValue;
    PixelBuffer dst = GuardedBuffer(c.dst, 11, 5);
    // The choice of loop is checked on its own, since another loop could give the same pixels and
    // hide a wrong choice.
    EXPECT_EQ(FindDedicatedLoop(JobFor(&dst, src, o)), c.loop) << c.name;
    ASSERT_EQ(Convert(&dst, src, o), 0) << c.name;
    // Palette sources hand the rule the entry's colour, not the index.
    ExpectRect(
        dst, [&](int i, int j) { return c.rule(palette ? Entry(src, i, j) : Pixel(src, i, j), keyValue); }, c.name);
  }
}

// The loops that take several pixels a step (5:6:5 to 32-bit, 24-bit to
// 5:6:5, 24-bit to 32-bit with and without a key) at every row length up to
// 40, from an odd source column to an odd destination column: rows end in
// each of their wide and one-pixel steps, and nothing outside the rectangle
// is written. A keyed row's key is the colour of its middle pixel.
TEST(ConvertPixelRect, WideLoopsAtEveryRowLength) {
  struct Case {
    const char* name;
    ColorFormat src, dst;
    int transparentToAlpha;
    std::function<uint32_t(uint32_t, uint32_t)> rule;
  };
  // clang-format off
  const Case cases[] = {
      {"565 to rgb32", Format565(), FormatXrgb32(), 0,
       [](uint32_t v, uint32_t) { return R5(v) << 19 | G6(v) << 10 | B5(v) << 3; }},
      {"rgb24 to 565", FormatRgb24(), Format565(), 0, [](uint32_t v, uint32_t) { return Rgb565(v); }},
      {"rgb24 to rgb32", FormatRgb24(), FormatXrgb32(), 0, [](uint32_t v, uint32_t) { return v | 0xFF000000u; }},
      {"rgb24 to argb32 keyed", FormatRgb24(), FormatArgb32(), 1,
       [](uint32_t v, uint32_t key) { return v == key ? v : v | 0xFF000000u; }},
  };
  // clang-format on
  for (const Case& c : cases) {
    for (int width = 1; width <= 40; ++width) {
      // The rectangle starts at column 3 and ends at the last source pixel, so a wide step that
      // reads too far takes random padding bytes. The width is also the seed, which gives each
      // length its own pixels.
      const PixelBuffer src = RandomBuffer(c.src, width + 3, 2, static_cast<uint32_t>(width));
      // Taken from row 1 in buffer coordinates, unlike Pixel and Entry, which count from kRect.
      const uint32_t key = src.Get(3 + width / 2, 1) & 0xFFFFFF;
      // One guard pixel stays to the left of the written columns and three to the right, besides
      // the spare bytes.
      PixelBuffer dst = GuardedBuffer(c.dst, width + 4, 2);
      const IntRect rect = {3, 0, 3 + width, 2};
      ASSERT_EQ(ConvertPixelRect(dst.Data(), dst.pitch, dst.format, src.Data(), src.pitch, src.format, nullptr, 0,
                                 nullptr, 1, 0, rect, 0, c.transparentToAlpha, key, 0, 0, 0, 0),
                0);
      PixelBuffer expected = GuardedBuffer(c.dst, width + 4, 2);
      // The expected image starts out as guard bytes too, so comparing whole buffers checks
      // pixels, margins and padding at once.
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < width; ++x) expected.Set(1 + x, y, c.rule(src.Get(3 + x, y), key));
      EXPECT_EQ(dst.bytes, expected.bytes) << c.name << ", width " << width;
    }
  }
}

TEST(ConvertPixelRect, OptionsSendDedicatedPairsToTheGeneralLoop) {
  const PixelBuffer src = RandomBuffer(FormatRgb24(), 9, 5, 4);
  PixelBuffer dst = GuardedBuffer(Format565(), 11, 5);
  const PixelBuffer alpha = RandomBuffer(FormatPalette(), 9, 5, 5);
  Options mirror, dither, clear, fromColour, withAlpha;
  mirror.mirror = 1;
  dither.dither = kDitherOrdered;
  clear.clearColor = 1;
  fromColour.alphaFromColor = 1;
  withAlpha.alpha = &alpha;
  // The pair has a dedicated loop, and each option alone must be enough to turn it away.
  for (const Options& o : {mirror, dither, clear, fromColour, withAlpha}) {
    EXPECT_EQ(FindDedicatedLoop(JobFor(&dst, src, o)), DedicatedLoop::kNone);
  }
  // Without options the same pair gets its loop back, so the results above come from the options
  // and not from the formats.
  EXPECT_EQ(FindDedicatedLoop(JobFor(&dst, src)), DedicatedLoop::kRgb24To565);
}

namespace {

// The general loop's rule for one pixel, written channel by channel as the
// design states it (no dithering).
struct ReferenceRule {
  // These are references, so both formats must outlive the rule.
  const ColorFormat& src;
  const ColorFormat& dst;
  // Null when there is no separate alpha image.
  const ColorFormat* alphaImage;
  int transparentToAlpha;  // as applied after the interplay rules
  uint32_t transparentColor;
  int clearColor;
  int alphaFromColor;

  static uint32_t Channel(uint32_t v, uint32_t mask, int shift) { return (v & mask) >> shift; }
  // Narrowing drops low bits; widening scales so that the maximum maps to the maximum. 16 from 5
  // to 8 bits is 16 * 255 / 31 = 131, and 31 becomes 255. A channel of width 0 gives 0 before the
  // division by 2^0 - 1 can happen.
  static uint32_t Widen(uint32_t v, int from, int to) {
    if (from >= to) return v >> (from - to);
    if (from == 0) return 0;
    return static_cast<uint32_t>(uint64_t{v} * ((1u << to) - 1) / ((1u << from) - 1));
  }

  uint32_t operator()(uint32_t v, uint32_t alphaValue) const {
    // One decision covers all channels. Only the widths of red, green and the alpha image's red
    // are looked at; if they agree, every channel is passed on as it is, blue and source alpha
    // included.
    const bool adjust = src.redWidth != dst.redWidth || src.greenWidth != dst.greenWidth ||
                        (alphaImage && alphaImage->redWidth != dst.alphaWidth);
    auto move = [&](uint32_t c, int from, int to) { return adjust ? Widen(c, from, to) : c; };
    uint32_t r = move(Channel(v, src.redMask, src.redShift), src.redWidth, dst.redWidth);
    uint32_t g = move(Channel(v, src.greenMask, src.greenShift), src.greenWidth, dst.greenWidth);
    uint32_t b = move(Channel(v, src.blueMask, src.blueShift), src.blueWidth, dst.blueWidth);
    // The largest alpha the destination can hold, which is 0 when it has no alpha bits.
    const uint32_t full = (1u << dst.alphaWidth) - 1;
    uint32_t a;
    // The alpha image counts only if the destination has alpha and the source has none. A source
    // without alpha is otherwise fully opaque, and alpha the destination cannot hold becomes 0.
    if (alphaImage && dst.alphaWidth && !src.alphaWidth) {
      a = move(Channel(alphaValue, alphaImage->redMask, alphaImage->redShift), alphaImage->redWidth, dst.alphaWidth);
    } else if (!src.alphaWidth) {
      a = full;
    } else if (dst.alphaWidth) {
      a = move(Channel(v, src.alphaMask, src.alphaShift), src.alphaWidth, dst.alphaWidth);
    } else {
      a = 0;
    }
    // Red must be taken before the colours are cleared, or alpha would be 0 whenever both options
    // are set.
    if (alphaFromColor) a = r;
    if (clearColor) r = g = b = 0;
    uint32_t out = ((r << dst.redShift) & dst.redMask) | ((g << dst.greenShift) & dst.greenMask) |
                   ((b << dst.blueShift) & dst.blueMask);
    // The key is compared in the destination's format, so source colours that narrow to the key's
    // colour turn transparent with it. The result replaces the alpha found so far, even one taken
    // from red.
    if (transparentToAlpha) {
      const uint32_t colour = dst.redMask | dst.greenMask | dst.blueMask;
      const uint32_t key =
          PackColor(dst, transparentColor >> 16 & 0xFF, transparentColor >> 8 & 0xFF, transparentColor & 0xFF, 255);
      a = (out & colour) == (key & colour) ? 0 : full;
    }
    out |= (a << dst.alphaShift) & dst.alphaMask;
    // 24-bit and 8-bit destinations do not get the bits outside the masks.
    if (dst.bytesPerPixel == 2 || dst.bytesPerPixel == 4) out |= dst.noAlphaOr;
    // Shifting a 32-bit value by 32 is undefined, so four-byte pixels get their mask directly.
    const uint32_t size = dst.bytesPerPixel >= 4 ? 0xFFFFFFFFu : (1u << (8 * dst.bytesPerPixel)) - 1;
    return out & size;
  }
};

// All four channels share one byte with shift 0. If the colours are cleared and alpha is taken
// from red, that byte holds red alone.
ColorFormat SingleChannel8() {
  ColorFormat f{};
  f.bitDepth = 8;
  f.bytesPerPixel = 1;
  f.redWidth = f.greenWidth = f.blueWidth = f.alphaWidth = 8;
  f.redMask = f.greenMask = f.blueMask = f.alphaMask = 0xFF;
  return f;
}

// Entry n is the grey (n, n, n), so an index in an alpha image is also its alpha level.
ColorFormat GreyPalette() {
  ColorFormat f{};
  SetGreyPaletteColorFormat(&f);
  return f;
}

}  // namespace

// The general loop against the per-pixel rule, for format pairs without a
// dedicated loop and for options that leave the dedicated loops.
TEST(ConvertPixelRect, GeneralLoopFollowsThePerPixelRule) {
  struct Case {
    const char* name;
    ColorFormat src, dst;
    int mirror, transparentToAlpha, clearColor, alphaFromColor, withAlphaImage, skip;
  };
  const Case cases[] = {
      {"rgb32 to rgb24", FormatXrgb32(), FormatRgb24(), 0, 0, 0, 0, 0, 0},
      {"565 widened to argb32", Format565(), FormatArgb32(), 0, 0, 0, 0, 0, 0},
      {"565 to rgb32 mirrored", Format565(), FormatXrgb32(), 1, 0, 0, 0, 0, 0},
      {"argb32 narrowed to 4444", FormatArgb32(), Format4444(), 0, 0, 0, 0, 0, 0},
      {"argb32 to 565 drops alpha", FormatArgb32(), Format565(), 0, 0, 0, 0, 0, 0},
      {"palette to 4444", FormatPalette(), Format4444(), 0, 0, 0, 0, 0, 0},
      {"rgb24 to 1555 with alpha image", FormatRgb24(), Format1555(), 0, 0, 0, 0, 1, 0},
      {"rgb24 to argb32 with alpha image, mirrored", FormatRgb24(), FormatArgb32(), 1, 0, 0, 0, 1, 0},
      {"rgb32 to 4444 keyed", FormatXrgb32(), Format4444(), 0, 1, 0, 0, 0, 0},
      {"555 to 4444 keyed", Format555(), Format4444(), 1, 1, 0, 0, 0, 0},
      {"rgb24 to 565, alpha from colour", FormatRgb24(), Format565(), 0, 0, 0, 1, 0, 0},
      {"argb32 to one channel, red kept", FormatArgb32(), SingleChannel8(), 0, 0, 1, 1, 0, 0},
      {"rgb24 to 565 cleared", FormatRgb24(), Format565(), 0, 0, 1, 0, 0, 0},
      {"rgb24 to 4444 skipping", FormatRgb24(), Format4444(), 0, 0, 0, 0, 0, 1},
      {"palette to 565 skipping", FormatPalette(), Format565(), 0, 0, 0, 0, 0, 1},
  };
  const ColorFormat grey = GreyPalette();
  for (const Case& c : cases) {
    const PixelBuffer src = RandomBuffer(c.src, 9, 5, 21);
    PixelBuffer alpha = RandomBuffer(grey, 9, 5, 22);
    // RandomBuffer has replaced the grey ramp with random colours, so the format is put back while
    // the random indices stay.
    alpha.format = grey;
    const bool palette = c.src.bytesPerPixel == 1;
    auto value = [&](int i, int j) { return palette ? Entry(src, i, j) : Pixel(src, i, j); };
    Options o;
    o.mirror = c.mirror;
    o.transparentToAlpha = c.transparentToAlpha;
    // The key comes from a pixel inside the rectangle, which makes sure that the keyed and
    // skipping cases meet it.
    o.transparentColor = palette ? Entry(src, 2, 2) : Pixel(src, 2, 2) & 0xFFFFFF;
    if (c.src.bitDepth == 16) {  // a colour that the 16-bit pixel (2, 2) unpacks to exactly
      int r, g, b;
      // UnpackColor scales where the dedicated loops shift, but packing cuts the result back to
      // the same value: 16 becomes 131, and 131 >> 3 is 16.
      UnpackColor(c.src, Pixel(src, 2, 2), &r, &g, &b, nullptr);
      o.transparentColor = static_cast<uint32_t>(r << 16 | g << 8 | b);
    }
    o.clearColor = c.clearColor;
    o.alphaFromColor = c.alphaFromColor;
    o.alpha = c.withAlphaImage ? &alpha : nullptr;
    o.skip = c.skip;

    PixelBuffer dst = GuardedBuffer(c.dst, 11, 5);
    const ConvertJob job = JobFor(&dst, src, o);
    // If one of these pairs gained a dedicated loop, its case would no longer test the general
    // one, so that stops the test.
    ASSERT_EQ(FindDedicatedLoop(job), DedicatedLoop::kNone) << c.name;
    ASSERT_EQ(Convert(&dst, src, o), 0) << c.name;

    // The keyed flag comes from the job and not from the options, because building the job may
    // change it.
    const ReferenceRule rule{
        c.src,        c.dst,           c.withAlphaImage ? &grey : nullptr, job.transparentToAlpha, o.transparentColor,
        c.clearColor, c.alphaFromColor};
    const uint32_t skipKey = palette ? o.transparentColor : o.transparentColor & 0xFFFFFF;
    bool skippedOne = false;
    ExpectRect(
        dst,
        [&](int i, int j) {
          // With seven pixels in a row, target pixel 0 takes source pixel 6 and pixel 3 stays in
          // the middle. The alpha image is read at the same mirrored place.
          const int si = c.mirror ? 6 - i : i;  // mirrored rows are written right to left
          const uint32_t v = value(si, j);
          if (c.skip && v == skipKey) {
            skippedOne = true;
            // A skipped pixel keeps its guard bytes, read here at the destination's pixel size:
            // 0xCDCD for two bytes.
            return PixelBuffer(GuardedBuffer(c.dst, 1, 1)).Get(0, 0);
          }
          return rule(v, c.withAlphaImage ? Entry(alpha, si, j) : 0);
        },
        c.name);
    if (c.skip) {
      // Guards against a key that matches nothing, which would let the case pass without a single
      // skipped pixel.
      EXPECT_TRUE(skippedOne) << c.name;
    }
  }
}

TEST(ConvertPixelRect, DedicatedAndGeneralLoopsWidenFiveBitsDifferently) {
  // The designed difference: the dedicated 565-to-32-bit loop shifts, the
  // general loop (here reached through the ARGB destination) scales.
  PixelBuffer src = GuardedBuffer(Format565(), 9, 5);
  for (int y = 0; y < 5; ++y) {
    // 0xF800 is red 31 and 0x8000 is red 16, with green and blue at 0.
    for (int x = 0; x < 9; ++x) src.Set(x, y, x % 2 ? 0xF800 : 0x8000);  // red 31 or 16
  }
  PixelBuffer dedicated = GuardedBuffer(FormatXrgb32(), 11, 5);
  PixelBuffer general = GuardedBuffer(FormatArgb32(), 11, 5);
  Convert(&dedicated, src);
  Convert(&general, src);
  // 31 << 3 is 248, and this loop leaves the top byte at 0.
  EXPECT_EQ(dedicated.Get(kDestX, kDestY), 248u << 16);  // source x 1: red 31
  // Scaling gives 31 * 255 / 31 = 255, and the destination's alpha is filled.
  EXPECT_EQ(general.Get(kDestX, kDestY), 0xFF000000u | 255u << 16);
  // The next pixel comes from source column 2: 16 * 255 / 31 is 131, where a shift would give 128.
  EXPECT_EQ(general.Get(kDestX + 1, kDestY), 0xFF000000u | 131u << 16);  // red 16
}

TEST(ConvertPixelRect, EmptyRectanglesAndIndexCopies) {
  PixelBuffer src = RandomBuffer(FormatPalette(), 9, 5, 8);
  PixelBuffer dst = GuardedBuffer(FormatPalette(), 11, 5);
  const PixelBuffer before = dst;
  // One has no width, one has no height, and the last has its right edge left of its left edge.
  for (IntRect empty : {IntRect{3, 1, 3, 4}, IntRect{1, 2, 8, 2}, IntRect{5, 1, 2, 4}}) {
    EXPECT_EQ(ConvertPixelRect(dst.Data(), dst.pitch, dst.format, src.Data(), src.pitch, src.format, nullptr, 0,
                               nullptr, 0, 0, empty, 0, 0, 0, 0, 0, 0, 0),
              -1);
  }
  EXPECT_EQ(dst.bytes, before.bytes);

  // An index copy returns the highest index it copied, so the expected value is searched for in
  // the rectangle alone, not in the whole source.
  uint32_t highest = 0;
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 7; ++i) highest = std::max(highest, Pixel(src, i, j));
  }
  EXPECT_EQ(Convert(&dst, src, Options{nullptr, 1}), static_cast<int>(highest));  // mirror not applied
  ExpectRect(
      dst, [&](int i, int j) { return Pixel(src, i, j); }, "index copy");

  PixelBuffer direct = RandomBuffer(FormatRgb24(), 9, 5, 8);
  EXPECT_EQ(Convert(&dst, direct), -1);  // 8-bit destination from a direct-colour source
}

TEST(ConvertPixelRect, RawCopiesMirrorAndSkip) {
  // (With alpha on both sides the skip flag is ignored: alpha is needed.)
  for (const ColorFormat& format : {Format565(), FormatRgb24(), FormatXrgb32(), FormatPalette()}) {
    const PixelBuffer src = RandomBuffer(format, 9, 5, 31);
    PixelBuffer plain = GuardedBuffer(format, 11, 5);
    Options o;
    o.skip = format.bytesPerPixel != 1;  // 8-bit skips go to the raw copy too; see below
    // For pixels under four bytes the key gets a stray top byte; the comparison has to ignore it,
    // or no pixel would be skipped. The bool turns into a factor of 0 or 1.
    o.transparentColor = Pixel(src, 4, 0) | 0xAB000000u * (format.bytesPerPixel < 4);
    ASSERT_GE(Convert(&plain, src, o), 0);  // the index copy returns its highest index
    const uint32_t guard = GuardedBuffer(format, 1, 1).Get(0, 0);
    ExpectRect(
        plain,
        [&](int i, int j) {
          const uint32_t v = Pixel(src, i, j);
          return o.skip && v == Pixel(src, 4, 0) ? guard : v;
        },
        "raw copy");
    // Pixel (4, 0) supplied the key, so it keeps its guard value. The 8-bit format runs without
    // skipping here and copies it.
    EXPECT_EQ(plain.Get(kDestX + 4, kDestY), format.bytesPerPixel == 1 ? Pixel(src, 4, 0) : guard);

    PixelBuffer mirrored = GuardedBuffer(format, 11, 5);
    o.mirror = 1;  // the skip flag is ignored while mirroring
    Convert(&mirrored, src, o);
    // An 8-bit destination takes the index copy, which does not mirror.
    ExpectRect(
        mirrored, [&](int i, int j) { return Pixel(src, format.bytesPerPixel == 1 ? i : 6 - i, j); }, "mirrored copy");
  }
  // 8-bit with the skip flag: raw copy comparing the index.
  const PixelBuffer src = RandomBuffer(FormatPalette(), 9, 5, 32);
  PixelBuffer dst = GuardedBuffer(FormatPalette(), 11, 5);
  Options o;
  o.skip = 1;
  // Here the key is a palette index, whereas the general loop compares the colour of the entry.
  o.transparentColor = Pixel(src, 0, 0);
  // The result is 0 and not the highest index, which tells this raw copy from the index copy.
  EXPECT_EQ(Convert(&dst, src, o), 0);
  ExpectRect(
      dst, [&](int i, int j) { return Pixel(src, i, j) == o.transparentColor ? kGuardByte : Pixel(src, i, j); },
      "8-bit skip");
}

TEST(ConvertPixelRect, SameFormatTransparentColourBecomesAlpha) {
  struct Case {
    ColorFormat src, dst;
  } cases[] = {
      {FormatXrgb32(), FormatArgb32()},
      {Format555(), Format1555()},
  };
  for (const Case& c : cases) {
    PixelBuffer src = RandomBuffer(c.src, 9, 5, 41);
    int r, g, b;
    // The key is unpacked to 8 bits a channel in the form the option expects; packing it below
    // restores the pixel's colour bits.
    UnpackColor(c.src, Pixel(src, 5, 2), &r, &g, &b, nullptr);
    Options o;
    o.transparentToAlpha = 1;
    o.transparentColor = static_cast<uint32_t>(r << 16 | g << 8 | b);
    o.mirror = 1;
    PixelBuffer dst = GuardedBuffer(c.dst, 11, 5);
    Convert(&dst, src, o);
    // The unused top byte of a 32-bit source is random, so it is set to 0xFF on both sides and
    // drops out of the comparison. With 16 bits nothing is filled in, and the source's top bit
    // takes part.
    const uint32_t fill = c.src.bytesPerPixel == 4 ? 0xFF000000u : 0;
    const uint32_t key = PackColor(c.dst, r, g, b, 255) | fill;
    ExpectRect(
        dst,
        [&](int i, int j) {
          const uint32_t v = Pixel(src, 6 - i, j) | fill;
          // A match loses its alpha bits and keeps its colour; other pixels become opaque.
          return v == key ? v & ~c.dst.alphaMask : v | c.dst.alphaMask;
        },
        "same-format key");
    // In the 16-bit case the random top bit decides whether the chosen pixel matches, so only the
    // 32-bit case names the pixel that must turn transparent.
    if (c.src.bytesPerPixel == 4) {
      EXPECT_EQ(dst.Get(kDestX + 1, kDestY + 2) >> 24, 0u);  // (5, 2) mirrored lands at 1
    }
  }
}

TEST(ConvertPixelRect, OrderedDitherRaisesByTheMatrix) {
  PixelBuffer src = GuardedBuffer(FormatRgb24(), 9, 5);
  for (int y = 0; y < 5; ++y) {
    // All kept bits are 0, so a result channel is 1 where dithering raised it and 0 elsewhere.
    for (int x = 0; x < 9; ++x) src.Set(x, y, 0x070307);  // red and blue drop 7 of 8, green 3 of 4
  }
  PixelBuffer dst = GuardedBuffer(Format565(), 11, 5);
  Options o;
  o.dither = kDitherOrdered;
  Convert(&dst, src, o);
  static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  ExpectRect(
      dst,
      [&](int i, int j) {
        // The matrix is laid from the rectangle's corner, not from the corner of either image.
        const uint32_t t = static_cast<uint32_t>(m[j % 4][i % 4]);
        // The threshold is half the matrix value: 13 gives 6, and 7 > 6 raises the channel; 14
        // gives 7 and does not.
        const uint32_t rb = 7 > (8 * t >> 4) ? 1 : 0;
        // Green drops two bits, so its threshold is a quarter of the matrix value: 11 gives 2 and
        // raises it, 12 gives 3 and does not.
        const uint32_t g = 3 > (4 * t >> 4) ? 1 : 0;
        return rb << 11 | g << 5 | rb;
      },
      "ordered dither");
}

TEST(ConvertPixelRect, DiffusionCarriesTheDroppedBitsAcrossRows) {
  PixelBuffer src = GuardedBuffer(FormatRgb24(), 9, 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 9; ++x) src.Set(x, y, 0xFE0002);  // red 31 + 6/8, blue 0 + 2/8
  }
  PixelBuffer dst = GuardedBuffer(Format565(), 11, 5);
  Options o;
  o.dither = kDitherDiffusion;
  Convert(&dst, src, o);
  ExpectRect(
      dst,
      [&](int i, int j) {
        // The remainder is not reset at the end of a row. Row 0 ends at n = 6 with 6 carried, so
        // the first pixel of row 1, n = 7, reaches 8 and gets the extra blue step.
        const int n = j * 7 + i;                  // pixels in call order
        const uint32_t b = (n % 4 == 3) ? 1 : 0;  // 2, 4, 6, 8 > 7: every fourth pixel
        return 31u << 11 | b;                     // red 31 + 1 stays at its maximum
      },
      "diffusion");
}
