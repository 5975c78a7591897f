// Text measured and drawn from the glyph cache, headless over the real
// faces: Japanese glyphs drawn, the Windows face names, added font files,
// the measured width against the drawn advance, clipping, the ring of
// cells.
#include "engine/graphics/text/text_render.h"
#include "engine/core/api.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/text/default_font.h"
#include "engine/graphics/text/font_record.h"
#include "engine/graphics/text/glyph_cache.h"
#include "platform/sjis.h"
#include "tests/engine/graphics/text/font_fixture.h"
#include "tests/support/game_files/temp_game_folder.h"
#include "tests/support/media/font_file_writer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using TextRender = FontTest;

// The rectangle around the pixels that are set, and whether every pixel in
// it is set.
struct SetPixels {
  // The box starts inside out, so the first set pixel replaces all four edges through min and max.
  // If nothing is set it stays that way, with count still 0.
  IntRect box{1 << 20, 1 << 20, -1, -1};
  int count = 0;
  // The box is half-open, so its area equals count only when it has no hole: a block 8 wide and 16
  // high needs 128 set pixels. The count test comes first because multiplying the sides of the
  // untouched box, each about a million, would overflow int.
  bool Solid() const { return count > 0 && count == (box.right - box.left) * (box.bottom - box.top); }
};
SetPixels FindSetPixels(const TextCanvas& canvas, int width, int height) {
  SetPixels set;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (canvas.Pixel(x, y) != 0) {
        ++set.count;
        // Right and bottom are kept one past the pixel: a lone pixel at (4, 2) gives the box 4, 2,
        // 5, 3 and an area of 1.
        set.box = IntRect{std::min(set.box.left, x), std::min(set.box.top, y), std::max(set.box.right, x + 1),
                          std::max(set.box.bottom, y + 1)};
      }
  return set;
}

TEST_F(TextRender, TheDefaultFaceDrawsJapaneseGlyphsNotTheMissingGlyph) {
  const int font = QueryDefaultFontHandle();
  // Each text gets a fresh canvas and the same pen position, so two results differ only by what
  // the glyphs put there.
  auto drawn = [&](const std::string& text) {
    TextCanvas canvas(40, 24);
    canvas.Draw(font, text, 2, 2);
    return canvas.Pixels();
  };
  const std::vector<uint32_t> missing = drawn(kMissingInFace);
  const std::vector<uint32_t> kan = drawn("\x8A\xBF"), ji = drawn("\x8E\x9A"), kana = drawn("\x82\xA0");  // 漢 字 あ
  for (const std::vector<uint32_t>* glyph : {&kan, &ji, &kana}) {
    // A blank glyph would also differ from the missing one, so a minimum of fully white pixels is
    // asked for as well.
    EXPECT_GT(std::count(glyph->begin(), glyph->end(), 0xFFFFFFu), 20);
    EXPECT_NE(*glyph, missing);
  }
  EXPECT_NE(kan, ji);
}

TEST_F(TextRender, TheMinchoNameDrawsWithIpaMincho) {
  auto drawn = [&](const char* face) {
    // The handle can be freed before the pixels are returned, because the canvas already holds the
    // finished drawing.
    const int font = MakeFont(24, 0, -1, face);
    TextCanvas canvas(64, 32);
    canvas.Draw(font, kKanjiPair, 0, 0);
    FreeFontHandle(font);
    return canvas.Pixels();
  };
  EXPECT_EQ(drawn(kMsMinchoName.c_str()), drawn("IPAMincho"));
  // Without this check the test would also pass if both names fell back to the default face, which
  // the next line shows to be IPAGothic.
  EXPECT_NE(drawn(kMsMinchoName.c_str()), drawn(nullptr));
  EXPECT_EQ(drawn(nullptr), drawn("IPAGothic"));
}

