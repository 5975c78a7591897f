#include "tests/engine/graphics/text/font_fixture.h"

#include "engine/graphics/direct3d/surface3d.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/text/font_record.h"
#include "engine/graphics/text/font_texture_cache.h"
#include "engine/graphics/text/glyph_cache.h"
#include "engine/graphics/text/glyph_cells.h"

#include <string>
#include <vector>

namespace {

class FontTextureTest : public FontTest {
protected:
  void SetUp() override {
    FontTest::SetUp();
    StartDirect3D();
  }

  // A font of the same settings whose cache is the strip.
  static int MakeStripFont(int size, int type, int edgeSize) {
    GraphicsState.use3D = 0;
    const int font = MakeFont(size, type, edgeSize);
    GraphicsState.use3D = 1;
    return font;
  }

  // The alpha of the cache graph's pixel (8 bits) and whether its colour is
  // white.
  struct Texel {
    int alpha;
    bool white;
  };
  static Texel CacheTexel(const FontRecord& font, int x, int y) {
    const GraphRecord* graph = LookupGraph(font.cacheGraph);
    for (int i = 0; i < graph->pieceCount; ++i) {
      const Surface3DRecord* piece = LookupSurface3D(graph->pieces[i]);
      if (x < piece->x || y < piece->y || x >= piece->x + piece->usedWidth || y >= piece->y + piece->usedHeight)
        continue;
      const IntRect one{piece->textureX + x - piece->x, piece->textureY + y - piece->y, 0, 0};
      const IntRect rect{one.left, one.top, one.left + 1, one.top + 1};
      int pitch;
      uint8_t* pixels;
      const ColorFormat* format;
      EXPECT_EQ(LockImage(piece->image, &pitch, &pixels, 0, &rect, &format), 0);
      int r, g, b, a;
      UnpackColor(*format, ReadPixelValue(pixels, format->bytesPerPixel), &r, &g, &b, &a);
      UnlockImage(piece->image, &rect);
      return Texel{a, r == 255 && g == 255 && b == 255};
    }
    ADD_FAILURE() << "no piece at " << x << "," << y;
    return Texel{};
  }

  // The strip's value of a pixel of a cell: the bit of a type-0 font, else
  // the byte.
  static int StripValue(const FontRecord& font, int cell, int x, int y) {
    const uint8_t* row = GlyphCellRow(font, cell, y);
    if (font.cacheBitsPerPixel == 1) return (row[x >> 3] >> (7 - (x & 7))) & 1;
    return row[x];
  }

  // Pixels of the texture font's cell for code whose glyph and edge alphas
  // differ from what the strip font holds for the same code: glyph pixels
  // and edges fully opaque, the levels of antialiased fonts as 4-bit alpha.
  static int CellMismatches(int textureFont, int stripFont, uint16_t code) {
    FontRecord& texture = *LookupFontRecord(textureFont);
    FontRecord& strip = *LookupFontRecord(stripFont);
    const GlyphCacheEntry& t = GlyphEntryFor(textureFont, texture, code);
    const GlyphCacheEntry& s = GlyphEntryFor(stripFont, strip, code);
    EXPECT_EQ(t.width, s.width);
    EXPECT_EQ(t.advance, s.advance);
    const bool antialiased = texture.type & kFontAntialiasBit;
    const bool edged = texture.type & kFontEdgeBit;
    int x0, y0;
    GlyphCellOrigin(texture, t.cell, &x0, &y0);
    int mismatches = 0;
    for (int y = 0; y < texture.cellWidth; ++y)
      for (int x = 0; x < texture.cellWidth; ++x) {
        const int v = StripValue(strip, s.cell, x, y);
        const int glyph = antialiased ? (v & 15) * 17 : (v == 1 ? 255 : 0);
        const int edge = antialiased ? (v >> 4) * 17 : (v == 2 ? 255 : 0);
        const Texel g = CacheTexel(texture, x0 + x, y0 + y);
        mismatches += g.alpha != glyph || !g.white;
        if (edged) {
          const Texel e = CacheTexel(texture, texture.cacheWidth + x0 + x, y0 + y);
          mismatches += e.alpha != edge || !e.white;
        }
      }
    return mismatches;
  }
};

// Every font type keeps its cells in the cache graph as the strip holds
// them: glyph and edge halves, full alpha or the 16 levels.
TEST_F(FontTextureTest, CellsHoldWhatTheStripHolds) {
  struct Case {
    const char* name;
    int type, edgeSize;
    int bits;  // of the cache graph's texture
  } cases[] = {
      {"plain", 0, -1, 16},
      {"edged", 1, 1, 16},
      {"antialiased", 2, -1, 16},
      {"antialiased edged", 3, 2, 16},
  };
  const std::string text = "Ag" + kKanjiPair;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int textureFont = MakeFont(24, c.type, c.edgeSize);
    const int stripFont = MakeStripFont(24, c.type, c.edgeSize);
    ASSERT_GE(textureFont, 0);
    const FontRecord& record = *LookupFontRecord(textureFont);
    ASSERT_EQ(record.textureCache, 1);
    ASSERT_EQ(LookupFontRecord(stripFont)->textureCache, 0);
    const GraphRecord* graph = LookupGraph(record.cacheGraph);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->format.colorBitDepth, c.bits);
    EXPECT_EQ(graph->width, (c.type & kFontEdgeBit) ? 1024 : 512);
    EXPECT_EQ(graph->format.alphaChannel, (c.type & kFontAntialiasBit) ? 1 : 0);
    std::vector<uint16_t> codes;
    ReadTextCodes(text.c_str(), -1, 1, &codes);
    for (const uint16_t code : codes) EXPECT_EQ(CellMismatches(textureFont, stripFont, code), 0) << code;
    FreeFontHandle(textureFont);
    FreeFontHandle(stripFont);
  }
}

