// The text draw entries over a started display: their checks, the text
// written into the draw target, the front screen of software-image mode,
// the formatted-text entry, the default font across a mode change and made
// once for settings it keeps in another form, and the on-screen console
// drawn by the presents.
#include "tests/engine/graphics/display/display_fixture.h"

#include "engine/core/api.h"
#include "engine/core/library/log.h"
#include "engine/core/library/on_screen_log.h"
#include "engine/graphics/graphics_system.h"
#include "engine/graphics/text/default_font.h"
#include "engine/graphics/text/font_record.h"
#include "engine/graphics/text/font_texts.h"
#include "engine/graphics/text/text_draw.h"
#include "engine/graphics/text/text_render.h"
#include "platform/display/display_output.h"
#include "tests/support/environment/log_folder.h"

#include <cstring>
#include <string>

namespace {

const std::string kKanji = "\x8A\xBF\x8E\x9A";  // 漢字

class TextDraw : public DisplayTest {
protected:
  void TearDown() override {
    ShowOnScreenLogLines(nullptr, 0);
    DisplayTest::TearDown();
  }
  // The back image's pixel, as 0x00RRGGBB.
  static uint32_t BackRgb(int x, int y) {
    const MEMIMG& back = ScreenDevice.backImage;
    uint32_t v = 0;
    std::memcpy(&v, back.pixels + y * back.pitch + x * 4, 4);
    return v & 0xFFFFFF;
  }
  // The text as RenderTextCore draws it alone into a 32-bit image of the
  // screen's size: the pixels expected of an entry's draw.
  static MEMIMG Expected(int font, const std::string& text, int x, int y, uint32_t colour, uint32_t edge) {
    MEMIMG image{};
    InitSoftImage(&image, 640, 480, -1, 0, 1, 0, 0, 0);
    FillMemImgRect(&image, nullptr, 0);
    RenderTextCore(TextRenderMode::Draw, x, y, 0, 1, 1, text.c_str(), colour, &image, nullptr, 1, font, edge, -1, 0,
                   nullptr);
    return image;
  }
  // Pixels of the rectangle where the back image and the expected image
  // differ.
  static int BackMismatches(MEMIMG* expected, int width, int height) {
    int mismatches = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint32_t v = 0;
        std::memcpy(&v, expected->pixels + y * expected->pitch + x * 4, 4);
        mismatches += BackRgb(x, y) != (v & 0xFFFFFF);
      }
    ReleaseMemImg(expected);
    return mismatches;
  }
};

TEST_F(TextDraw, TheEntriesCheckTextFontAndDrawState) {
  LogFolder log;
  CreateLogFile();
  ASSERT_EQ(Start(DrawPath::SoftwareImage, true, 32), 0);
  const int font = QueryDefaultFontHandle();
  const uint32_t white = PackScreenColor(255, 255, 255);
  EXPECT_EQ(DrawTextWithFont(0, 0, nullptr, white, font, 0, 0), 0);
  EXPECT_EQ(DrawTextWithFont(0, 0, "", white, font, 0, 0), 0);
  EXPECT_EQ(log.Read().find(std::string(kMsgBadFontHandle, std::strlen(kMsgBadFontHandle) - 1)), std::string::npos);
  EXPECT_EQ(DrawTextWithFont(0, 0, "A", white, font ^ 0x10000, 0, 0), -1);
  EXPECT_EQ(DrawTextWithFontScaled(0, 0, 2, 2, "A", white, -1, 0, 0), -1);
  EXPECT_NE(log.Read().find(std::string(kMsgBadFontHandle, std::strlen(kMsgBadFontHandle) - 1) + "\r\n"),
            std::string::npos)
      << log.Read();
  ChangeDrawArea(10, 10, 10, 20);
  EXPECT_EQ(DrawTextWithFont(0, 0, "A", white, -1, 0, 0), 0);  // an empty draw area: nothing to check
  ChangeDrawArea(0, 0, 640, 480);
  GraphicsState.inactive = 1;
  EXPECT_EQ(DrawTextDefaultFont(0, 0, "A", white, 0), 0);
  GraphicsState.inactive = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(BackRgb(x, y), 0u);
}