TEST_F(TextRender, AFontFileInTheGameFolderIsListedAndChosenUntilRemoved) {
  TempGameFolder folder;
  const std::string japanese = Utf8ToSjis("カルテスト明朝");
  const std::string fileName = Utf8ToSjis("フォント.ttf");
  folder.Write("フォント.ttf", TrueTypeFontFile({"KaruTestFace", "カルテスト明朝"}));
  // The list is read in two calls: one without a buffer for the number of names, then one that
  // fills slots of 64 bytes. Each name ends at its terminator inside its slot, so slot i starts at
  // i * 64.
  auto listed = [] {
    const int count = ApiListFontNames(nullptr, 0, 0);
    std::vector<char> buffer(static_cast<size_t>(count) * 64);
    ApiListFontNames(buffer.data(), count, 0);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.emplace_back(&buffer[static_cast<size_t>(i) * 64]);
    return names;
  };
  // 'A' of the file's face is a solid block.
  auto drawsBlock = [&] {
    // A new handle is made on each call, so the name is looked up among the faces present at that
    // moment and not through a font chosen before the file was added or removed.
    const int font = ApiCreateFontToHandle(japanese.c_str(), 16, 4, 0, -1, -1, 0, -1, -1);
    TextCanvas canvas(32, 24);
    canvas.Draw(font, "A", 4, 2);
    FreeFontHandle(font);
    return FindSetPixels(canvas, 32, 24).Solid();
  };
  const std::vector<std::string> before = listed();
  // The name must be unknown and the block absent at first, or the checks after adding would prove
  // nothing about the file.
  EXPECT_EQ(std::find(before.begin(), before.end(), japanese), before.end());
  EXPECT_FALSE(drawsBlock());

  // The return value is the number of fonts added. The rest depends on it, so a failure ends the
  // test here.
  ASSERT_EQ(AddFontResourceA(fileName.c_str()), 1);
  const std::vector<std::string> added = listed();
  // The file carries two names for its one face, yet the list grows by a single entry, under the
  // Japanese name.
  EXPECT_EQ(added.size(), before.size() + 1);
  EXPECT_NE(std::find(added.begin(), added.end(), japanese), added.end());
  EXPECT_TRUE(drawsBlock());

  ASSERT_TRUE(RemoveFontResourceA(fileName.c_str()));
  // Comparing the whole lists also checks that removal leaves the other names and their order as
  // they were.
  EXPECT_EQ(listed(), before);
  EXPECT_FALSE(drawsBlock());
}

