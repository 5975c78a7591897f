// BMP files: file header, 40-byte info header, colour table or masks,
// pixel rows padded to 4 bytes (bottom-up unless asked otherwise), or
// run-length codes.
#include "tests/support/game_files/byte_writer.h"
#include "tests/support/media/image_writers.h"

namespace {

// Compression codes for the info header; uncompressed files use a plain 0.
constexpr uint32_t kRle8 = 1, kRle4 = 2, kBitFields = 3;

// Run-length codes of one row: runs of one index, literal runs of three
// or more (padded to an even byte count), single pixels as runs of one.
void RunLengthRow(const IndexedPicture& p, int y, int bits, ByteWriter& w) {
  int x = 0;
  auto index = [&](int at) { return p.At(at, y); };
  while (x < p.width) {
    int run = 1;
    while (x + run < p.width && run < 255 && index(x + run) == index(x)) ++run;
    // With fewer than three pixels left no literal fits, so even a single pixel goes out as a run.
    if (run >= 2 || x + 3 > p.width) {
      w.U8(static_cast<uint8_t>(run));
      // At 4 bits the index fills both halves of the byte: 5 becomes 0x55.
      w.U8(static_cast<uint8_t>(bits == 8 ? index(x) : (index(x) << 4 | index(x))));
      x += run;
      continue;
    }
    int literal = 0;
    // Stops before a pixel that equals its right neighbour, leaving that pair to a run: 1 2 3 4 4
    // gives a literal of three, then a run of two.
    while (x + literal < p.width && literal < 255 &&
           (x + literal + 1 >= p.width || index(x + literal + 1) != index(x + literal))) {
      ++literal;
    }
    // After a zero byte, the counts 0, 1 and 2 mean end of line, end of bitmap and a move, so a
    // literal needs at least three pixels.
    if (literal < 3) {
      w.U8(1);
      w.U8(static_cast<uint8_t>(bits == 8 ? index(x) : index(x) << 4));
      ++x;
      continue;
    }
    w.U8(0);
    w.U8(static_cast<uint8_t>(literal));
    int bytes = 0;
    // Two pixels share a byte at 4 bits: five pixels take three bytes, the last one half used, and
    // a zero pads them to four.
    for (int i = 0; i < literal; i += (bits == 8 ? 1 : 2), ++bytes) {
      if (bits == 8)
        w.U8(index(x + i));
      else
        w.U8(static_cast<uint8_t>(index(x + i) << 4 | (i + 1 < literal ? index(x + i + 1) : 0)));
    }
    if (bytes % 2) w.U8(0);
    x += literal;
  }
}

std::string Assemble(int width, int height, int bits, uint32_t compression, const BmpOptions& o,
                     const std::string& colors, const std::string& pixels) {
  ByteWriter w;
  // Pixels start after the 14-byte and 40-byte headers and the colours: 256 entries of 4 bytes put
  // them at 1078.
  const uint32_t offset = 14 + 40 + static_cast<uint32_t>(colors.size());
  w.Bytes("BM");
  w.U32(offset + static_cast<uint32_t>(pixels.size()));
  w.U32(0);
  w.U32(offset);
  w.U32(40);
  w.U32(static_cast<uint32_t>(width));
  // A negative height marks rows stored from the top down.
  w.U32(static_cast<uint32_t>(o.topDown ? -height : height));
  w.U16(1);
  w.U16(static_cast<uint16_t>(bits));
  w.U32(compression);
  w.U32(static_cast<uint32_t>(pixels.size()));
  w.U32(2835);
  w.U32(2835);
  w.U32(o.colorsUsed);
  w.U32(0);
  w.Bytes(colors);
  w.Bytes(pixels);
  return w.Take();
}

// Bottom-up, the first line of a picture 480 high is row 479.
int FileRow(int y, int height, bool topDown) { return topDown ? y : height - 1 - y; }

}  // namespace

