// The general loop of ConvertPixelRect: every pixel unpacked into channels,
// adjusted to the destination's widths, optionally dithered, and packed.
#include "engine/graphics/surfaces/pixel_convert_paths.h"

#include "engine/graphics/graphs/graph_image.h"

namespace {

// Each rank from 0 to 15 stands once in the 4x4 tile, so the thresholds scaled from them spread
// evenly over the range of the dropped bits.
constexpr int kOrderedMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The mask is in position, not shifted down. A shift of 32 or more marks a channel that Take and
// Place treat as absent.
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
  return f.bytesPerPixel == 1 ? PaletteEntryRgb(f, *p) : ReadPixelValue(p, f.bytesPerPixel);
}

// The test comes first because shifting a 32-bit value by 32 or more is undefined in C++. For
// green in 5:6:5, 0x07E0 with mask 0x7E0 and shift 5 gives 63.
uint32_t Take(uint32_t value, const Channel& c) { return c.shift >= 32 ? 0 : (value & c.mask) >> c.shift; }

// Narrowing drops low bits; widening scales by (2^to - 1) / (2^from - 1). A
// channel the source lacks (width 0) gives 0.
uint32_t Adjust(uint32_t v, const ChannelMove& m) {
  if (m.from == m.to) return v;
  if (m.from > m.to) return v >> (m.from - m.to);
  // Must stand before the division, whose divisor would be 0 for a width of 0.
  if (m.from == 0) return 0;
  // The 64-bit product leaves room for wide channels. From 5 to 8 bits, 16 becomes 16 * 255 / 31 =
  // 131, where a plain shift would give 128.
  return static_cast<uint32_t>(uint64_t{v} * ChannelMax(m.to) / ChannelMax(m.from));
}

// Masking after the shift keeps a value too wide for its channel from spilling into the
// neighbouring one.
uint32_t Place(uint32_t v, const Channel& c) { return c.shift >= 32 ? 0 : (v << c.shift) & c.mask; }

// Adjust as a table for source channels of up to 10 bits, so that the
// widening division runs once per value rather than once per pixel.
class ChannelAdjuster {
public:
  explicit ChannelAdjuster(const ChannelMove& move) : move_(move) {
    tabled_ = move.from <= kTableBits;
    if (tabled_) {
      for (uint32_t v = 0; v < (1u << move.from); ++v) table_[v] = Adjust(v, move);
    }
  }
  // Only the first 2^from entries are filled, so v must be a value Take drew from a channel of
  // that width.
  uint32_t operator()(uint32_t v) const { return tabled_ && v < (1u << kTableBits) ? table_[v] : Adjust(v, move_); }

private:
  static constexpr int kTableBits = 10;
  ChannelMove move_;
  bool tabled_ = false;
  uint32_t table_[1 << kTableBits];
};

Channel RedOf(const ColorFormat& f) { return {f.redMask, f.redShift, f.redWidth}; }
Channel GreenOf(const ColorFormat& f) { return {f.greenMask, f.greenShift, f.greenWidth}; }
Channel BlueOf(const ColorFormat& f) { return {f.blueMask, f.blueShift, f.blueWidth}; }
Channel AlphaOf(const ColorFormat& f) { return {f.alphaMask, f.alphaShift, f.alphaWidth}; }

// Raises a narrowed channel by one when the bits it dropped call for it, and
// keeps it within its destination width.
struct Ditherer {
  int mode;
  uint32_t accumulator[3] = {0, 0, 0};

  // From 8 to 5 bits, source 173 arrives as value 21 and has dropped 5 out of at most 7. Ordered
  // dithering at x = 0, y = 0 has the threshold 8 * 0 / 16 = 0 and yields 22; at x = 3, y = 0 it
  // is 8 * 10 / 16 = 5, which 5 does not exceed, so 21 stays.
  uint32_t Apply(int channel, uint32_t sourceValue, uint32_t value, const ChannelMove& m, int x, int y) {
    if (m.from <= m.to) return value;
    const int k = m.from - m.to;
    const uint32_t low = ChannelMax(k);
    const uint32_t dropped = sourceValue & low;
    if (mode == kDitherOrdered) {
      const uint32_t threshold = static_cast<uint32_t>((uint64_t{1} << k) * kOrderedMatrix[y & 3][x & 3] >> 4);
      if (dropped > threshold) ++value;
    } else {
      // The remainder runs on from pixel to pixel and across row ends. Dropping 5 twice gives 5,
      // then 10, which exceeds 7, so the second pixel is raised and 2 is carried on.
      uint32_t& acc = accumulator[channel];
      acc += dropped;
      if (acc > low) {
        ++value;
        acc &= low;
      }
    }
    // Without this limit a full 5-bit channel raised from 31 to 32 would be masked to 0 by Place,
    // turning the brightest value dark.
    const uint32_t max = ChannelMax(m.to);
    return value > max ? max : value;
  }
};

