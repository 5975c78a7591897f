// Text in every drawing path, one table: straight into the target, through
// the font's drawing screen (antialiased fonts, blends, scales) and into the
// locked target surface in DirectDraw mode. The frame the headless backend
// keeps equals the renderer called directly on a memory image with the same
// starting pixels; in DirectDraw mode nothing outside the draw area changes;
// the bright colour and the draw area are put back.
#include "tests/engine/graphics/draw/draw_fixture.h"

#include "engine/core/api.h"
#include "engine/core/library/on_screen_log.h"
#include "engine/core/library/system_record.h"
#include "engine/core/routines/number_routines.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphics_system.h"
#include "engine/graphics/surfaces/surface2d.h"
#include "engine/graphics/text/default_font.h"
#include "engine/graphics/text/font_record.h"
#include "engine/graphics/text/text_render.h"
#include "engine/softrender/softrender.h"
#include "platform/display/display_output.h"

#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kKanji = "\x8A\xBF\x8E\x9A";  // 漢字
const std::string kLong = kKanji + "Ag\x82\xA0\xB1 text" + kKanji;

enum FontKind { kPlain, kEdged, kSmooth, kSmoothEdged, kFontKinds };

struct TextCase {
  const char* name;
  FontKind font;
  int mode, param;
  uint32_t bright;        // 0x00RRGGBB
  uint32_t colour, edge;  // 0x00RRGGBB
  double scaleX, scaleY;  // 0: unscaled
  int vertical;
  int x, y;
  std::string text;
};

// Ordered so that a short text follows a longer one in the same font's
// drawing screen: what the longer one left there must not show.
const TextCase kCases[] = {
    {"plain, copy", kPlain, 0, 255, 0xFFFFFF, 0xF0E0D0, 0, 0, 0, 0, 101, 57, kLong},
    {"plain across the area's corner", kPlain, 0, 255, 0xFFFFFF, 0x30C060, 0, 0, 0, 0, 20, 21, kLong},
    {"edged, vertical", kEdged, 0, 255, 0xFFFFFF, 0xFFFFFF, 0xC00000, 0, 0, 1, 300, 100, kKanji + "Ab"},
    {"edged, bright", kEdged, 0, 255, 0x80C040, 0xFFFFFF, 0x2040FF, 0, 0, 0, 200, 300, kLong},
    {"plain, blend 128", kPlain, 1, 128, 0xFFFFFF, 0xFFFF00, 0, 0, 0, 0, 150, 200, kLong},
    {"black text, blend 128: the key moves", kPlain, 1, 128, 0xFFFFFF, 0x000000, 0, 0, 0, 0, 150, 240, kLong},
    {"edged, add 200, bright", kEdged, 2, 200, 0xC0C0C0, 0x40A0FF, 0x800000, 0, 0, 0, 60, 400, kKanji},
    {"antialiased, coloured", kSmooth, 0, 255, 0xFFFFFF, 0xFF6060, 0, 0, 0, 0, 60, 300, kLong},
    {"antialiased, coloured, blend 160, bright", kSmooth, 1, 160, 0xC0E0FF, 0xFFFF40, 0, 0, 0, 0, 60, 340, kLong},
    {"antialiased edged", kSmoothEdged, 0, 255, 0xFFFFFF, 0xFFFFFF, 0x000080, 0, 0, 0, 320, 160, kLong},
    {"antialiased edged, subtract 100, vertical", kSmoothEdged, 3, 100, 0xFFFFFF, 0x808080, 0x202020, 0, 0, 1, 590, 40,
     kKanji},
    {"antialiased edged, scaled 2 x 1.5", kSmoothEdged, 0, 255, 0xFFFFFF, 0xFFFFFF, 0x000080, 2, 1.5, 0, 80, 100, "Ag"},
    {"plain, scaled 0.75 x 2, blend 90", kPlain, 1, 90, 0x4080FF, 0xFFFFFF, 0, 0.75, 2, 0, 400, 380, "A" + kKanji},
    {"plain, scaled 3 across the area's edge", kPlain, 0, 255, 0xFFFFFF, 0xE0E0E0, 0, 3, 3, 0, 560, 420, kKanji},
};

class TextPaths : public DrawTest, public ::testing::WithParamInterface<DrawMode> {
protected:
  static uint32_t Pack(uint32_t rgb) { return PackScreenColor(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF); }

