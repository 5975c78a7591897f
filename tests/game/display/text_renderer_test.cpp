// The text renderer: every control code from the text the author types,
// through the internal bytes, to the glyph and icon draws it makes (colour,
// size, boldness, places, icons, variable values, line breaks and spacing,
// alignment, ruby), with texts cut short and broken codes; typing with its
// waits and speed; the line measurements; fonts through the library.
#include "engine/core/api.h"
#include "game/data/records/game_info.h"
#include "game/data/state/game_values.h"
#include "game/data/variables/variable_store.h"
#include "game/display/message_codes.h"
#include "game/display/text_resources.h"
#include "tests/game/display/text_fixture.h"

#include <string>

using namespace std::string_literals;

namespace {

class TextRenderer : public TextTest {
protected:
  void SetUp() override {
    TextTest::SetUp();
    WriteIcon("icon003.png", 24, 16, 0x00FF00);
    folder_.Write("Data\\BasicData\\EncodedIconList.xxxxx", "icon003.png\r\n");
    LoadIconList(*TheTextResources);
    WriteIntVariable(*TheVariableStore, 2000005, 17);
  }
  std::string Expand(const std::string& source) {
    return ExpandMessageCodes(*TheVariableStore, source, MessageCodeContext{});
  }
};

// "エラー：" + name + "の「]」が見つかりません"
std::string MissingBracket(const std::string& name) {
  return "\x83G\x83\x89\x81[\x81"
         "F" +
         name +
         "\x82\xCC\x81u]\x81v\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC"
         "\x82\xB9\x82\xF1";
}

// "エラー：\fontの[ ]内の値が0～3の範囲を超えています"
const std::string kFontRangeBanner =
    "\x83G\x83\x89\x81[\x81"
    "F\\font\x82\xCC[ ]\x93\xE0\x82\xCC\x92l\x82\xAA"
    "0\x81`3\x82\xCC\x94\xCD\x88"
    "\xCD\x82\xF0\x92\xB4\x82\xA6\x82\xC4\x82\xA2\x82\xDC\x82\xB7";

}  // namespace

