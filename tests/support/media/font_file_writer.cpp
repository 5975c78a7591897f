// TrueType tables written big-endian, each 4-byte aligned behind the table
// directory (tags in order).
#include "tests/support/media/font_file_writer.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace {

class BigEndian {
public:
  // Keeps the low eight bits only. Wider and negative values are therefore cut to the field's size
  // in two's complement: U16(-200) writes FF 38.
  BigEndian& U8(uint32_t v) {
    bytes_ += static_cast<char>(v);
    return *this;
  }
  BigEndian& U16(uint32_t v) { return U8(v >> 8).U8(v); }
  BigEndian& U32(uint32_t v) { return U16(v >> 16).U16(v); }
  BigEndian& Bytes(const std::string& b) {
    bytes_ += b;
    return *this;
  }
  // Moves the bytes out, so a writer is finished once this is called.
  std::string Take() { return std::move(bytes_); }

private:
  std::string bytes_;
};

struct Point {
  int x, y;
};

// A simple glyph of on-curve points, one contour per list.
std::string Glyph(const std::vector<std::vector<Point>>& contours) {
  // Starting values lie outside any coordinate used here, so the first point replaces all four;
  // the glyph needs at least one point.
  int xMin = 1 << 20, yMin = 1 << 20, xMax = -(1 << 20), yMax = -(1 << 20);
  for (const auto& c : contours)
    for (const Point& p : c)
      xMin = std::min(xMin, p.x), yMin = std::min(yMin, p.y), xMax = std::max(xMax, p.x), yMax = std::max(yMax, p.y);
  BigEndian w;
  w.U16(static_cast<uint32_t>(contours.size())).U16(xMin).U16(yMin).U16(xMax).U16(yMax);
  // Each contour is recorded by the index of its last point, counted over the whole glyph.
  // Starting at -1, two contours of four points give 3 and 7.
  int end = -1;
  for (const auto& c : contours) w.U16(end += static_cast<int>(c.size()));
  w.U16(0);  // no instructions
  for (const auto& c : contours)
    for (size_t i = 0; i < c.size(); ++i) w.U8(0x01);  // on curve, 16-bit deltas
  // Coordinates are stored as differences, all x before all y. last is not reset between contours:
  // the second contour starts relative to the last point of the first.
  Point last{0, 0};
  for (const auto& c : contours)
    for (const Point& p : c) w.U16(p.x - last.x), last.x = p.x;
  for (const auto& c : contours)
    for (const Point& p : c) w.U16(p.y - last.y), last.y = p.y;
  std::string g = w.Take();
  // The short loca format stores offsets divided by two, so each glyph must have an even length.
  if (g.size() % 2) g += '\0';
  return g;
}

// Decodes well-formed UTF-8 by the lead byte, then writes each code point as two bytes, high byte
// first. E6 BC A2 goes 0x6, 0x1BC, 0x6F22 and comes out as 6F 22. Every sequence must be complete,
// as the continuation bytes are read without a length check.
std::string Utf16Be(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    uint32_t cp = c;
    int extra = 0;
    if (c >= 0xF0)
      cp = c & 0x07, extra = 3;
    else if (c >= 0xE0)
      cp = c & 0x0F, extra = 2;
    else if (c >= 0xC0)
      cp = c & 0x1F, extra = 1;
    for (int k = 1; k <= extra; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += 1 + extra;
    out += static_cast<char>(cp >> 8), out += static_cast<char>(cp);  // the names here stay in the BMP
  }
  return out;
}