  // The case as the renderer draws it on expected_: straight in, or through
  // a fresh image of the screen's size holding the text over a key colour no
  // text pixel has, drawn (stretched) with transparency in bright white.
  void Reference(const TextCase& c, int font, bool antialiased) {
    const uint32_t colour = Pack(c.colour), edge = Pack(c.edge);
    const IntRect area = GraphicsState.drawArea;
    TextExtent size{};
    RenderTextCore(TextRenderMode::Measure, 0, 0, 0, 1, 1, c.text.c_str(), 0, nullptr, nullptr, 0, font, 0, -1,
                   c.vertical, &size);
    const bool straight = c.scaleX == 0 && !antialiased && (c.mode == 0 || (c.mode == 1 && c.param == 255));
    if (straight) {
      IntRect clip = area;
      if (GetParam().path != DrawPath::SoftwareImage) {
        clip = IntRect{c.x, c.y, c.x + size.width, c.y + size.height};
        ClipRectToArea(&clip, area);
      }
      RenderTextCore(TextRenderMode::Draw, c.x, c.y, 0, 1, 1, c.text.c_str(), colour, &expected_, &clip, 1, font, edge,
                     -1, c.vertical, nullptr);
      return;
    }
    MEMIMG image{};
    const uint32_t key = antialiased ? 0 : Pack(0x0C0804);
    ASSERT_EQ(InitSoftImage(&image, expected_.width, expected_.height, -1, key, expected_.pixelType, 0,
                            antialiased ? 1 : 0, 0),
              0);
    FillMemImgRect(&image, nullptr, key);
    const IntRect clip{0, 0, size.width, size.height};
    RenderTextCore(TextRenderMode::Draw, 0, 0, 0, 1, 1, c.text.c_str(), colour, &image, &clip, 1, font, edge, -1,
                   c.vertical, nullptr);
    const uint32_t bright = GraphicsState.brightColor;
    GraphicsState.brightColor = 0xFFFFFF;
    IntRect narrowed{c.x, c.y, c.x + size.width, c.y + size.height};
    if (c.scaleX != 0) {
      narrowed.right = c.x + DoubleToInt(size.width * c.scaleX) + 3;
      narrowed.bottom = c.y + DoubleToInt(size.height * c.scaleY) + 3;
    }
    ClipRectToArea(&narrowed, area);
    GraphicsState.drawArea = narrowed;
    if (c.scaleX == 0) {
      BlitSoftImage(&expected_, &image, c.x, c.y, 1, nullptr);
    } else {
      const int32_t corners[4] = {c.x, c.y, c.x + DoubleToInt(c.scaleX * image.width) + 3,
                                  c.y + DoubleToInt(c.scaleY * image.height) + 3};
      BlitSoftImageScaled(&expected_, &image, corners, 1, nullptr);
    }
    GraphicsState.drawArea = area;
    GraphicsState.brightColor = bright;
    ReleaseMemImg(&image);
  }

  // Draws the case with the font on a fresh background and compares the
  // frame with the reference; the draw state is put back.
  void DrawAndCompare(const TextCase& c, int font) {
    SCOPED_TRACE(c.name);
    ResetBackground();
    SetBlendModeAndParam(c.mode, c.param);
    SetBrightColor(c.bright >> 16, c.bright >> 8 & 0xFF, c.bright & 0xFF);
    const IntRect area = GraphicsState.drawArea;
    const uint32_t colour = Pack(c.colour), edge = Pack(c.edge);
    const int result = c.scaleX == 0 ? ApiDrawTextWithFont(c.x, c.y, c.text.c_str(), colour, font, edge, c.vertical)
                                     : ApiDrawTextWithFontScaled(c.x, c.y, c.scaleX, c.scaleY, c.text.c_str(), colour,
                                                                 font, edge, c.vertical);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(GraphicsState.brightColor, c.bright);
    EXPECT_EQ(std::memcmp(&GraphicsState.drawArea, &area, sizeof(area)), 0);
    Reference(c, font, c.font == kSmooth || c.font == kSmoothEdged);
    EXPECT_GT(ExpectedChanges(), 0);
    if (GetParam().path == DrawPath::DirectDraw) {
      EXPECT_EQ(ChangesOutsideDrawArea(), 0);
    }
    EXPECT_EQ(PresentedDifferences(), 0);
  }

  static int MakeFontOfKind(FontKind kind, int size) {
    constexpr int kTypes[kFontKinds] = {0, 1, 2, 3}, kEdges[kFontKinds] = {-1, 2, -1, 2};
    return ApiCreateFontToHandle(nullptr, size, -1, kTypes[kind], -1, kEdges[kind], 0, -1, -1);
  }
};