// Origin (10, 20), font size 20: 'A' and 'a' advance by the size, other
// characters by 0.6 of it; line spacing 4; icon 3 is 24 x 16.
TEST_F(TextRenderer, EveryCodeFromSourceToDraws) {
  struct Case {
    std::string source, internal, draws, banner{};
  };
  // clang-format off
  const Case cases[] = {
      {"A", "A", "A(10,20 c0 s20)"},
      {"\\c[1]A\\c[0]A", "\x01\x02\x0F" "A\x01\x02\x0E" "A", "A(10,20 c1 s20)A(30,20 c0 s20)"},
      {"\\c[99]A", "\x01\x02\x71" "A", "A(10,20 c13 s20)"},  // held to the last row
      // a taller character raises the line for what follows; each is
      // bottom-aligned with the tallest before it
      {"A\\f[30]A\\f[10]A", "A\x01\x03\x2C" "A\x01\x03\x18" "A", "A(10,20 c0 s20)A(30,20 c0 s30)A(60,40 c0 s10)"},
      {"\\f[3]A", "\x01\x03\x11" "A", "A(10,20 c0 s7)"},  // sizes held to 7-129
      {"\\m[40]A", "\x01\x04\x36" "A", "A(10,40 c0 s20)"},
      {"\\EA\\NA", "\x01\x05" "A\x01\x06" "A", "A(10,20 c0 s20 B)A(32,20 c0 s20)"},  // bold glyphs are wider,
      {"\\-[5]AA", "\x01\x07\x05" "AA", "A(10,20 c0 s20)A(25,20 c0 s20)"},
      {"\\v[5]A", "17A", "1(10,20 c0 s20)7(22,20 c0 s20)A(34,20 c0 s20)"},
      // icons: bottom on the line's bottom, the line as tall as the icon
      {"\\i[3]A", "\x01\x16\x0E\x11" "A", "[i3 10,20-34,36]A(34,20 c0 s20)"},
      {"\\i[4]A", "\x01\x16\x0E\x12" "A", "A(10,20 c0 s20)"},  // no such icon: no room taken
      {"A\\i[3]", "A\x01\x16\x0E\x11", "A(10,20 c0 s20)[i3 30,24-54,40]"},
      // line feeds: the line's height and the spacing setting, or the
      // spacing code; an empty first line adds no height
      {"A\nA", "A\nA", "A(10,20 c0 s20)A(10,44 c0 s20)"},
      {"\\space[10]A\nA", "\x01\x12\x8B\x18" "A\nA", "A(10,20 c0 s20)A(10,50 c0 s20)"},
      {"\nA", "\nA", "A(10,20 c0 s20)"},
      {"A\r\nA", "A\nA", "A(10,20 c0 s20)A(10,44 c0 s20)"},
      // alignment against the widest line of the measuring pass
      {"<C>A\nAAa", "\x01\x14" "A\nAAa", "A(30,20 c0 s20)A(10,44 c0 s20)A(30,44 c0 s20)a(50,44 c0 s20)"},
      {"<R>A\nAA<L>", "\x01\x15" "A\nAA\x01\x13", "A(30,20 c0 s20)A(10,44 c0 s20)A(30,44 c0 s20)"},
      // ruby: centred in equal slots of its base, or centred whole when wider
      {"\\r[AA,aa]A", "\x01\x09" "AA,aa]A",
       "A(10,20 c0 s20)A(30,20 c0 s20)a(15,10 c13 s10)a(35,10 c13 s10)A(50,20 c0 s20)"},
      {"\\r[A,aaaaaa]", "\x01\x09" "A,aaaaaa]", "A(10,20 c0 s20)aaaaaa(-10,10 c13 s10)"},
      {"\\c[2]\\r[A,a]A", "\x01\x02\x10\x01\x09" "A,a]A", "A(10,20 c2 s20)a(15,10 c13 s10)A(30,20 c2 s20)"},
      // literal backslash; faces (above 3 the last, with the range banner);
      // auto-close and instant display draw nothing
      {"\\\\c[1]", "\x01\x01" "c[1]", "\\(10,20 c0 s20)c(22,20 c0 s20)[(34,20 c0 s20)1(46,20 c0 s20)](58,20 c0 s20)"},
      {"\\font[9]A\\font[0]A", "\x01\x11\x09" "A\x01\x11\x00" "A"s, "A(10,20 c0 s20 f3)A(20,20 c0 s20)",
       kFontRangeBanner},
      {"A\\^\\>\\<A", "A\x01\x10\x01\x0A\x01\x0B" "A", "A(10,20 c0 s20)A(30,20 c0 s20)"},
      // broken codes: the banner, then the backslash and the letter become
      // the code, its number read after the bracket, which stays as text
      {"\\c[1A", "\x01\x02\x0F[1A", "[(10,20 c1 s20)1(22,20 c1 s20)A(34,20 c1 s20)", MissingBracket("\\c")},
      {"\\i[3A", "\x01\x16\x0E\x11[3A", "[i3 10,20-34,36][(34,20 c0 s20)3(46,20 c0 s20)A(58,20 c0 s20)",
       MissingBracket("\\i")},
      {"\\f[30A", "\x01\x03\x2C[30A", "[(10,20 c0 s30)3(28,20 c0 s30)0(46,20 c0 s30)A(64,20 c0 s30)",
       MissingBracket("\\f")},
      {"\\m[40A", "\x01\x04\x36[40A", "[(10,40 c0 s20)4(22,40 c0 s20)0(34,40 c0 s20)A(46,40 c0 s20)",
       MissingBracket("\\m")},
      {"\\space[10A\nA", "\x01\x12\x8B\x18pace[10A\nA",
       "p(10,20 c0 s20)a(22,20 c0 s20)c(42,20 c0 s20)e(54,20 c0 s20)[(66,20 c0 s20)1(78,20 c0 s20)0(90,20 c0 s20)"
       "A(102,20 c0 s20)A(10,50 c0 s20)",
       MissingBracket("\\space")},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const size_t bannersBefore = BannerLines().size();
    const std::string internal = Expand(c.source);
    EXPECT_EQ(internal, c.internal);
    Shown(internal);
    EXPECT_EQ(DrawsText(), c.draws);
    const std::vector<std::string> lines = BannerLines();
    const std::vector<std::string> shown(lines.begin() + static_cast<std::ptrdiff_t>(bannersBefore), lines.end());
    EXPECT_EQ(shown, c.banner.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.banner});
  }
}

