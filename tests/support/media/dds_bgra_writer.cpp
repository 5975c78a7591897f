// DDS files ("DDS ", 124-byte header, rows of the format) and raw "BGRA"
// images.
#include "tests/support/game_files/byte_writer.h"
#include "tests/support/media/image_writers.h"

#include <bit>

namespace {

// The channel value placed in its mask.
uint32_t Place(int value, uint32_t mask) {
  // countr_zero of 0 is 32, and a shift by 32 is undefined, so a channel without a mask leaves
  // before it.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  // The mask's bits must be contiguous: the lowest set bit gives the shift, the bit count the
  // width. 0xFF in mask 0xF800 has width 5 and shift 11: 31 << 11 = 0xF800.
  return StoredChannel(value, std::popcount(mask)) << shift & mask;
}

}  // namespace

std::string DdsFile(const RgbaPicture& p, const DdsOptions& o) {
  const int bytes = o.bits / 8;
  const int pitch = p.width * bytes + o.extraPitch;
  ByteWriter w;
  w.Bytes("DDS ");
  w.U32(124);
  w.U32(0x1 | 0x2 | 0x4 | 0x1000 | (o.pitchFlag ? 0x8 : 0));  // caps, height, width, pixel format
  w.U32(static_cast<uint32_t>(p.height));
  w.U32(static_cast<uint32_t>(p.width));
  w.U32(o.pitchFlag ? static_cast<uint32_t>(pitch) : 0);
  w.U32(0), w.U32(0);
  for (int i = 0; i < 11; ++i) w.U32(0);
  w.U32(32);
  // Both branches fill the same 32-byte pixel format block. With a FourCC the masks are left out
  // of the header but still pack the pixels below.
  if (o.fourCc) {
    w.U32(0x4), w.U32(o.fourCc);
    for (int i = 0; i < 5; ++i) w.U32(0);
  } else {
    w.U32(0x40 | (o.alpha ? 0x1 : 0)), w.U32(0), w.U32(static_cast<uint32_t>(o.bits));
    w.U32(o.red), w.U32(o.green), w.U32(o.blue), w.U32(o.alpha);
  }
  w.U32(0x1000);
  for (int i = 0; i < 4; ++i) w.U32(0);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const uint32_t c = p.At(x, y);
      const uint32_t v = Place((c >> 16) & 0xFF, o.red) | Place((c >> 8) & 0xFF, o.green) | Place(c & 0xFF, o.blue) |
                         Place(c >> 24, o.alpha);
      // Lowest byte first, so a 16-bit pixel is the low two bytes of v.
      for (int i = 0; i < bytes; ++i) w.U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Written whether or not the header states a pitch.
    for (int i = 0; i < o.extraPitch; ++i) w.U8(0xEE);
  }
  return w.Take();
}

std::string RawBgraFile(const RgbaPicture& p, bool sixteenBits) {
  ByteWriter w;
  w.Bytes("BGRA");
  w.U32(sixteenBits ? 0x10101010 : 0x08080808);
  w.U32(static_cast<uint32_t>(p.width));
  w.U32(static_cast<uint32_t>(p.height));
  for (uint32_t c : p.pixels) {
    // Shifting up from the low byte of 0xAARRGGBB gives the order blue, green, red, alpha.
    const uint8_t channels[4] = {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)};
    for (uint8_t v : channels) {
      if (sixteenBits)
        w.U16(static_cast<uint16_t>(v << 8 | 0x5A));  // the low byte is dropped
      else
        w.U8(v);
    }
  }
  return w.Take();
}
