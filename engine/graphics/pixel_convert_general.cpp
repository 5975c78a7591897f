// The general loop of ConvertPixelRect: every pixel unpacked into channels,
// adjusted to the destination's widths, optionally dithered, and packed.
#include "engine/graphics/pixel_convert_paths.h"

#include "engine/graphics/graph_image.h"

namespace {

// Holds each value from 0 to 15 once; Ditherer::Apply scales an entry by 2^k / 16, so one matrix
// serves whatever number k of dropped bits.
constexpr int kOrderedMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// One channel's place in a pixel value. A channel the format lacks has mask 0, so Take reads 0
// from it and Place writes no bits for it.
struct Channel {
  uint32_t mask;
  int shift;
  int width;
};

struct ChannelMove {
  int from;  // source width
  int to;    // destination width
};

// A source value, or for an 8-bit source its palette entry as 0x00RRGGBB.
uint32_t ReadValue(const ColorFormat& f, const uint8_t* p) {
  // SetPaletteColorFormat gives palette formats the masks 0xFF0000, 0xFF00 and 0xFF, so Take can
  // split the looked-up colour just like a 32-bit pixel.
  return f.bytesPerPixel == 1 ? PaletteEntryRgb(f, *p) : ReadPixelValue(p, f.bytesPerPixel);
}

uint32_t Take(uint32_t value, const Channel& c) {
  // Shifting a 32-bit value by 32 or more is undefined in C++, hence the guard here and in Place.
  return c.shift >= 32 ? 0 : (value & c.mask) >> c.shift;
}

// Narrowing drops low bits; widening scales by (2^to - 1) / (2^from - 1). A
// channel the source lacks (width 0) gives 0.
uint32_t Adjust(uint32_t v, const ChannelMove& m) {
  if (m.from == m.to) return v;
  if (m.from > m.to) return v >> (m.from - m.to);
  // Must come before the division, because ChannelMax(0) is 0.
  if (m.from == 0) return 0;
  // The scaling takes full to full: from 5 to 8 bits, 31 gives 255 and 16 gives 16 * 255 / 31 =
  // 131. The product is 64-bit because wide channels would overflow 32 bits.
  return static_cast<uint32_t>(uint64_t{v} * ChannelMax(m.to) / ChannelMax(m.from));
}

uint32_t Place(uint32_t v, const Channel& c) {
  return c.shift >= 32 ? 0 : (v << c.shift) & c.mask;
}

Channel RedOf(const ColorFormat& f) { return {f.redMask, f.redShift, f.redWidth}; }
Channel GreenOf(const ColorFormat& f) { return {f.greenMask, f.greenShift, f.greenWidth}; }
Channel BlueOf(const ColorFormat& f) { return {f.blueMask, f.blueShift, f.blueWidth}; }
Channel AlphaOf(const ColorFormat& f) { return {f.alphaMask, f.alphaShift, f.alphaWidth}; }

// Raises a narrowed channel by one when the bits it dropped call for it, and
// keeps it within its destination width.
struct Ditherer {
  int mode;
  // Dropped bits carried from pixel to pixel, one sum per colour channel. One Ditherer serves a
  // whole RunGeneralLoop call, so the sums also run on from row to row.
  uint32_t accumulator[3] = {0, 0, 0};

  // Takes the channel both before (sourceValue) and after (value) Adjust, since the dropped bits
  // survive only in the former.
  uint32_t Apply(int channel, uint32_t sourceValue, uint32_t value, const ChannelMove& m, int x,
                 int y) {
    if (m.from <= m.to) return value;
    const int k = m.from - m.to;
    const uint32_t low = ChannelMax(k);
    const uint32_t dropped = sourceValue & low;
    if (mode == kDitherOrdered) {
      // With k = 3 the matrix entry 8 gives a threshold of 8 * 8 / 16 = 4, so dropped bits of 5
      // raise the value and 4 do not.
      const uint32_t threshold = static_cast<uint32_t>((uint64_t{1} << k) * kOrderedMatrix[y & 3][x & 3] >> 4);
      if (dropped > threshold) ++value;
    } else {
      uint32_t& acc = accumulator[channel];
      // With k = 3 and 3 dropped at each pixel, the sum runs 3, 6, 9; the 9 exceeds 7, so that
      // pixel is raised and 1 is carried on.
      acc += dropped;
      if (acc > low) {
        ++value;
        acc &= low;
      }
    }
    // Without this limit a full 5-bit 31 would become 32, and Place would mask it to 0, turning
    // the brightest value dark.
    const uint32_t max = ChannelMax(m.to);
    return value > max ? max : value;
  }
};

}  // namespace