TEST_F(TextDraw, SoftwareImagesTakeTheTextStraightIntoTheTarget) {
  ASSERT_EQ(Start(DrawPath::SoftwareImage, true, 32), 0);
  const int font = CreateFontToHandle(nullptr, 20, -1, 1, -1, 1, 0, -1, -1);
  const uint32_t white = PackScreenColor(255, 255, 255), red = PackScreenColor(255, 0, 0);
  ChangeDrawArea(0, 0, 600, 30);  // the text's last pixels lie below the area
  EXPECT_EQ(DrawTextWithFont(40, 16, (kKanji + "Ag").c_str(), white, font, red, 0), 0);
  ChangeDrawArea(0, 0, 640, 480);
  MEMIMG expected = Expected(font, kKanji + "Ag", 40, 16, white, red);
  const IntRect below{0, 30, 640, 480};
  FillMemImgRect(&expected, &below, 0);
  EXPECT_EQ(BackMismatches(&expected, 640, 480), 0);
}

TEST_F(TextDraw, OnTheSoftwareFrontScreenTheTextReachesTheWindow) {
  ASSERT_EQ(Start(DrawPath::SoftwareImage, true, 32), 0);
  ASSERT_EQ(SelectDrawScreen(kFrontScreen), 0);
  ResetPresentedFrames();
  const uint32_t white = PackScreenColor(255, 255, 255);
  EXPECT_EQ(DrawTextDefaultFont(100, 100, kKanji.c_str(), white, 0), 0);
  const PresentedFrame frame = LastPresentedFrame();
  ASSERT_EQ(frame.width, 640);
  int lit = 0;
  for (int y = 100; y < 120; ++y)
    for (int x = 100; x < 140; ++x) lit += frame.Rgb(x, y) == 0xFFFFFF;
  EXPECT_GT(lit, 30);
  // A text starting at the draw area's right edge is not drawn.
  ChangeDrawArea(0, 0, 200, 480);
  ResetPresentedFrames();
  EXPECT_EQ(DrawTextDefaultFont(200, 200, kKanji.c_str(), white, 0), 0);
  EXPECT_EQ(LastPresentedFrame().width, 0);
}

TEST_F(TextDraw, FormattedTextIsTheDefaultFontsTextCutTo1023Bytes) {
  ASSERT_EQ(Start(DrawPath::SoftwareImage, true, 32), 0);
  const uint32_t white = PackScreenColor(255, 255, 255);
  EXPECT_EQ(ApiDrawFormattedText(8, 8, white, "%d:%s", 42, kKanji.c_str()), 0);
  MEMIMG expected = Expected(QueryDefaultFontHandle(), "42:" + kKanji, 8, 8, white, 0);
  EXPECT_EQ(BackMismatches(&expected, 640, 480), 0);
  // 1,023 bytes at most, never half a character: 511 kanji after one 'x'.
  std::string many = "x";
  for (int i = 0; i < 600; ++i) many += kKanji.substr(0, 2);
  const int full = MeasureTextDefaultFont(many.c_str(), 1023, 0);
  EXPECT_EQ(full, MeasureTextDefaultFont(many.c_str(), 1 + 2 * 511, 0));
  ChangeDrawArea(0, 0, 640, 480);
  EXPECT_EQ(ApiDrawFormattedText(0, 40, white, "%s", many.c_str()), 0);
}

TEST_F(TextDraw, TheDefaultFontKeepsItsSizeAcrossAModeChange) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, false, 16), 0);
  EXPECT_EQ(ChangeDefaultFontSize(24), 0);
  EXPECT_EQ(ChangeDefaultFontThickness(9), 0);
  const int other = CreateFontToHandle(nullptr, 12, -1, 0, -1, -1, 0, -1, -1);
  ASSERT_EQ(SetScreenModeParams(800, 600, 32, -1), 0);
  int size = 0, thickness = 0;
  EXPECT_EQ(GetFontSettings(nullptr, &size, &thickness, QueryDefaultFontHandle()), 0);
  EXPECT_EQ(size, 24);
  EXPECT_EQ(thickness, 9);
  EXPECT_FALSE(IsFontHandleValid(other));  // every other font went with the old mode
  // The new drawing screen has the new screen's size.
  const FontRecord* font = LookupFontRecord(QueryDefaultFontHandle());
  EXPECT_EQ(CreateFontCacheSurfaces(QueryDefaultFontHandle()), 0);
  EXPECT_EQ(font->drawScreenNeeded, 0);
}