// Fixed-size pixel access for the row loops.
template <int Bytes>
uint32_t LoadPixel(const uint8_t* p) {
  return ReadPixelValue(p, Bytes);
}
template <int Bytes>
void StorePixel(uint8_t* p, uint32_t value) {
  WritePixelValue(p, Bytes, value);
}

// Everything the general loop decides once per call.
class GeneralLoop {
public:
  explicit GeneralLoop(const ConvertJob& job)
      : job_(job),
        sf_(*job.srcFormat),
        df_(*job.dstFormat),
        sr_(RedOf(sf_)),
        sg_(GreenOf(sf_)),
        sb_(BlueOf(sf_)),
        sa_(AlphaOf(sf_)),
        dr_(RedOf(df_)),
        dg_(GreenOf(df_)),
        db_(BlueOf(df_)),
        da_(AlphaOf(df_)),
        ar_(job.alphaFromImage ? RedOf(*job.alphaFormat) : Channel{0, 0, 0}),
        adjust_(sr_.width != dr_.width || sg_.width != dg_.width || (job.alphaFromImage && ar_.width != da_.width)),
        moveR_{sr_.width, dr_.width},
        moveG_{sg_.width, dg_.width},
        moveB_{sb_.width, db_.width},
        dither_(adjust_ && job.ditherMode != kDitherNone),
        adjustR_(moveR_),
        adjustG_(moveG_),
        adjustB_(moveB_),
        adjustA_(adjust_ ? ChannelMove{sa_.width, da_.width} : ChannelMove{0, 0}),
        adjustImageA_(adjust_ && job.alphaFromImage ? ChannelMove{ar_.width, da_.width} : ChannelMove{0, 0}),
        ditherer_{job.ditherMode},
        fullAlpha_(ChannelMax(da_.width)),
        colourMask_(df_.redMask | df_.greenMask | df_.blueMask),
        orBits_((df_.bytesPerPixel == 2 || df_.bytesPerPixel == 4) ? df_.noAlphaOr : 0) {
    const uint32_t t = job.transparentColor;
    const int srcBytes = sf_.bytesPerPixel;
    // A 2- or 3-byte pixel can only equal the key's low bytes, so the key is cut to them. A
    // palette source is compared by its entry's colour and needs the whole key, and 4 bytes must
    // avoid a shift by 32.
    skipKey_ = srcBytes == 1 || srcBytes >= 4 ? t : t & ((1u << (8 * srcBytes)) - 1u);
    // Convert compares this with its packed output, so the key is packed for the destination too
    // and stripped of alpha bits.
    keyColour_ = PackColor(df_, static_cast<int>(t >> 16 & 0xFF), static_cast<int>(t >> 8 & 0xFF),
                           static_cast<int>(t & 0xFF), 255) &
                 colourMask_;
  }

