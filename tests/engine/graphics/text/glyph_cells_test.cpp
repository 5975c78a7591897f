// What a glyph leaves in its cell of the strip cache, by font type, and the
// edge neighbourhoods of every edge size; the pixels each cache value
// writes into the target, and where a glyph's pixels land.
#include "engine/graphics/text/glyph_cells.h"
#include "engine/graphics/text/text_pixel_writers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A font record whose strip holds one cell of the given side.
struct OneCellFont {
  OneCellFont(int type, int edgeSize, int side) : record(std::make_unique<FontRecord>()) {
    FontRecord& f = *record;
    f.type = type;
    f.edgeSize = edgeSize;
    f.cellWidth = side;
    f.cellCount = 1;
    f.cacheBitsPerPixel = type == 0 ? 1 : 8;
    f.cacheRowBytes = type == 0 ? (side + 7) / 8 : side;
    pixels.assign(static_cast<size_t>(f.cacheRowBytes) * side, 0xAA);
    f.cachePixels = pixels.data();
    ClearGlyphCell(f, 0);
  }
  // The cell as text: '.' empty, '1' glyph, '#' edge (type 1), or the
  // values in hex (types 2 and 3).
  std::vector<std::string> Rows(int width, int height) const {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
      std::string row;
      for (int x = 0; x < width; ++x) {
        const uint8_t v = GlyphCellRow(*record, 0, y)[x];
        row += v == 0 ? "." : v == 1 ? "1" : v == 2 ? "#" : "?";
      }
      rows.push_back(row);
    }
    return rows;
  }
  std::unique_ptr<FontRecord> record;
  std::vector<uint8_t> pixels;
};

TEST(GlyphCells, OneGlyphPixelMarksItsEdgeNeighbourhood) {
  struct Case {
    int size;
    std::vector<std::string> cell;
  };
  // clang-format off
  const Case cases[] = {
      {1, {".#.", "#1#", ".#."}},
      {2, {".###.", "#####", "##1##", "#####", ".###."}},
      {3, {"...#...", ".#####.", ".#####.", "###1###", ".#####.", ".#####.", "...#..."}},
      {4, {"..#####..", ".#######.", "#########", "#########", "####1####", "#########", "#########", ".#######.",
           "..#####.."}},
      {5, {"###########", "###########", "###########", "###########", "###########", "#####1#####", "###########",
           "###########", "###########", "###########", "###########"}},
  };
  // clang-format on
  const uint8_t bit[4] = {0x80, 0, 0, 0};
  for (const Case& c : cases) {
    OneCellFont font(kFontEdgeBit, c.size, 16);
    WriteGlyphCell(*font.record, 0, GlyphBitmap{bit, 4, 1, 1});
    const int side = 2 * c.size + 1;
    EXPECT_EQ(font.Rows(side, side), c.cell) << "edge size " << c.size;
    EXPECT_EQ(font.Rows(side + 1, side + 1).back(), std::string(side + 1, '.'));  // nothing past the edge
  }
}

