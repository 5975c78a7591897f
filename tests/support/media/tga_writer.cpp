// TGA files: 18-byte header, image ID, colour map, pixels (plain or
// run-length packets) in the asked orientation, optional footer.
#include "tests/support/game_files/byte_writer.h"
#include "tests/support/media/image_writers.h"

#include <functional>

namespace {

// A colour as a TGA pixel of the depth: 16 bits A1R5G5B5, 24 bits B, G, R,
// 32 bits B, G, R, A.
std::string PixelBytes(uint32_t c, int depth) {
  ByteWriter w;
  const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  if (depth == 16) {
    // The top bit is set whatever the alpha of c, so alpha is lost at this depth; red starts at
    // bit 10, green at bit 5 and blue at bit 0.
    w.U16(static_cast<uint16_t>(0x8000 | StoredChannel(r, 5) << 10 | StoredChannel(g, 5) << 5 | StoredChannel(b, 5)));
  } else {
    w.U8(static_cast<uint8_t>(b)), w.U8(static_cast<uint8_t>(g)), w.U8(static_cast<uint8_t>(r));
    if (depth == 32) w.U8(static_cast<uint8_t>(c >> 24));
  }
  return w.Take();
}

// Elements in file order: rows bottom-up or top-down, pixels right-to-left
// or left-to-right.
std::vector<std::string> InFileOrder(int width, int height, const TgaOptions& o,
                                     const std::function<std::string(int, int)>& element) {
  std::vector<std::string> out;
  for (int line = 0; line < height; ++line) {
    const int y = o.bottomUp ? height - 1 - line : line;
    for (int i = 0; i < width; ++i) out.push_back(element(o.rightToLeft ? width - 1 - i : i, y));
  }
  return out;
}

// Run packets for repeated elements, raw packets for the rest, at most 128
// elements a packet.
std::string RunLengths(const std::vector<std::string>& elements) {
  std::string out;
  size_t i = 0;
  while (i < elements.size()) {
    size_t run = 1;
    while (i + run < elements.size() && run < 128 && elements[i + run] == elements[i]) ++run;
    if (run >= 2) {
      // The cap of 128 keeps run - 1 within the low seven bits. 200 equal elements become 0xFF
      // (128 of them) and 0xC7 (the other 72), each followed by the element once.
      out += static_cast<char>(0x80 | (run - 1));
      out += elements[i];
      i += run;
      continue;
    }
    size_t raw = 1;
    // Stops before an element that equals its successor, so that the pair opens a run packet of
    // its own. For A B C C, raw grows to 2 and C C is left to the next pass. The last element has
    // no successor and is taken.
    while (i + raw < elements.size() && raw < 128 &&
           (i + raw + 1 >= elements.size() || elements[i + raw + 1] != elements[i + raw])) {
      ++raw;
    }
    out += static_cast<char>(raw - 1);
    for (size_t k = 0; k < raw; ++k) out += elements[i + k];
    i += raw;
  }
  return out;
}

std::string Assemble(int type, int width, int height, int pixelBits, const TgaOptions& o, int mapLength,
                     const std::string& map, const std::vector<std::string>& elements) {
  ByteWriter w;
  w.U8(static_cast<uint8_t>(o.id.size()));
  w.U8(mapLength > 0 ? 1 : 0);
  // Adding 8 marks the run-length variant: 1 becomes 9 and 2 becomes 10.
  w.U8(static_cast<uint8_t>(type + (o.runLength ? 8 : 0)));
  w.U16(static_cast<uint16_t>(mapLength > 0 ? o.mapFirst : 0));
  w.U16(static_cast<uint16_t>(mapLength));
  w.U8(static_cast<uint8_t>(mapLength > 0 ? o.depth : 0));
  w.U16(0), w.U16(0);
  w.U16(static_cast<uint16_t>(width)), w.U16(static_cast<uint16_t>(height));
  w.U8(static_cast<uint8_t>(pixelBits));
  // Bit 5 says the rows run top-down and bit 4 that pixels run right-to-left; both must agree with
  // the order InFileOrder used.
  w.U8(static_cast<uint8_t>((o.bottomUp ? 0 : 0x20) | (o.rightToLeft ? 0x10 : 0)));
  w.Bytes(o.id);
  w.Bytes(map);
  if (o.runLength) {
    // The elements are one list without row marks, so a packet may cross the end of a row.
    w.Bytes(RunLengths(elements));
  } else {
    for (const std::string& e : elements) w.Bytes(e);
  }
  if (o.footer) {
    // Two zero offsets: no extension area and no developer area.
    w.U32(0), w.U32(0);
    w.Bytes("TRUEVISION-XFILE");
    // The explicit length keeps the closing zero byte, which a plain literal would lose; the
    // footer comes to 26 bytes.
    w.Bytes(std::string(".\0", 2));
  }
  return w.Take();
}

}  // namespace

std::string TgaFile(const RgbaPicture& p, const TgaOptions& o) {
  const auto elements =
      InFileOrder(p.width, p.height, o, [&](int x, int y) { return PixelBytes(p.At(x, y), o.depth); });
  // A map length of 0 also zeroes the map fields of the header.
  return Assemble(2, p.width, p.height, o.depth, o, 0, "", elements);
}

std::string TgaFile(const IndexedPicture& p, const TgaOptions& o) {
  std::string map;
  for (uint32_t c : p.palette) map += PixelBytes(c, o.depth);
  const auto elements = InFileOrder(
      p.width, p.height, o, [&](int x, int y) { return std::string(1, static_cast<char>(p.At(x, y) + o.mapFirst)); });
  // The pixels are 8-bit indexes whatever o.depth is, which here sets the size of the map entries.
  // Each index is shifted by mapFirst: with mapFirst 16, index 3 is stored as 19.
  return Assemble(1, p.width, p.height, 8, o, static_cast<int>(p.palette.size()), map, elements);
}