TEST_P(TextPaths, EqualTheRendererOnAMemoryImage) {
  ASSERT_EQ(StartDrawing(GetParam()), 0);
  int fonts[kFontKinds];
  fonts[kPlain] = ApiCreateFontToHandle(nullptr, 20, -1, 0, -1, -1, 0, -1, -1);
  fonts[kEdged] = ApiCreateFontToHandle(nullptr, 18, -1, 1, -1, 2, 0, -1, -1);
  fonts[kSmooth] = ApiCreateFontToHandle(nullptr, 22, -1, 2, -1, -1, 0, -1, -1);
  fonts[kSmoothEdged] = ApiCreateFontToHandle(nullptr, 24, -1, 3, -1, 2, 0, -1, -1);
  for (const int font : fonts) ASSERT_GE(font, 0);
  ChangeDrawArea(40, 30, 611, 457);
  for (const TextCase& c : kCases) {
    DrawAndCompare(c, fonts[c.font]);
    if (HasFatalFailure()) return;
  }
  SetBrightColor(255, 255, 255);
  SetBlendModeAndParam(0, 255);
}

// Fonts of one kind draw through one shared image: each text equals the
// renderer's whatever another font left there (a longer text, a larger
// font), after the font that made the image was freed, and on the first
// draws after a device loss, which makes every font again.
TEST_P(TextPaths, FontsTakingTurnsOnASharedDrawingScreenEqualTheRenderer) {
  ASSERT_EQ(StartDrawing(GetParam()), 0);
  const std::string wide = kLong + kLong;
  struct Turn {
    TextCase text;
    int size;  // a new font of this size and the case's kind, 0: the kind's font so far
  };
  // clang-format off
  const Turn turns[] = {
      {{"plain, blend 128, two lines' worth", kPlain, 1, 128, 0xFFFFFF, 0xFFFF00, 0, 0, 0, 0, 45, 60, wide}, 16},
      {{"edged, scaled 3 over the plain text's place", kEdged, 0, 255, 0xFFFFFF, 0x40A0FF, 0x800000, 3, 3, 0, 50, 90,
        kKanji},
       18},
      {{"antialiased, vertical", kSmooth, 0, 255, 0xFFFFFF, 0xFF6060, 0, 0, 0, 1, 560, 40, kLong}, 22},
      {{"antialiased edged, scaled 0.75 x 2", kSmoothEdged, 0, 255, 0xFFFFFF, 0xFFFFFF, 0x000080, 0.75, 2, 0, 80, 300,
        "A" + kKanji},
       24},
      {{"plain, larger, subtract 90", kPlain, 3, 90, 0xFFFFFF, 0x808080, 0, 0, 0, 0, 40, 200, kLong}, 48},
      {{"edged, blend 200, after the image's first fonts were freed", kEdged, 1, 200, 0xFFFFFF, 0x30C060, 0x202020, 0, 0,
        0, 60, 380, kLong},
       0},
      {{"antialiased, larger, scaled 1.5", kSmooth, 0, 255, 0xC0E0FF, 0xFFFF40, 0, 1.5, 1.5, 0, 100, 120, kKanji + "Ag"},
       40},
  };
  // clang-format on
  ChangeDrawArea(40, 30, 611, 457);
  int fonts[kFontKinds] = {-1, -1, -1, -1};
  std::vector<int> made;
  for (const Turn& turn : turns) {
    if (turn.size != 0) {
      fonts[turn.text.font] = MakeFontOfKind(turn.text.font, turn.size);
      ASSERT_GE(fonts[turn.text.font], 0);
      made.push_back(fonts[turn.text.font]);
    }
    if (turn.size == 0) {  // the plain image's first fonts go: the default font and the first made
      EXPECT_EQ(FreeFontHandle(QueryDefaultFontHandle()), 0);
      EXPECT_EQ(FreeFontHandle(made.front()), 0);
    }
    DrawAndCompare(turn.text, fonts[turn.text.font]);
    if (HasFatalFailure()) return;
  }
  // One image for the fonts without alpha, one for the antialiased ones.
  std::set<int> images;
  for (int slot = 0; slot < kFontTableSize; ++slot) {
    const FontRecord* font = FontAtSlot(slot);
    if (font == nullptr) continue;
    ASSERT_EQ(CreateFontCacheSurfaces(FontHandleAtSlot(slot)), 0);
    images.insert(LookupSurface2D(font->drawScreen)->image);
  }
  EXPECT_EQ(images.size(), 2u);

  // The display set again after the loss needs the desktop's size.
  WindowState& desktop = GetSystemRecord().window;
  desktop.desktopWidth = 1920, desktop.desktopHeight = 1080, desktop.desktopBits = 32;
  ASSERT_EQ(RestoreGraphicsAfterDeviceLoss(), 0);
  ChangeDrawArea(40, 30, 611, 457);
  for (const int turn : {3, 2, 1, 4}) {
    DrawAndCompare(turns[turn].text, fonts[turns[turn].text.font]);
    if (HasFatalFailure()) return;
  }
  SetBrightColor(255, 255, 255);
  SetBlendModeAndParam(0, 255);
}

INSTANTIATE_TEST_SUITE_P(Modes, TextPaths,
                         ::testing::Values(kDrawModes[0], kDrawModes[1], kDrawModes[2], kDrawModes[3]),
                         [](const auto& info) { return std::string(info.param.name); });