std::string NameTable(const TestFontNames& names) {
  struct Record {
    uint16_t language, id;
    std::string text;
  };
  // The name table wants its records sorted by platform, encoding, language and name ID. The first
  // two are the same throughout, so keep this list in order of language, then ID.
  const std::vector<Record> records = {
      {0x0409, 1, Utf16Be(names.english)},
      {0x0409, 2, Utf16Be("Regular")},
      {0x0409, 4, Utf16Be(names.english + " Regular")},
      {0x0409, 6, Utf16Be(names.english)},
      {0x0411, 1, Utf16Be(names.japaneseUtf8)},
      {0x0411, 4, Utf16Be(names.japaneseUtf8)},
  };
  BigEndian w;
  // The last value is where the strings start: a 6-byte header and six records of 12 bytes give
  // 78.
  w.U16(0).U16(static_cast<uint32_t>(records.size())).U16(6 + 12 * static_cast<uint32_t>(records.size()));
  std::string strings;
  for (const Record& r : records) {
    w.U16(3)
        .U16(1)
        .U16(r.language)
        .U16(r.id)
        .U16(static_cast<uint32_t>(r.text.size()))
        .U16(static_cast<uint32_t>(strings.size()));
    // Appended after the record is written, so that the record's offset is the length of the
    // strings before it.
    strings += r.text;
  }
  return w.Bytes(strings).Take();
}

// Format 4: 'A', 'a' and U+6F22 to glyph 1, the closing segment to glyph 0.
std::string CmapTable() {
  // Each segment covers a single character, so this list serves as both the end codes and the
  // start codes. It must ascend and finish with 0xFFFF.
  const uint32_t codes[] = {0x41, 0x61, 0x6F22, 0xFFFF};
  BigEndian sub;
  // The length is 16 bytes of fixed fields plus four 2-byte array entries for each of 4 segments,
  // 48 in all. The following 8, 8, 2, 0 are twice the segment count and the binary search values;
  // all of them change with the number of codes.
  sub.U16(4).U16(16 + 4 * 8).U16(0).U16(8).U16(8).U16(2).U16(0);
  for (uint32_t c : codes) sub.U16(c);
  sub.U16(0);
  for (uint32_t c : codes) sub.U16(c);
  // The delta is added to the code modulo 65536: for 0x41 it is 0xFFC0, and 0x41 + 0xFFC0 =
  // 0x10001, which is glyph 1.
  for (uint32_t c : codes) sub.U16(c == 0xFFFF ? 1u : (1u - c) & 0xFFFF);  // the closing segment maps to glyph 0
  // Zero range offsets make the glyph depend on the delta alone, with no glyph array.
  for (int i = 0; i < 4; ++i) sub.U16(0);
  return BigEndian().U16(0).U16(1).U16(3).U16(1).U32(12).Bytes(sub.Take()).Take();
}

}  // namespace