// Wide edges (the full square) over seeded glyphs, edged and antialiased
// edged, equal the neighbourhood rule applied pixel by pixel.
TEST(GlyphCells, WideEdgesEqualTheSquareRulePerPixel) {
  std::mt19937 random(17);
  for (const int type : {kFontEdgeBit, kFontEdgeBit | kFontAntialiasBit})
    for (const int edge : {5, 6, 9})
      for (int round = 0; round < 6; ++round) {
        const int width = 1 + static_cast<int>(random() % 11), height = 1 + static_cast<int>(random() % 11);
        const bool antialiased = type & kFontAntialiasBit;
        const int pitch = antialiased ? width : 4;
        std::vector<uint8_t> bits(static_cast<size_t>(pitch) * height, 0);
        auto value = [&](int x, int y) {  // the glyph's level 0-16, or 0/1 for a bit
          if (x < 0 || y < 0 || x >= width || y >= height) return 0;
          if (antialiased) return std::min<int>(bits[static_cast<size_t>(y * pitch + x)], 16);
          return bits[static_cast<size_t>(y * pitch + x / 8)] >> (7 - x % 8) & 1;
        };
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x) {
            if (random() % 3 != 0) continue;
            if (antialiased)
              bits[static_cast<size_t>(y * pitch + x)] = static_cast<uint8_t>(random() % 18);
            else
              bits[static_cast<size_t>(y * pitch + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
          }
        const int side = std::max(width, height) + 2 * edge;
        OneCellFont font(type, edge, side);
        WriteGlyphCell(*font.record, 0, GlyphBitmap{bits.data(), pitch, width, height});
        int wrong = 0;
        for (int y = 0; y < side; ++y)
          for (int x = 0; x < side; ++x) {
            const int own = value(x - edge, y - edge);
            int mark = 0;
            for (int dy = -edge; dy <= edge; ++dy)
              for (int dx = -edge; dx <= edge; ++dx) {
                const int v = value(x - edge - dx, y - edge - dy);
                mark = std::max(mark, antialiased ? (v >= 2 ? v - 1 : 0) : v);
              }
            const int expected = antialiased ? (own > 0 ? own - 1 : 0) | mark << 4 : own ? 1 : mark ? 2 : 0;
            wrong += GlyphCellRow(*font.record, 0, y)[x] != expected;
          }
        EXPECT_EQ(wrong, 0) << "type " << type << ", edge " << edge << ", " << width << " x " << height;
      }
}

TEST(GlyphCells, CellValuesByFontType) {
  // Type 0: the bitmap's bits as they are, cut at the glyph's width.
  {
    OneCellFont font(0, 1, 8);
    const uint8_t rows[8] = {0xB0, 0, 0, 0, 0xFF, 0, 0, 0};
    WriteGlyphCell(*font.record, 0, GlyphBitmap{rows, 4, 3, 2});
    EXPECT_EQ(GlyphCellRow(*font.record, 0, 0)[0], 0xA0);
    EXPECT_EQ(GlyphCellRow(*font.record, 0, 1)[0], 0xE0);
    EXPECT_EQ(GlyphCellRow(*font.record, 0, 2)[0], 0x00);
  }
  // Type 1 without a wide edge: glyph 1, edge 2 around it.
  {
    OneCellFont font(kFontEdgeBit, 1, 8);
    const uint8_t rows[8] = {0x80, 0, 0, 0, 0xC0, 0, 0, 0};
    WriteGlyphCell(*font.record, 0, GlyphBitmap{rows, 4, 2, 2});
    EXPECT_EQ(font.Rows(4, 4), (std::vector<std::string>{".#..", "#1#.", "#11#", ".##."}));
  }
  // Type 2: levels 1-16 kept as 0-15.
  {
    OneCellFont font(kFontAntialiasBit, 1, 8);
    const uint8_t levels[4] = {0, 1, 8, 16};
    WriteGlyphCell(*font.record, 0, GlyphBitmap{levels, 4, 4, 1});
    const uint8_t* cell = GlyphCellRow(*font.record, 0, 0);
    EXPECT_EQ(std::vector<int>(cell, cell + 4), (std::vector<int>{0, 0, 7, 15}));
  }
  // Type 3: the glyph's level - 1 low, the highest level - 1 whose
  // neighbourhood reaches the pixel high; a level-1 pixel marks no edge.
  {
    OneCellFont font(kFontEdgeBit | kFontAntialiasBit, 1, 8);
    const uint8_t levels[8] = {16, 9, 1, 0, 0, 0, 0, 0};
    WriteGlyphCell(*font.record, 0, GlyphBitmap{levels, 4, 3, 2});
    const std::vector<std::vector<int>> expected = {
        {0x00, 0xF0, 0x80, 0x00, 0x00},
        {0xF0, 0xFF, 0xF8, 0x80, 0x00},
        {0x00, 0xF0, 0x80, 0x00, 0x00},
    };
    for (int y = 0; y < 3; ++y) {
      const uint8_t* row = GlyphCellRow(*font.record, 0, y);
      EXPECT_EQ(std::vector<int>(row, row + 5), expected[y]) << "row " << y;
    }
  }
}

TEST(TextPixelWriters, EachCacheValueWritesItsPixel) {
  constexpr uint32_t kWhite888 = 0xFFFFFF, kBlack = 0, kRed888 = 0xFF0000, kWhite565 = 0xFFFF;
  struct Case {
    const char* name;
    TextTargetKind kind;
    int type;
    uint32_t text, edge;
    int value;
    uint32_t pixel;
  };
  const Case cases[] = {
      {"type 0 bit", TextTargetKind::Rgb888, 0, kWhite888, kRed888, 1, kWhite888},
      {"type 1 glyph", TextTargetKind::Rgb888, 1, kWhite888, kRed888, 1, kWhite888},
      {"type 1 edge", TextTargetKind::Rgb888, 1, kWhite888, kRed888, 2, kRed888},
      {"type 1 edge, 8 bits", TextTargetKind::Index8, 1, 0x1F3, 0x107, 2, 0x07},
      {"type 2 faint", TextTargetKind::Rgb888, 2, kWhite888, kBlack, 1, 0x10FFFFFF},
      {"type 2 full", TextTargetKind::Rgb888, 2, kWhite888, kBlack, 15, 0xF0FFFFFF},
      {"type 2, 16 bits", TextTargetKind::Rgb565Alpha, 2, kWhite565, kBlack, 8, 0x0080FFFF},
      {"type 3 glyph", TextTargetKind::Rgb888, 3, kWhite888, kRed888, 0x3F, 0xFFFFFFFF},
      {"type 3 edge only", TextTargetKind::Rgb888, 3, kWhite888, kRed888, 0x80, 0x80FF0000},
      // g 7, e 15: alpha 16 x 7 + 8 x 15 = 232, weight 4096 x 7 / 232 = 123.
      {"type 3 mixed", TextTargetKind::Rgb888, 3, kWhite888, kBlack, 0xF7, 0xE87A7A7A},
      {"type 3 mixed, 16 bits", TextTargetKind::Rgb565Alpha, 3, kWhite565, kBlack, 0xF7, 0x00E873CE},
  };
  for (const Case& c : cases) {
    GlyphPixelTable table;
    ASSERT_TRUE(BuildGlyphPixelTable(&table, c.kind, c.type, c.text, c.edge)) << c.name;
    EXPECT_EQ(table.pixel[c.value], c.pixel) << c.name;
  }
  // Grey levels need room for alpha.
  GlyphPixelTable table;
  for (const TextTargetKind kind : {TextTargetKind::Index8, TextTargetKind::Rgb565, TextTargetKind::None})
    for (const int type : {2, 3}) EXPECT_FALSE(BuildGlyphPixelTable(&table, kind, type, 1, 2));
}

// A glyph of type 1, three wide and two high, written at (1, 1) of a 5 x 4
// image filled with 9s, and turned clockwise with its top right at (2, 0).
TEST(TextPixelWriters, GlyphsLandUprightOrTurnedClockwise) {
  OneCellFont font(kFontEdgeBit, 0, 8);
  uint8_t* row0 = GlyphCellRow(*font.record, 0, 0);
  uint8_t* row1 = GlyphCellRow(*font.record, 0, 1);
  row0[0] = 1, row1[0] = 1, row1[1] = 2, row1[2] = 2;
  GlyphPixelTable table;
  ASSERT_TRUE(BuildGlyphPixelTable(&table, TextTargetKind::Rgb888, 1, 'T', 'E'));
  auto picture = [](const MEMIMG& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height; ++y) {
      std::string row;
      for (int x = 0; x < image.width; ++x) {
        const uint32_t v = reinterpret_cast<const uint32_t*>(image.pixels + y * image.pitch)[x];
        row += v == 9 ? '.' : v == 0 ? '0' : static_cast<char>(v);
      }
      rows.push_back(row);
    }
    return rows;
  };
  struct Case {
    bool vertical, transparent;
    int x, y;
    std::vector<std::string> image;
  };
  const Case cases[] = {
      {false, false, 1, 1, {".....", ".T00.", ".TEE.", "....."}},
      {false, true, 1, 1, {".....", ".T...", ".TEE.", "....."}},
      {true, false, 2, 0, {".TT..", ".E0..", ".E0..", "....."}},
      {true, true, 2, 0, {".TT..", ".E...", ".E...", "....."}},
  };
  for (const Case& c : cases) {
    MEMIMG image{};
    ASSERT_EQ(InitSoftImage(&image, 5, 4, -1, 0, 1, 0, 0, 0), 0);
    FillMemImgRect(&image, nullptr, 9);
    WriteGlyphPixels(&image, TextTargetKind::Rgb888, table, GlyphWrite{font.record.get(), 0, 0, 0, 3, 2, c.x, c.y},
                     c.transparent, c.vertical);
    EXPECT_EQ(picture(image), c.image) << (c.vertical ? "vertical" : "horizontal") << " transparent " << c.transparent;
    ReleaseMemImg(&image);
  }
}

}  // namespace