// Drawing a text equals drawing its head and then its tail at the head's
// measured width: the measure is the pen's true advance.
TEST_F(TextRender, TheMeasuredWidthIsTheDrawnAdvance) {
  const int plain = QueryDefaultFontHandle();
  const int edged = MakeFont(24, 1, 2);
  const int smooth = MakeFont(24, 3, 2);
  const int spaced = MakeFont(16);
  // The spacing is set before anything is measured, because it is part of both the measured width
  // and the drawn advance.
  SetFontCharSpacing(3, spaced);
  struct Case {
    const char* name;
    std::string head, tail;
    int font;
    int vertical;
  };
  // clang-format off
  const Case cases[] = {
      {"Latin", "Ab", "cd", plain, 0},
      {"half-width katakana", "\xB1\xB2", "\xB3", plain, 0},
      {"double-byte", kKanjiPair, "\x82\xA0", plain, 0},
      {"full-width space", "\x8A\xBF" + kFullWidthSpace, "\x8E\x9A", plain, 0},
      {"control characters", "A\t", "\x01" "B", plain, 0},
      {"lone lead byte at the end", "A", "\x82", plain, 0},
      {"edged", "Ab" + kKanjiPair, "\x82\xA0" "c", edged, 0},
      {"antialiased edged", "A" + kKanjiPair, "g\x82\xA0", smooth, 0},
      {"spacing", "Ab" + kFullWidthSpace, kKanjiPair, spaced, 0},
      {"vertical", kKanjiPair, "\x82\xA0" "A", plain, 1},
      {"vertical edged", kKanjiPair, "\x82\xA0" "A", smooth, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string whole = c.head + c.tail;
    const int headWidth = MeasureTextWithFont(c.head.c_str(), -1, c.font, c.vertical);
    const int tailWidth = MeasureTextWithFont(c.tail.c_str(), -1, c.font, c.vertical);
    EXPECT_GT(headWidth, 0);
    EXPECT_EQ(MeasureTextWithFont(whole.c_str(), -1, c.font, c.vertical), headWidth + tailWidth);
    // The length counts bytes, not characters: a head of two kanji is 4. Cutting the whole text
    // there must give the head's own width.
    EXPECT_EQ(MeasureTextWithFont(whole.c_str(), static_cast<int>(c.head.size()), c.font, c.vertical), headWidth);
    TextCanvas together(200, 200), apart(200, 200);
    EXPECT_EQ(together.Draw(c.font, whole, 10, 10, c.vertical), headWidth + tailWidth);
    EXPECT_EQ(apart.Draw(c.font, c.head, 10, 10, c.vertical), headWidth);
    // The pen moves along y in vertical text and along x otherwise, so the head's width is added
    // to that coordinate alone and the other stays at 10.
    apart.Draw(c.font, c.tail, c.vertical ? 10 : 10 + headWidth, c.vertical ? 10 + headWidth : 10, c.vertical);
    // Two blank canvases would compare equal, so something must have been drawn.
    EXPECT_GT(together.CountSet(), 0);
    EXPECT_EQ(together.Pixels(), apart.Pixels());
  }
  // The spaces advance without drawing.
  TextCanvas canvas(64, 32);
  EXPECT_GT(canvas.Draw(plain, kFullWidthSpace + " ", 0, 0), 8);
  EXPECT_EQ(canvas.CountSet(), 0);
  // The default font is not freed with the three handles this test made.
  for (const int font : {edged, smooth, spaced}) FreeFontHandle(font);
}

TEST_F(TextRender, ExtentsOfEmptyHorizontalAndVerticalTexts) {
  const int font = QueryDefaultFontHandle();
  const int cellHeight = LookupFontRecord(font)->cellHeight;
  TextCanvas canvas(64, 64);
  TextExtent extent{-1, -1};
  EXPECT_EQ(RenderTextCore(TextRenderMode::Draw, 0, 0, 0, 1, 1, "", 0xFFFFFF, canvas.Image(), nullptr, 1, font, 0, -1,
                           0, &extent),
            0);
  EXPECT_EQ(canvas.CountSet(), 0);
  const std::string three = kKanjiPair + "\x82\xA0";
  // Measuring takes no image, so null is passed. The vertical flag is on: three full-width
  // characters advance 48 down the column, while the width is that of one cell's height. The
  // horizontal call after it swaps the two.
  EXPECT_EQ(RenderTextCore(TextRenderMode::Measure, 0, 0, 0, 1, 1, three.c_str(), 0, nullptr, nullptr, 1, font, 0, -1,
                           1, &extent),
            48);
  EXPECT_EQ(extent.width, cellHeight);
  EXPECT_EQ(extent.height, 48);
  RenderTextCore(TextRenderMode::Measure, 0, 0, 0, 1, 1, three.c_str(), 0, nullptr, nullptr, 1, font, 0, -1, 0,
                 &extent);
  EXPECT_EQ(extent.width, 48);
  EXPECT_EQ(extent.height, cellHeight);
  // Refused: a bad font, inactive graphics.
  EXPECT_EQ(MeasureTextWithFont("A", -1, font + 1, 0), -1);
  // The flag is global. It is set just for this one call, which uses the valid font so that only
  // the flag can cause the refusal, and is put back straight after.
  GraphicsState.inactive = 1;
  EXPECT_EQ(MeasureTextWithFont("A", -1, font, 0), -1);
  GraphicsState.inactive = 0;
}

// A clipped draw is the unclipped draw cut to the clip: glyphs partly
// outside are cut, glyphs wholly outside are skipped and still advance.
TEST_F(TextRender, ClippingCutsGlyphsAndKeepsThePen) {
  const int font = MakeFont(20, 1, 1);
  const std::string text = "A" + kKanjiPair + "g";
  const int width = MeasureTextWithFont("A", -1, font, 0);
  for (const int vertical : {0, 1}) {
    // One unclipped drawing per direction serves as the reference for all five clips.
    TextCanvas whole(120, 120);
    whole.Draw(font, text, 8, 8, vertical);
    const IntRect clips[] = {
        {0, 0, 8 + width / 2, 120},    // the first glyph cut
        {8 + width + 3, 0, 120, 120},  // the first glyph wholly outside
        {0, 14, 120, 30},
        {40, 40, 50, 50},
        {0, 0, 0, 0},
    };
    for (const IntRect& clip : clips) {
      SCOPED_TRACE(testing::Message() << "vertical " << vertical << " clip " << clip.left << "," << clip.top << ","
                                      << clip.right << "," << clip.bottom);
      TextCanvas cut(120, 120);
      cut.Draw(font, text, 8, 8, vertical, &clip);
      for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) {
          // The clip is half-open like the other rectangles: {40, 40, 50, 50} keeps 100 pixels and
          // {0, 0, 0, 0} none, so that last canvas must stay black throughout.
          const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
          // A fatal check stops at the first wrong pixel instead of reporting up to 14400 of them.
          ASSERT_EQ(cut.Pixel(x, y), inside ? whole.Pixel(x, y) : 0u) << x << "," << y;
        }
    }
  }
  // Far outside the image and past the int range, nothing is written.
  TextCanvas canvas(16, 16);
  // x lies 647 below the largest int and y 648 above the smallest. The positive result shows that
  // the advance is still counted although no glyph can be seen.
  EXPECT_GT(canvas.Draw(font, text, 2147483000, -2147483000), 0);
  EXPECT_EQ(canvas.CountSet(), 0);
  FreeFontHandle(font);
}