std::string TrueTypeFontFile(const TestFontNames& names, const TestFontMetrics& metrics) {
  const auto ascent = static_cast<uint32_t>(metrics.ascent), descent = static_cast<uint32_t>(metrics.descent);
  // The inner contour runs the opposite way round to the outer one, which leaves the box hollow
  // under the non-zero winding rule.
  const std::string notdef =
      Glyph({{{50, 0}, {50, 800}, {550, 800}, {550, 0}}, {{100, 50}, {500, 50}, {500, 750}, {100, 750}}});
  const int k = metrics.blockScale;
  // Coordinates are signed 16-bit: at scale 36 the right edge is 32400, at 37 it would be 33300
  // and pass 32767.
  const std::string block = Glyph({{{100 * k, -100 * k}, {100 * k, 700 * k}, {900 * k, 700 * k}, {900 * k, -100 * k}}});
  const auto blockAdvance = static_cast<uint32_t>(1000 * k);
  std::map<std::string, std::string> tables;
  tables["glyf"] = notdef + block;
  // Two glyphs need three offsets, the last marking the end. With glyphs of 56 and 34 bytes the
  // halved offsets are 0, 28 and 45.
  tables["loca"] = BigEndian()
                       .U16(0)
                       .U16(static_cast<uint32_t>(notdef.size() / 2))
                       .U16(static_cast<uint32_t>((notdef.size() + block.size()) / 2))
                       .Take();
  // The next-to-last field, 0, selects the short loca format and must agree with the halved
  // offsets above.
  tables["head"] = BigEndian()
                       .U32(0x00010000)
                       .U32(0x00010000)
                       .U32(0)
                       .U32(0x5F0F3CF5)
                       .U16(0x000B)
                       .U16(static_cast<uint32_t>(metrics.unitsPerEm))
                       .U32(0)
                       .U32(0)
                       .U32(0)
                       .U32(0)
                       .U16(0)
                       .U16(-200)
                       .U16(1000)
                       .U16(800)
                       .U16(0)
                       .U16(8)
                       .U16(2)
                       .U16(0)
                       .U16(0)
                       .Take();
  // The descender is negative below the baseline: a descent of 200 is stored as 0xFF38. The final
  // 2 is the number of advance and bearing pairs in hmtx.
  tables["hhea"] = BigEndian()
                       .U32(0x00010000)
                       .U16(ascent)
                       .U16(0u - descent)
                       .U16(0)
                       .U16(blockAdvance)
                       .U16(0)
                       .U16(0)
                       .U16(1000)
                       .U16(1)
                       .U16(0)
                       .U16(0)
                       .U32(0)
                       .U32(0)
                       .U16(0)
                       .U16(2)
                       .Take();
  // Two glyphs, at most 8 points and 2 contours: the hollow box sets both limits, so a larger
  // outline must raise them.
  tables["maxp"] = BigEndian().U32(0x00010000).U16(2).U16(8).U16(2).U32(0).U16(2).U32(0).U32(0).U32(0).U32(0).Take();
  // Each pair is an advance and a left side bearing; the bearings equal the outlines' left edges,
  // 50 and 100 * k.
  tables["hmtx"] = BigEndian().U16(600).U16(50).U16(blockAdvance).U16(static_cast<uint32_t>(100 * k)).Take();
  tables["cmap"] = CmapTable();
  tables["name"] = NameTable(names);
  BigEndian os2;
  os2.U16(1).U16(800).U16(400).U16(5).U16(0);
  for (int i = 0; i < 10; ++i) os2.U16(0);
  os2.U16(0).Bytes(std::string(10, '\0')).U32(0).U32(0).U32(0).U32(0).Bytes("KARU").U16(0x40).U16(0x41).U16(0x6F22);
  // The typographic descender is negative but the Windows descent is a positive distance, hence
  // the two forms of the same value.
  os2.U16(ascent).U16(0u - descent).U16(0).U16(ascent).U16(descent).U32(1u << 17).U32(0);
  tables["OS/2"] = os2.Take();
  tables["post"] = BigEndian().U32(0x00030000).U32(0).U16(-100).U16(50).U32(0).U32(0).U32(0).U32(0).U32(0).Take();

  BigEndian file;
  const uint32_t count = static_cast<uint32_t>(tables.size());
  // 128, 3 and count * 16 - 128 are the directory's binary search values, from the largest power
  // of two not above count: 8 tables of 16 bytes. They hold for 8 to 15 tables; there are ten
  // here.
  file.U32(0x00010000).U16(count).U16(128).U16(3).U16(count * 16 - 128);
  uint32_t offset = 12 + 16 * count;
  std::string body;
  for (const auto& [tag, data] : tables) {  // std::map keeps the tags in byte order
    uint32_t sum = 0;
    // The outer remainder keeps an aligned table from gaining four bytes: 90 bytes get 2, 56 get
    // none. The checksum runs over the padded data as big-endian words and wraps at 32 bits, while
    // the directory records the unpadded length.
    std::string padded = data + std::string((4 - data.size() % 4) % 4, '\0');
    for (size_t i = 0; i < padded.size(); i += 4)
      sum += uint32_t(uint8_t(padded[i])) << 24 | uint32_t(uint8_t(padded[i + 1])) << 16 |
             uint32_t(uint8_t(padded[i + 2])) << 8 | uint8_t(padded[i + 3]);
    file.Bytes(tag).U32(sum).U32(offset).U32(static_cast<uint32_t>(data.size()));
    offset += static_cast<uint32_t>(padded.size());
    body += padded;
  }
  return file.Bytes(body).Take();
}