// A texture cache of a large font holds few cells; more distinct
// characters than cells reuse them in ring order, and a reused cell shows
// its new glyph.
TEST_F(FontTextureTest, TheCacheRefillsItsCellsWhenFull) {
  const int textureFont = MakeFont(120, 0, -1);
  const int stripFont = MakeStripFont(120, 0, -1);
  FontRecord& record = *LookupFontRecord(textureFont);
  ASSERT_EQ(record.textureCache, 1);
  // At least ten cells fit: the smaller side doubled as often as needed.
  EXPECT_GE((record.cacheWidth / record.cellWidth) * (record.cacheHeight / record.cellWidth), 10);
  EXPECT_LT(record.cellCount, 40);
  const int cells = record.cellCount;
  const std::string text = DistinctKanji(cells + 3);
  std::vector<uint16_t> codes;
  ReadTextCodes(text.c_str(), -1, 1, &codes);
  ASSERT_EQ(CacheTextGlyphs(textureFont, text.c_str(), -1, nullptr, nullptr), 0);
  for (int i = 0; i < cells + 3; ++i) GlyphEntryFor(textureFont, record, codes[i]);
  // The first three went; their cells show the last three.
  for (int i = 0; i < 3; ++i) {
    EXPECT_LT(record.codeEntry[codes[i]], 0) << i;
    EXPECT_EQ(record.entries[record.codeEntry[codes[cells + i]]].cell, i);
    EXPECT_EQ(CellMismatches(textureFont, stripFont, codes[cells + i]), 0) << i;
  }
  // Asked again, an evicted character is rendered anew.
  EXPECT_EQ(CellMismatches(textureFont, stripFont, codes[0]), 0);
}

// Cells no glyph has reached read white with alpha 0, in the glyph and the
// edge half, once the cache is first used: by a glyph written into it or by
// a draw's call for the cache, whichever comes first.
TEST_F(FontTextureTest, UnwrittenCellsAreTransparentWhiteOnceTheCacheIsUsed) {
  struct Case {
    const char* name;
    int (*use)(int font);
  } cases[] = {
      {"a glyph cached", [](int font) { return CacheTextGlyphs(font, "A", -1, nullptr, nullptr); }},
      {"a draw's call for the cache", [](int font) { return CreateFontCacheSurfaces(font); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int font = MakeFont(24, 1, 1);
    const FontRecord& record = *LookupFontRecord(font);
    ASSERT_EQ(record.textureCache, 1);
    ASSERT_EQ(c.use(font), 0);
    int x, y;
    GlyphCellOrigin(record, record.cellCount - 1, &x, &y);
    for (const int half : {0, record.cacheWidth}) {
      const Texel texel = CacheTexel(record, half + x + 1, y + 1);
      EXPECT_EQ(texel.alpha, 0) << half;
      EXPECT_TRUE(texel.white) << half;
    }
    FreeFontHandle(font);
  }
}

// Without a texture cache available the font keeps the strip; freeing a
// texture font frees its graphs.
TEST_F(FontTextureTest, TheTextureCacheComesAndGoesWithItsFont) {
  const int graphs = CountGraphs();
  const int font = MakeFont(16, 1, 1);
  ASSERT_EQ(LookupFontRecord(font)->textureCache, 1);
  EXPECT_EQ(CountGraphs(), graphs + 2);  // the cache graph and the edge graph
  EXPECT_EQ(FreeFontHandle(font), 0);
  EXPECT_EQ(CountGraphs(), graphs);

  Direct3DState.textureFormats[2].format.alphaWidth = 8;  // no 4:4:4:4 format
  const int strip = MakeFont(16, 1, 1);
  EXPECT_EQ(LookupFontRecord(strip)->textureCache, 0);
  EXPECT_EQ(CountGraphs(), graphs);
}

}  // namespace