void RunGeneralLoop(const ConvertJob& job) {
  const ColorFormat& sf = *job.srcFormat;
  const ColorFormat& df = *job.dstFormat;
  const Channel sr = RedOf(sf), sg = GreenOf(sf), sb = BlueOf(sf), sa = AlphaOf(sf);
  const Channel dr = RedOf(df), dg = GreenOf(df), db = BlueOf(df), da = AlphaOf(df);
  // A separate alpha image supplies its alpha through its red channel.
  const Channel ar = job.alphaFromImage ? RedOf(*job.alphaFormat) : Channel{0, 0, 0};

  const bool adjust = sr.width != dr.width || sg.width != dg.width ||
                      (job.alphaFromImage && ar.width != da.width);
  const ChannelMove moveR{sr.width, dr.width}, moveG{sg.width, dg.width}, moveB{sb.width, db.width};
  const ChannelMove moveA{sa.width, da.width}, moveImageA{ar.width, da.width};
  const bool dither = adjust && job.ditherMode != kDitherNone;
  Ditherer ditherer{job.ditherMode};

  const uint32_t fullAlpha = ChannelMax(da.width);
  const int srcBytes = sf.bytesPerPixel;
  const int dstBytes = df.bytesPerPixel;
  // For skipping, the key is compared with what ReadValue returns: the palette colour for an 8-bit
  // source, otherwise the raw pixel. It is cut to the pixel's size, and 4 bytes are handled apart
  // because a shift by 32 is undefined.
  const uint32_t skipKey = srcBytes == 1 ? job.transparentColor
                           : srcBytes >= 4 ? job.transparentColor
                                           : job.transparentColor & ((1u << (8 * srcBytes)) - 1u);
  const uint32_t colourMask = df.redMask | df.greenMask | df.blueMask;
  // For transparentToAlpha the same field is read as 0xRRGGBB and packed for the destination. Only
  // colour bits are kept, so alpha and filler bits cannot spoil the comparison.
  const uint32_t keyColour =
      PackColor(df, static_cast<int>(job.transparentColor >> 16 & 0xFF),
                static_cast<int>(job.transparentColor >> 8 & 0xFF),
                static_cast<int>(job.transparentColor & 0xFF), 255) &
      colourMask;
  const uint32_t orBits = (dstBytes == 2 || dstBytes == 4) ? df.noAlphaOr : 0;

  for (int y = 0; y < job.height; ++y) {
    const uint8_t* s = job.src + static_cast<intptr_t>(y) * job.srcPitch;
    const uint8_t* a = job.alpha ? job.alpha + static_cast<intptr_t>(y) * job.alphaPitch : nullptr;
    uint8_t* d = job.dst + static_cast<intptr_t>(y) * job.dstPitch;
    for (int x = 0; x < job.width; ++x) {
      const uint32_t v = ReadValue(sf, s + static_cast<intptr_t>(x) * srcBytes);
      // The destination pixel stays as it was, and the dither sums do not advance.
      if (job.skip && v == skipKey) continue;

      const uint32_t r0 = Take(v, sr), g0 = Take(v, sg), b0 = Take(v, sb);
      uint32_t r = r0, g = g0, b = b0;
      if (adjust) {
        r = Adjust(r0, moveR);
        g = Adjust(g0, moveG);
        b = Adjust(b0, moveB);
      }
      uint32_t alpha;
      // Alpha comes from the first source that applies: the alpha image, full alpha if the source
      // has none, the source's own alpha, or 0 when the destination cannot hold any.
      if (job.alphaFromImage) {
        const uint8_t* ap = a + static_cast<intptr_t>(x) * job.alphaFormat->bytesPerPixel;
        const uint32_t av = Take(ReadValue(*job.alphaFormat, ap), ar);
        alpha = adjust ? Adjust(av, moveImageA) : av;
      } else if (sa.width == 0) {
        alpha = fullAlpha;
      } else if (da.width != 0) {
        const uint32_t av = Take(v, sa);
        alpha = adjust ? Adjust(av, moveA) : av;
      } else {
        alpha = 0;
      }
      // Done before dithering and clearing, so alpha takes the undithered red even when clearColor
      // then blanks the colour.
      if (job.alphaFromColor) alpha = r;
      if (dither) {
        r = ditherer.Apply(0, r0, r, moveR, x, y);
        g = ditherer.Apply(1, g0, g, moveG, x, y);
        b = ditherer.Apply(2, b0, b, moveB, x, y);
      }
      if (job.clearColor) r = g = b = 0;

      uint32_t out = Place(r, dr) | Place(g, dg) | Place(b, db);
      // The match is made on the packed result, so it works at destination precision: reds 250 and
      // 255 both narrow to 31 in 5 bits and count as equal.
      if (job.transparentToAlpha) alpha = (out & colourMask) == keyColour ? 0 : fullAlpha;
      out |= Place(alpha, da) | orBits;
      // Only the write position is mirrored; reading and dithering still follow the source x.
      const int dx = job.mirror ? job.width - 1 - x : x;
      WritePixelValue(d + static_cast<intptr_t>(dx) * dstBytes, dstBytes, out);
    }
  }
}