// The on-screen console's text reaches the frame in DirectDraw mode too,
// drawn into the locked back surface by the present.
TEST_F(DrawTest, TheConsoleShowsInDirectDrawMode) {
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(kDrawModes[mode].name);
    ASSERT_EQ(StartDrawing(kDrawModes[mode]), 0);
    const char* lines[] = {"Console", kKanji.c_str()};
    ShowOnScreenLogLines(lines, 2);
    ASSERT_EQ(PresentFrame(), 0);
    const PresentedFrame frame = LastPresentedFrame();
    int lit = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 80; ++x) lit += (frame.Rgb(x, y) & 0xF8FCF8) == 0xF8FCF8;
    EXPECT_GT(lit, 40);
    ShowOnScreenLogLines(nullptr, 0);
    StopDrawing();
  }
}

// A drawing screen that cannot be had, or a work image that cannot be
// readied, draws nothing and gives -1; the bright colour stays.
TEST_F(DrawTest, TextThatCannotBeReadiedDrawsNothing) {
  ASSERT_EQ(StartDrawing(kDrawModes[0]), 0);
  const int font = ApiCreateFontToHandle(nullptr, 20, -1, 0, -1, -1, 0, -1, -1);
  ASSERT_GE(font, 0);
  SimulateSurfaceLoss(GetBackSurface());
  EXPECT_EQ(ApiDrawTextWithFont(100, 100, kKanji.c_str(), PackScreenColor(255, 255, 255), font, 0, 0), -1);
  GetBackSurface()->Restore();
  ResetBackground();
  SetBrightColor(10, 20, 30);
  FontRecord* record = LookupFontRecord(font);
  ASSERT_NE(record, nullptr);
  const int screen = record->drawScreen;
  record->drawScreen = -1;  // as if its surface could not be made
  EXPECT_EQ(ApiDrawTextWithFontScaled(100, 100, 2, 2, kKanji.c_str(), PackScreenColor(255, 255, 255), font, 0, 0), -1);
  record->drawScreen = screen;
  EXPECT_EQ(GraphicsState.brightColor, 0x0A141Eu);
  EXPECT_EQ(BackScreenChanges(), 0);
  SetBrightColor(255, 255, 255);
}

// Scales that are not numbers, not positive or too large for the screen's
// coordinates, and positions at the ends of the int range, draw nothing
// outside the draw area and leave the draw state as it was; on the software
// front screen too, whose shown rectangle they size.
TEST_F(DrawTest, HostileTextScalesStayInsideTheDrawArea) {
  for (const int screen : {kBackScreen, kFrontScreen}) {
    SCOPED_TRACE(screen);
    ASSERT_EQ(StartDrawing(kDrawModes[3]), 0);
    ASSERT_EQ(SelectDrawScreen(screen), 0);
    const int font = ApiCreateFontToHandle(nullptr, 20, -1, 0, -1, -1, 0, -1, -1);
    ChangeDrawArea(40, 30, 611, 457);
    const IntRect area = GraphicsState.drawArea;
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (const double scale : {0.0, -2.0, nan, inf, -inf, 1e12, 107374182.3, 3e8, 1e-9}) {
      SCOPED_TRACE(scale);
      ApiDrawTextWithFontScaled(100, 100, scale, scale, kKanji.c_str(), PackScreenColor(255, 255, 255), font, 0, 0);
      ApiDrawTextWithFontScaled(100, 100, 1.5, scale, kKanji.c_str(), PackScreenColor(255, 255, 255), font, 0, 1);
      EXPECT_EQ(std::memcmp(&GraphicsState.drawArea, &area, sizeof(area)), 0);
      EXPECT_EQ(GraphicsState.brightColor, 0xFFFFFFu);
      if (screen == kBackScreen) {
        EXPECT_EQ(ChangesOutsideDrawArea(), 0);
      }
    }
    // Positions at the ends of the int range.
    ResetBackground();
    for (const int vertical : {0, 1}) {
      const int far = std::numeric_limits<int>::max() - 1, near = std::numeric_limits<int>::min();
      ApiDrawTextWithFont(far, far, kKanji.c_str(), PackScreenColor(255, 255, 255), font, 0, vertical);
      ApiDrawTextWithFont(near, far, kKanji.c_str(), PackScreenColor(255, 255, 255), font, 0, vertical);
      ApiDrawTextWithFontScaled(far, near, 2, 2, kKanji.c_str(), PackScreenColor(255, 255, 255), font, 0, vertical);
      if (screen == kBackScreen) {
        EXPECT_EQ(BackScreenChanges(), 0);
      }
    }
    FreeFontHandle(font);
    StopDrawing();
  }
}

}  // namespace