TEST_F(TextRender, TheBrightColourTintsTextAndEdge) {
  const int font = MakeFont(20, 1, 1);
  // The bright colour scales each channel: white becomes 128, 255, 64, which is 0x80FF40, and the
  // red edge keeps only its halved red, 0x800000.
  SetBrightColor(128, 255, 64);
  TextCanvas canvas(40, 40);
  canvas.Draw(font, "I", 4, 4);
  const std::vector<uint32_t> pixels = canvas.Pixels();
  EXPECT_NE(std::find(pixels.begin(), pixels.end(), 0x80FF40u), pixels.end());  // white text
  EXPECT_NE(std::find(pixels.begin(), pixels.end(), 0x800000u), pixels.end());  // red edge
  // No other colour may appear, so an untinted pixel or a shade between text and edge fails here.
  for (const uint32_t p : pixels) EXPECT_TRUE(p == 0 || p == 0x80FF40u || p == 0x800000u) << std::hex << p;
  // White is the neutral bright colour. The setting outlives the canvas, so it is put back.
  SetBrightColor(255, 255, 255);
  FreeFontHandle(font);
}

TEST_F(TextRender, CellsAreReusedInRingOrder) {
  const int font = MakeFont(160);
  FontRecord& record = *LookupFontRecord(font);
  // The entry numbers below are worked out for a ring of exactly 20 cells, so another count ends
  // the test.
  ASSERT_EQ(record.cellCount, 20);
  std::vector<uint16_t> codes;
  ReadTextCodes(DistinctKanji(25).c_str(), -1, 1, &codes);
  // codeEntry maps a character code to its cell, or to -1 while the code is not cached.
  auto entryOf = [&](int i) { return static_cast<int>(record.codeEntry[codes[static_cast<size_t>(i)]]); };
  const std::string kanji = DistinctKanji(25);
  // Each kanji takes two bytes, so 40 bytes are the first 20 characters. They fill the ring
  // exactly and its position wraps from 19 back to 0.
  CacheTextGlyphs(font, kanji.substr(0, 40).c_str(), -1, nullptr, nullptr);
  EXPECT_EQ(record.ringPosition, 0);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(entryOf(i), i);
  // Five more take the five oldest entries.
  CacheTextGlyphs(font, kanji.substr(40).c_str(), -1, nullptr, nullptr);
  // Codes are numbered by their place in the 25 kanji. Codes 20 to 24 take entries 0 to 4 and push
  // out codes 0 to 4, while codes 5 to 19 stay where they were.
  struct Step {
    int code, entry;
  };
  for (const Step s : {Step{0, -1}, Step{4, -1}, Step{5, 5}, Step{19, 19}, Step{20, 0}, Step{24, 4}})
    EXPECT_EQ(entryOf(s.code), s.entry) << "code " << s.code;
  // The entry must name its new code too, since the two mappings have to agree after a
  // replacement.
  EXPECT_EQ(record.entries[0].code, codes[20]);
  // A replaced code is rendered again when it is drawn, into the next entry.
  EXPECT_EQ(MeasureTextWithFont(kanji.substr(0, 2).c_str(), -1, font, 0), record.entries[5].advance);
  EXPECT_EQ(entryOf(0), 5);
  // Code 0 came back into entry 5, where the ring stood, so code 5 is the one that loses its cell.
  EXPECT_EQ(entryOf(5), -1);
  EXPECT_EQ(record.ringPosition, 6);
  FreeFontHandle(font);
}