// A code, its parameters or a ruby group that the text's end cuts short
// ends the walk there: nothing past the text is read or drawn.
TEST_F(TextRenderer, TextsCutShortEndTheWalk) {
  const struct {
    std::string internal, draws;
  } cases[] = {
      {"A\x01", "A(10,20 c0 s20)"},
      {"A\x01\x02", "A(10,20 c0 s20)"},      // colour without its byte
      {"A\x01\x16\x0E", "A(10,20 c0 s20)"},  // icon with one of two bytes
      {"A\x01\x0C", "A(10,20 c0 s20)"},      // speed without its bytes
      {"A\x01\x09"
       "AA",
       "A(10,20 c0 s20)A(30,20 c0 s20)A(50,20 c0 s20)"},  // ruby base without comma
      {"\x01\x09"
       "A,aa",
       "A(10,20 c0 s20)"},                             // ruby text without "]"
      {"A\x8A", "A(10,20 c0 s20)\x8A(30,20 c0 s20)"},  // a lead byte last
      {"\x01\x08"
       "A",
       "\x08(10,20 c0 s20)A(22,20 c0 s20)"},  // no such code: its byte is a character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.internal);
    const TextRenderState state = Shown(c.internal);
    EXPECT_EQ(DrawsText(), c.draws);
    EXPECT_LE(state.readIndex, static_cast<int32_t>(c.internal.size()));
  }
}

// With no colour rows the colour index is -1: the text is white. A shadow
// is drawn first, one pixel down and right, in black.
TEST_F(TextRenderer, NoColourRowsDrawWhiteAndShadowsGoFirst) {
  SetColourRows(0);
  TextRenderState state = Shown(
      "\x01\x02\x0F"
      "A");
  EXPECT_EQ(state.colour, -1);
  EXPECT_EQ(DrawsText(), "A(10,20 c0 s20)");
  TheMainInterpreter->codedTextSetting = 1;
  Shown("A");
  ASSERT_EQ(recorder_.glyphs.size(), 2u);
  EXPECT_TRUE(recorder_.glyphs[0].shadow);
  EXPECT_EQ(recorder_.glyphs[0].colour, ApiPackScreenColor(0, 0, 0));
  EXPECT_EQ(recorder_.glyphs[0].x, 11);
  EXPECT_EQ(recorder_.glyphs[0].y, 21);
  EXPECT_FALSE(recorder_.glyphs[1].shadow);
}

// The measuring pass records each line's width, top and height; a choice
// list gives empty rows no height and spaces its rows by its own setting.
TEST_F(TextRenderer, LinesAreMeasured) {
  TextRenderState state;
  InitTextRenderState(state, 0, 0);
  state.sourceText =
      "AA\n\x01\x03\x2C"
      "A\n\nA";
  int32_t width = 0, height = 0;
  MeasureCodedText(state, &width, &height);
  EXPECT_EQ(state.lineWidths, (std::vector<int32_t>{40, 30, 0, 30}));
  EXPECT_EQ(state.lineTops, (std::vector<int32_t>{0, 24, 0, 92}));
  EXPECT_EQ(state.lineHeights, (std::vector<int32_t>{20, 30, 30, 30}));
  EXPECT_EQ(width, 40);
  EXPECT_EQ(height, 122);

  TextRenderState list;
  InitTextRenderState(list, 0, 0);
  list.listMode = true;
  list.listRows = 3;
  list.sourceText = "A\n\nA";
  MeasureCodedText(list, &width, &height);
  EXPECT_EQ(list.lineHeights, (std::vector<int32_t>{20, 0, 20}));
  EXPECT_EQ(list.lineTops, (std::vector<int32_t>{0, 0, 26}));
}

namespace {
// Each channel of the pixel at or up to 8 below the colour's: the colour as
// a blend rounds it.
bool AtMostAStepBelow(uint32_t rgb, uint32_t colour) {
  for (const int shift : {16, 8, 0}) {
    const int got = static_cast<int>(rgb >> shift & 0xFF), want = static_cast<int>(colour >> shift & 0xFF);
    if (got > want || got + 8 < want) return false;
  }
  return true;
}
}  // namespace