  // The case number is source bytes times 8 plus destination bytes, so 3 to 2 bytes is 26. Each
  // pair gets its own Rows, with both pixel sizes known at compile time.
  void Run() {
    switch (sf_.bytesPerPixel * 8 + df_.bytesPerPixel) {
      case 1 * 8 + 1: return Rows<1, 1>();
      case 1 * 8 + 2: return Rows<1, 2>();
      case 1 * 8 + 3: return Rows<1, 3>();
      case 1 * 8 + 4: return Rows<1, 4>();
      case 2 * 8 + 1: return Rows<2, 1>();
      case 2 * 8 + 2: return Rows<2, 2>();
      case 2 * 8 + 3: return Rows<2, 3>();
      case 2 * 8 + 4: return Rows<2, 4>();
      case 3 * 8 + 1: return Rows<3, 1>();
      case 3 * 8 + 2: return Rows<3, 2>();
      case 3 * 8 + 3: return Rows<3, 3>();
      case 3 * 8 + 4: return Rows<3, 4>();
      case 4 * 8 + 1: return Rows<4, 1>();
      case 4 * 8 + 2: return Rows<4, 2>();
      case 4 * 8 + 3: return Rows<4, 3>();
      case 4 * 8 + 4: return Rows<4, 4>();
      default: return;  // a format of another pixel size converts nothing
    }
  }

private:
  template <int SrcBytes, int DstBytes>
  void Rows() {
    const ConvertJob& job = job_;
    const int width = job.width, height = job.height;
    const int alphaBytes = job.alphaFromImage ? job.alphaFormat->bytesPerPixel : 0;
    for (int y = 0; y < height; ++y) {
      const uint8_t* s = job.src + static_cast<intptr_t>(y) * job.srcPitch;
      const uint8_t* a = job.alpha ? job.alpha + static_cast<intptr_t>(y) * job.alphaPitch : nullptr;
      uint8_t* d = job.dst + static_cast<intptr_t>(y) * job.dstPitch;
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = s + static_cast<intptr_t>(x) * SrcBytes;
        const uint32_t v = SrcBytes == 1 ? PaletteEntryRgb(sf_, *p) : LoadPixel<SrcBytes>(p);
        // Leaves the destination pixel as it was and, since Convert does not run, the diffusion
        // remainders too.
        if (job.skip && v == skipKey_) continue;
        const uint32_t alphaValue = a ? ReadValue(*job.alphaFormat, a + static_cast<intptr_t>(x) * alphaBytes) : 0;
        const uint32_t out = Convert(v, alphaValue, x, y);
        // Only the write position is mirrored; the alpha image and the dither matrix go by the
        // source x. In a row of 5, x = 0 is written at 4.
        const int dx = job.mirror ? width - 1 - x : x;
        StorePixel<DstBytes>(d + static_cast<intptr_t>(dx) * DstBytes, out);
      }
    }
  }

  // Alpha is picked by priority: the alpha image, full alpha when the source has no such channel,
  // the source's own, and 0 when the destination cannot hold it. Later steps may replace it, so
  // their order counts.
  uint32_t Convert(uint32_t v, uint32_t alphaValue, int x, int y) {
    const ConvertJob& job = job_;
    const uint32_t r0 = Take(v, sr_), g0 = Take(v, sg_), b0 = Take(v, sb_);
    uint32_t r = r0, g = g0, b = b0;
    if (adjust_) {
      r = adjustR_(r0);
      g = adjustG_(g0);
      b = adjustB_(b0);
    }
    uint32_t alpha;
    if (job.alphaFromImage) {
      const uint32_t av = Take(alphaValue, ar_);
      alpha = adjust_ ? adjustImageA_(av) : av;
    } else if (sa_.width == 0) {
      alpha = fullAlpha_;
    } else if (da_.width != 0) {
      const uint32_t av = Take(v, sa_);
      alpha = adjust_ ? adjustA_(av) : av;
    } else {
      alpha = 0;
    }
    // Red is taken before dithering and before clearColor, so the colour can be zeroed while alpha
    // still carries the red value.
    if (job.alphaFromColor) alpha = r;
    if (dither_) {
      r = ditherer_.Apply(0, r0, r, moveR_, x, y);
      g = ditherer_.Apply(1, g0, g, moveG_, x, y);
      b = ditherer_.Apply(2, b0, b, moveB_, x, y);
    }
    if (job.clearColor) r = g = b = 0;
    uint32_t out = Place(r, dr_) | Place(g, dg_) | Place(b, db_);
    // Overrides any alpha chosen above. The test is on the packed colour, so different source
    // colours that narrow to the key's stored value turn transparent as well.
    if (job.transparentToAlpha) alpha = (out & colourMask_) == keyColour_ ? 0 : fullAlpha_;
    return out | Place(alpha, da_) | orBits_;
  }

  // Members are initialised in the order declared here, whatever the constructor's list says. The
  // channels feed adjust_ and the moves, which feed the adjusters, so this order must hold. The
  // job and its formats are held by reference and must outlive the loop.
  const ConvertJob& job_;
  const ColorFormat& sf_;
  const ColorFormat& df_;
  const Channel sr_, sg_, sb_, sa_, dr_, dg_, db_, da_, ar_;
  const bool adjust_;
  const ChannelMove moveR_, moveG_, moveB_;
  const bool dither_;
  const ChannelAdjuster adjustR_, adjustG_, adjustB_, adjustA_, adjustImageA_;
  // The one member that changes while pixels are converted; with diffusion, the result depends on
  // visiting pixels in row order.
  Ditherer ditherer_;
  const uint32_t fullAlpha_, colourMask_, orBits_;
  uint32_t skipKey_ = 0, keyColour_ = 0;
};

}  // namespace

// A new object for each call starts the diffusion remainders at 0, so a call does not depend on
// the one before.
void RunGeneralLoop(const ConvertJob& job) {
  GeneralLoop loop(job);
  loop.Run();
}