TEST_F(TextRender, OneCallCachesAtMost256MissingCharactersEachOnce) {
  const int font = QueryDefaultFontHandle();
  FontRecord& record = *LookupFontRecord(font);
  // With room for more than 300 glyphs nothing is replaced, so a stop at 256 comes from the limit
  // per call and not from the ring.
  ASSERT_GT(record.cellCount, 300);
  const std::string kanji = DistinctKanji(300);
  int count = 0;
  std::vector<uint16_t> codes;
  // The text is given twice. All 600 codes are returned, but repeats take no second cell, and
  // reaching the limit still returns 0.
  EXPECT_EQ(CacheTextGlyphs(font, (kanji + kanji).c_str(), -1, &codes, &count), 0);
  EXPECT_EQ(count, 600);
  EXPECT_EQ(record.ringPosition, 256);
  EXPECT_EQ(record.codeEntry[codes[255]], 255);
  EXPECT_EQ(record.codeEntry[codes[256]], -1);
  // Measuring takes the rest one by one.
  EXPECT_GT(MeasureTextWithFont(kanji.c_str(), -1, font, 0), 0);
  // Only the 44 characters left over (300 - 256) took new cells; those already cached were not
  // rendered again.
  EXPECT_EQ(record.ringPosition, 300);
}

TEST_F(TextRender, TextBytesBecomeCharacterCodes) {
  struct Case {
    const char* name;
    std::string text;
    // The length is in bytes and -1 means up to the terminator. A length of 3 cuts the second
    // kanji, whose lead byte 0x8E then becomes a code by itself.
    int length, charSet;
    // The first byte goes into the low half of a code: the bytes 8A BF are read as 0xBF8A.
    std::vector<uint16_t> codes;
  };
  // clang-format off
  const Case cases[] = {
      {"Latin and katakana", "A\xB1", -1, 1, {0x41, 0xB1}},
      {"double-byte, little-endian", kKanjiPair, -1, 1, {0xBF8A, 0x9A8E}},
      {"a lone lead byte at the end", "A\x8A", -1, 1, {0x41, 0x8A}},
      {"a length inside a character", kKanjiPair, 3, 1, {0xBF8A, 0x8E}},
      {"a length past the text", "AB", 10, 1, {0x41, 0x42}},
      {"Korean set: any high byte leads", "\xB1\xA1" "A", -1, 2, {0xA1B1, 0x41}},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::vector<uint16_t> codes;
    ReadTextCodes(c.text.c_str(), c.length, c.charSet, &codes);
    EXPECT_EQ(codes, c.codes) << c.name;
  }
  // GDI wants the lead byte on top, so the halves of a double-byte code are swapped, while a
  // single-byte code passes unchanged.
  EXPECT_EQ(GdiCharacterOf(0xBF8A), 0x8ABFu);
  EXPECT_EQ(GdiCharacterOf(0x41), 0x41u);
}

}  // namespace