// The draws reach the screen: each glyph in its colour inside its cell, the
// icon filling its rectangle, nothing anywhere else. Plain fonts write the
// colour; antialiased ones (the default) the colour at alpha up to 240 (255
// where an edged font's glyph is full), over the black screen that colour
// times alpha / 255.
TEST_F(TextRenderer, GlyphsAndIconsArePixelsOnTheScreen) {
  for (const bool plain : {true, false}) {
    SCOPED_TRACE(plain ? "plain fonts" : "antialiased fonts");
    TheGameInfo->settings[14] = plain ? 1 : 0;
    InitFontFaces(*TheTextResources);
    recorder_.Clear();
    const int screen = ApiCreateBlankGraph(200, 80, 1);
    ASSERT_GT(screen, 0);
    ASSERT_EQ(ApiSelectDrawScreen(screen), 0);
    recorder_.passOn = true;
    Shown(
        "\x01\x02\x0F"
        "A\x01\x16\x0E\x11\n\x01\x02\x10\x01\x05"
        "A");
    ASSERT_EQ(DrawsText(), "A(10,20 c1 s20)[i3 30,24-54,40]A(10,44 c2 s20 B)");

    struct Box {
      int left, top, right, bottom;
      uint32_t rgb;
      bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    };
    const Box boxes[] = {{10, 20, 30, 40, 0xFF0000}, {30, 24, 54, 40, 0x00FF00}, {10, 44, 32, 64, 0x00FF00}};
    const uint32_t cores[] = {plain ? 0xFF0000u : 0xF00000u, 0x00FF00, 0x00FF00};  // the bold glyph's font is edged
    int lit[3] = {}, core[3] = {};
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 200; ++x) {
        const uint32_t rgb = GraphRgb(screen, x, y);
        if (rgb == 0) continue;
        int in = -1;
        for (int b = 0; b < 3; ++b) {
          if (boxes[b].Holds(x, y) && (rgb & ~boxes[b].rgb) == 0) in = b;
        }
        ASSERT_NE(in, -1) << "a pixel outside every draw at " << x << "," << y;
        if (plain || in == 1) {
          EXPECT_EQ(rgb, boxes[in].rgb) << x << "," << y;
        } else {
          EXPECT_LE(rgb, cores[in]) << x << "," << y;
        }
        ++lit[in];
        core[in] += AtMostAStepBelow(rgb, cores[in]);
      }
    }
    EXPECT_GT(core[0], 100);
    EXPECT_EQ(lit[1], 24 * 16) << "the icon fills its rectangle";
    EXPECT_EQ(core[1], 24 * 16);
    EXPECT_GT(core[2], 100);
    ApiSelectDrawScreen(-2);
    ApiFreeGraph(screen, 0);
  }
}

// With 16-pixel chips the display scale is 2: fonts are asked at twice the
// size, pens and icons advance twice as far, and an icon's rectangle
// reaches its height below the line's bottom.
TEST_F(TextRenderer, SixteenPixelChipsDoubleTheScreenPixels) {
  ChipSize = 16;
  DisplayScale = 2;
  Shown("A\x01\x16\x0E\x11\nA", 0, 0);
  EXPECT_EQ(DrawsText(), "A(0,0 c0 s40)[i3 40,4-88,36]A(0,44 c0 s40)");
}

TEST_F(TextRenderer, FontSizesAreHeldAndMovedOnTheOlderFamily) {
  const struct {
    int size, chip;
    bool older;
    int mapped;
  } cases[] = {{10, 32, false, 10},   {10, 32, true, 9}, {11, 32, true, 9},   {26, 32, true, 25}, {3, 32, false, 7},
               {200, 32, false, 129}, {1, 16, false, 2}, {90, 16, false, 80}, {5, 16, true, 6},   {10, 16, true, 10}};
  for (const auto& c : cases) {
    EXPECT_EQ(MapFontSizeOn(c.size, c.chip, c.older), c.mapped) << c.size << " at " << c.chip;
  }
}

// An empty text draws nothing and changes nothing; a new text starts the
// typing and the measurements over.
TEST_F(TextRenderer, ANewTextStartsOver) {
  TextRenderState state;
  InitTextRenderState(state, 5, 5);
  const TextRenderState fresh = state;
  DrawCodedText(state, true, 1.0, 1.0);
  EXPECT_EQ(state, fresh);
  EXPECT_TRUE(recorder_.order.empty());

  state.sourceText = "AA\nA";
  DrawCodedText(state, false, 1.0, 1.0);
  state.shown = 3;
  state.sourceText = "A";
  DrawCodedText(state, false, 1.0, 1.0);
  EXPECT_EQ(state.text, "A");
  EXPECT_EQ(state.shown, 0);
  EXPECT_EQ(state.lineWidths, std::vector<int32_t>{20});
  EXPECT_EQ(state.linePenWidths, (std::vector<int32_t>{20, 20})) << "kept until measured again";
}