// Settings the default font keeps in another form than they were given (type
// bits beyond the edge and antialias bits, an edge size the type does not
// use, an unknown char set, antialiasing on an 8-bit screen) make the font
// once; the text draws after it use that font and make none again.
TEST_F(TextDraw, TheDefaultFontIsMadeOnceForSettingsItKeepsInAnotherForm) {
  struct Case {
    const char* name;
    int bits, type, charSet, edgeSize;
  };
  const Case cases[] = {
      {"type 4", 32, 4, 1, 1},
      {"type 7: edge and antialias", 32, 7, 1, 1},
      {"type 0x7D", 32, 0x7D, 1, 1},
      {"edge size 3 without the edge bit", 32, 0, 1, 3},
      {"a negative edge size with the edge bit", 32, 1, 1, -4},
      {"char set 9", 32, 0, 9, 1},
      {"antialiased on an 8-bit screen", 8, 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Start(c.bits == 8 ? DrawPath::DirectDraw : DrawPath::SoftwareImage, c.bits != 8, c.bits), 0);
    DefaultFontSettings.edgeSize = c.edgeSize;
    DefaultFontSettings.charSet = c.charSet;
    EXPECT_EQ(ChangeDefaultFontType(c.type), 0);
    const int made = QueryDefaultFontHandle();
    ASSERT_TRUE(IsFontHandleValid(made));
    const uint32_t white = PackScreenColor(255, 255, 255);
    for (int draw = 0; draw < 3; ++draw) {
      const int drawn = DrawTextDefaultFont(10, 10 + 20 * draw, kKanji.c_str(), white, 0);
      if (c.bits != 8) {
        EXPECT_EQ(drawn, 0);  // an 8-bit screen has no work image for text
      }
      EXPECT_GT(MeasureTextDefaultFont(kKanji.c_str(), -1, 0), 0);
    }
    EXPECT_EQ(QueryDefaultFontHandle(), made) << "the default font was made again";
    EXPECT_TRUE(IsFontHandleValid(made));
    ResetDefaultFontSettings();
    EndDirectDrawSystem();
    EndGraphicsSystem();
    ScreenDevice = ScreenDeviceRecord{};
    DisplayDevice = DisplayDeviceRecord{};
  }
}

// The console draws its lines over the back screen before each present, in
// white with a black edge; its font comes back after a mode change.
TEST_F(TextDraw, TheConsoleIsDrawnByThePresentWhenShown) {
  ASSERT_EQ(Start(DrawPath::SoftwareImage, true, 32), 0);
  const char* lines[] = {"Console", "", kKanji.c_str()};
  ShowOnScreenLogLines(lines, 3);
  ASSERT_EQ(IsOnScreenLogShown(), 1);
  SetBlendModeAndParam(2, 100);
  ChangeDrawArea(300, 300, 310, 310);
  ASSERT_EQ(PresentFrame(), 0);
  // The draw state is the game's again.
  EXPECT_EQ(GraphicsState.blendMode, 2);
  EXPECT_EQ(GraphicsState.drawArea.left, 300);
  SetBlendModeAndParam(0, 0);
  ChangeDrawArea(0, 0, 640, 480);

  const int consoleFont = CreateFontToHandle(nullptr, 16, 4, 1, -1, -1, 0, -1, -1);
  const uint32_t white = PackScreenColor(255, 255, 255), black = PackScreenColor(0, 0, 0);
  MEMIMG expected = Expected(consoleFont, "Console", 0, 0, white, black);
  RenderTextCore(TextRenderMode::Draw, 0, 32, 0, 1, 1, kKanji.c_str(), white, &expected, nullptr, 1, consoleFont, black,
                 -1, 0, nullptr);
  int lit = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 100; ++x) lit += BackRgb(x, y) == 0xFFFFFF;
  EXPECT_GT(lit, 40);
  EXPECT_EQ(BackMismatches(&expected, 640, 480), 0);
  FreeFontHandle(consoleFont);

  // A mode change frees every font; the console makes its own again.
  ASSERT_EQ(SetScreenModeParams(800, 600, 32, -1), 0);
  SelectDrawScreen(kBackScreen);
  FillMemImgRect(&ScreenDevice.backImage, nullptr, 0);
  ASSERT_EQ(PresentFrame(), 0);
  lit = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 100; ++x) lit += BackRgb(x, y) == 0xFFFFFF;
  EXPECT_GT(lit, 20);
}

}  // namespace