std::string BmpFile(const IndexedPicture& p, int bits, bool runLength, const BmpOptions& o) {
  ByteWriter colors;
  // No count given means the full table, 256 entries at 8 bits. Entries past the palette are
  // black, and palette colours past the count are dropped.
  const uint32_t entries = o.colorsUsed ? o.colorsUsed : 1u << bits;
  for (uint32_t i = 0; i < entries; ++i) colors.U32(i < p.palette.size() ? p.palette[i] & 0xFFFFFF : 0);
  ByteWriter pixels;
  if (runLength) {
    for (int line = 0; line < p.height; ++line) {
      RunLengthRow(p, p.height - 1 - line, bits, pixels);
      // Zero, zero closes each row; zero, one after the loop closes the bitmap.
      pixels.U8(0), pixels.U8(0);
    }
    pixels.U8(0), pixels.U8(1);
  } else {
    // Rounds the bits up to whole 4-byte units: ten pixels at 8 bits take 12 bytes.
    const int rowBytes = (p.width * bits + 31) / 32 * 4;
    for (int line = 0; line < p.height; ++line) {
      std::string row(rowBytes, '\0');
      const int y = FileRow(line, p.height, o.topDown);
      for (int x = 0; x < p.width; ++x) {
        const int bit = x * bits;
        // The leftmost pixel takes the highest bits: at 4 bits x = 0 shifts by 4 and x = 1 by 0.
        // An index too large for the depth would spill into its neighbour.
        row[bit / 8] = static_cast<char>(row[bit / 8] | p.At(x, y) << (8 - bits - bit % 8));
      }
      pixels.Bytes(row);
    }
  }
  const uint32_t compression = !runLength ? 0 : bits == 8 ? kRle8 : kRle4;
  return Assemble(p.width, p.height, bits, compression, o, colors.View(), pixels.View());
}

std::string BmpFile(const RgbaPicture& p, int bits, bool bitFields, const BmpOptions& o) {
  ByteWriter colors;
  // 16-bit fields are 5:6:5; 32-bit fields put red in the low byte.
  const uint32_t masks[3] = {bits == 16 ? 0xF800u : 0xFFu, bits == 16 ? 0x7E0u : 0xFF00u,
                             bits == 16 ? 0x1Fu : 0xFF0000u};
  // The masks take the colour table's place, so the offset counts their 12 bytes.
  if (bitFields)
    for (uint32_t m : masks) colors.U32(m);
  ByteWriter pixels;
  const int rowBytes = (p.width * bits + 31) / 32 * 4;
  for (int line = 0; line < p.height; ++line) {
    ByteWriter row;
    const int y = FileRow(line, p.height, o.topDown);
    for (int x = 0; x < p.width; ++x) {
      const uint32_t c = p.At(x, y);
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      if (bits == 24) {
        row.U8(static_cast<uint8_t>(b)), row.U8(static_cast<uint8_t>(g)), row.U8(static_cast<uint8_t>(r));
      } else if (bits == 16) {
        // Without masks 16 bits mean 5:5:5, so green loses a bit and red starts at bit 10 instead
        // of 11.
        row.U16(static_cast<uint16_t>(
            bitFields ? StoredChannel(r, 5) << 11 | StoredChannel(g, 6) << 5 | StoredChannel(b, 5)
                      : StoredChannel(r, 5) << 10 | StoredChannel(g, 5) << 5 | StoredChannel(b, 5)));
      } else {
        // Colour 0x112233 is written as 0x332211 with masks and unchanged without.
        row.U32(bitFields ? uint32_t(b) << 16 | uint32_t(g) << 8 | uint32_t(r) : c & 0xFFFFFF);
      }
    }
    while (static_cast<int>(row.Size()) < rowBytes) row.U8(0);
    pixels.Bytes(row.View());
  }
  return Assemble(p.width, p.height, bits, bitFields ? kBitFields : 0, o, colors.View(), pixels.View());
}
