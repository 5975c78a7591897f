/*
 * Captures parts of the draw screen into graphs and reads the graphs' pixels back. A known pattern
 * is drawn into the back screen, presented first where the front screen is the source, copied into
 * a graph and then compared with the same pattern at the rectangle's origin. Further tests set the
 * spare bits of raw pixel rows directly and send an image to a graph on an 8-bit palette screen.
 * The global device and graphics records steer which path runs, so options must be set before the
 * graph is made and put back afterwards.
 */
#include "tests/engine/graphics/display/display_fixture.h"

#include "engine/graphics/direct3d/device3d.h"
#include "engine/graphics/graphics_system.h"

#include "engine/graphics/direct3d/direct3d_state.h"
#include "engine/graphics/display/screen_capture.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/color_format.h"
#include "engine/graphics/surfaces/surface2d.h"
#include "platform/display/gdi_blit.h"

namespace {

// Pixels of the graph's image rectangle (at its piece's image position)
// that differ from the pattern at (x0 + x, y0 + y), compared at 5:6:5
// precision; with spare set, pixels whose spare bits are not all set count
// too.
int GraphMismatches(int graph, int x0, int y0, bool spare) {
  const GraphRecord* record = LookupGraph(graph);
  const Surface2DRecord* piece = record ? LookupSurface2D(record->pieces[0]) : nullptr;
  // A missing graph or a refused lock gives -1, which a caller expecting 0 cannot take for a
  // perfect match.
  if (piece == nullptr) return -1;
  // The rectangle is in the coordinates of the shared image, where a derived graph starts at an
  // offset. The loops below count from 0, so they rely on the lock returning the address of the
  // rectangle's corner, not of the image's.
  const IntRect rect{piece->imageX, piece->imageY, piece->imageX + record->width, piece->imageY + record->height};
  int pitch;
  uint8_t* pixels;
  const ColorFormat* format;
  if (LockImage(piece->image, &pitch, &pixels, 0, &rect, &format) == -1) return -1;
  int mismatches = 0;
  for (int y = 0; y < record->height; ++y)
    for (int x = 0; x < record->width; ++x) {
      const uint32_t v = ReadPixelValue(pixels + y * pitch + x * format->bytesPerPixel, format->bytesPerPixel);
      int r, g, b;
      UnpackColor(*format, v, &r, &g, &b, nullptr);
      const uint32_t rgb = (uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b)) & 0xF8FCF8;
      mismatches += rgb != DisplayTest::PatternRgb(x0 + x, y0 + y);
      // A pixel wrong in both colour and spare bits counts twice, so the result can exceed the
      // number of pixels. A format without spare bits has a zero mask here and adds nothing.
      if (spare) mismatches += (v & format->noAlphaOr) != format->noAlphaOr;
    }
  UnlockImage(piece->image, &rect);
  return mismatches;
}

struct PathCase {
  const char* name;
  DrawPath path;
  bool window;
  int bits;
  int screen;
  int systemMemory;  // the graph keeps a software image
};

// Every drawing path copies the draw screen's rectangle into 2D graphs
// of odd sizes, with their spare bits set on 32-bit screens.
TEST_F(DisplayTest, CopyScreenAreaToGraphCopiesTheRectangleInEveryPath) {
  // The rows cross the drawing path, window or full screen, depth, source screen and kind of
  // graph.
  const PathCase cases[] = {
      {"back 16", DrawPath::DirectDraw, false, 16, kBackScreen, 0},
      {"back 32", DrawPath::DirectDraw, false, 32, kBackScreen, 0},
      {"back 32 into software image", DrawPath::DirectDraw, true, 32, kBackScreen, 1},
      {"back 16 into software image", DrawPath::DirectDraw, false, 16, kBackScreen, 1},
      {"front window primary", DrawPath::DirectDraw, true, 32, kFrontScreen, 0},
      {"front window primary into software image", DrawPath::DirectDraw, true, 32, kFrontScreen, 1},
      {"software images", DrawPath::SoftwareImage, false, 16, kBackScreen, 0},
      {"software front", DrawPath::SoftwareImage, true, 32, kFrontScreen, 0},
      {"no DirectDraw", DrawPath::NoDirectDraw, true, 32, kBackScreen, 0},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row runs with useBitBlt off and on, and both settings must give the same pixels.
    for (const int method : {0, 1}) {
      ASSERT_EQ(Start(c.path, c.window, c.bits, false), 0);
      DisplayDevice.useBitBlt = method;
      DrawPatternIntoBackScreen();
      // The pattern is drawn into the back screen only, so the front screen has it to copy only
      // after a present.
      if (c.screen == kFrontScreen) {
        ASSERT_EQ(PresentFrame(), 0);
      }
      ASSERT_EQ(SelectDrawScreen(c.screen), 0);
      // This has to be set before CreateBlankGraph, since it decides what kind of image the new
      // graph keeps.
      GraphicsState.systemMemoryOption = c.systemMemory;
      const int graph = CreateBlankGraph(13, 7, 1);
      ASSERT_GE(graph, 0);
      // Right and bottom are exclusive: 18 - 5 = 13 and 10 - 3 = 7, exactly the graph's size,
      // which the copy requires.
      ASSERT_EQ(CopyScreenAreaToGraph(5, 3, 18, 10, graph, 1), 0);
      EXPECT_EQ(GraphMismatches(graph, 5, 3, c.bits == 32 && !IsSoftwareImageMode()), 0) << method;
      // The far corner of the screen.
      const int corner = CreateBlankGraph(3, 5, 1);
      // 640 - 637 = 3 and 480 - 475 = 5, so the rectangle ends exactly on the screen's edge, the
      // last position that is still accepted.
      ASSERT_EQ(CopyScreenAreaToGraph(637, 475, 640, 480, corner, 1), 0);
      EXPECT_EQ(GraphMismatches(corner, 637, 475, false), 0) << method;
      // The fixture is set up once per test, not once per pass, so each of the 18 starts is undone
      // by hand. Both systems are ended first and the records are reset to their defaults
      // afterwards, which keeps useBitBlt and the path's settings out of the next pass.
      GraphicsState.systemMemoryOption = 0;
      EndDirectDrawSystem();
      EndGraphicsSystem();
      ScreenDevice = ScreenDeviceRecord{};
      DisplayDevice = DisplayDeviceRecord{};
    }
  }
}

// A derived graph receives the copy at its place in the shared image; the
// parent's other pixels stay.
TEST_F(DisplayTest, CopyIntoADerivedGraphWritesOnlyItsRectangle) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, false, 16), 0);
  DrawPatternIntoBackScreen();
  const int parent = CreateBlankGraph(9, 9, 1);
  // Black is stored as 0 in a 16-bit pixel, so any parent pixel the copy leaves alone can be
  // recognised by its value below.
  ASSERT_EQ(FillGraphColor(parent, 0, 0, 0, 255), 0);
  // The child covers columns 2 to 6 and rows 3 to 6 of the parent.
  const int child = DeriveSubGraph(2, 3, 5, 4, parent);
  ASSERT_GE(child, 0);
  ASSERT_EQ(CopyScreenAreaToGraph(40, 20, 45, 24, child, 1), 0);
  EXPECT_EQ(GraphMismatches(child, 40, 20, false), 0);
  const GraphRecord* record = LookupGraph(parent);
  const Surface2DRecord* piece = LookupSurface2D(record->pieces[0]);
  int pitch;
  uint8_t* pixels;
  const ColorFormat* format;
  ASSERT_EQ(LockImage(piece->image, &pitch, &pixels, 0, nullptr, &format), 0);
  // Only pixels outside the child's 5 x 4 place are looked at. All 81 - 20 = 61 of them must still
  // be 0; a copy that ran over its edge would lower the count.
  int untouched = 0;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x)
      if (x < 2 || x >= 7 || y < 3 || y >= 7) untouched += ReadPixelValue(pixels + y * pitch + x * 2, 2) == 0;
  UnlockImage(piece->image, nullptr);
  EXPECT_EQ(untouched, 81 - 20);
}

TEST_F(DisplayTest, CopyScreenAreaToGraphRefusesWhatItCannotCopy) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, false, 16), 0);
  const int graph = CreateBlankGraph(10, 10, 1);
  // Apart from the first row, each entry breaks one condition, and the expected result stands
  // last.
  struct Case {
    int x1, y1, x2, y2, handle, result;
  } cases[] = {
      {0, 0, 10, 10, graph, 0},        {5, 5, 5, 15, graph, -1},       // empty
      {0, 0, 10, 9, graph, -1},                                        // not the graph's size
      {635, 0, 645, 10, graph, -1},                                    // past the screen
      {-1, 0, 9, 10, graph, -1},       {0, 0, 10, 10, graph + 1, -1},  // bad handle
      {0, 0, 10, 10, kBackScreen, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CopyScreenAreaToGraph(c.x1, c.y1, c.x2, c.y2, c.handle, 1), c.result) << c.x1 << "," << c.x2;
  GraphicsState.inactive = 1;
  // The handle is a bad one, yet the result is 0: while the graphics are inactive the call reports
  // success before it looks at the handle. The same handle gave -1 in the table above.
  EXPECT_EQ(CopyScreenAreaToGraph(0, 0, 10, 10, graph + 1, 1), 0);
  GraphicsState.inactive = 0;

  // Texture graphs take the capture into their textures.
  SetDirect3DDisabled(0);
  ASSERT_EQ(InitDirect3DSystem(), 0);
  const int texture = CreateBlankGraph(16, 16, 0);
  // Makes sure that the graph really is a texture, since otherwise the capture below would only
  // repeat the surface path.
  ASSERT_EQ(LookupGraph(texture)->format.texture, 1);
  EXPECT_EQ(CopyScreenAreaToGraph(0, 0, 16, 16, texture, 1), 0);
  // The graph is freed while Direct3D is still running, ahead of the system's end.
  FreeGraph(texture, 0);
  EXPECT_EQ(EndDirect3DSystem(), 0);
}

TEST(FillSpareBits, SetsOnlyTheBitsNoChannelCovers) {
  // The three formats differ in what their channels leave over: the top byte for xrgb, bit 15 for
  // x1555 and nothing for rgb565.
  ColorFormat xrgb{}, x1555{}, rgb565{};
  BuildColorFormatFromMasks(&xrgb, 32, 0xFF0000, 0xFF00, 0xFF, 0);
  BuildColorFormatFromMasks(&x1555, 16, 0x7C00, 0x3E0, 0x1F, 0);
  BuildColorFormatFromMasks(&rgb565, 16, 0xF800, 0x7E0, 0x1F, 0);
  uint32_t wide[2][3] = {{0x123456, 0x00ABCDEF, 1}, {2, 3, 4}};
  // The pointer is the start of the whole image and the rectangle's offset is applied inside the
  // call. The pitch is in bytes: three 4-byte pixels make 12.
  FillSpareBits(IntRect{1, 0, 3, 2}, reinterpret_cast<uint8_t*>(wide), 12, xrgb, 255);
  EXPECT_EQ(wide[0][0], 0x123456u);  // left of the rectangle
  EXPECT_EQ(wide[0][1], 0xFFABCDEFu);
  EXPECT_EQ(wide[1][2], 0xFF000004u);
  uint16_t narrow[3] = {0x1234, 0x0001, 0x7FFF};
  FillSpareBits(IntRect{0, 0, 3, 1}, reinterpret_cast<uint8_t*>(narrow), 6, x1555, 255);
  // Only bit 15 is added: 0x1234 | 0x8000 = 0x9234. The colour bits stay as they were.
  EXPECT_EQ(narrow[0], 0x9234);
  EXPECT_EQ(narrow[1], 0x8001);
  EXPECT_EQ(narrow[2], 0xFFFF);
  // The masks of 5:6:5 cover all 16 bits, so there is nothing to set and the pixel must come back
  // unchanged.
  uint16_t full[1] = {0x0001};
  FillSpareBits(IntRect{0, 0, 1, 1}, reinterpret_cast<uint8_t*>(full), 2, rgb565, 255);
  EXPECT_EQ(full[0], 0x0001);
}

}  // namespace

namespace {

// On an 8-bit screen a graph's surface is written through GDI: every
// colour becomes the first palette entry of that colour.
TEST_F(DisplayTest, EightBitScreensTakeImagesThroughGdiOntoThePalette) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, false, 8), 0);
  const PALETTEENTRY* palette = DisplayDevice.paletteEntries;
  const int graph = CreateBlankGraph(5, 3, 1);
  ASSERT_GE(graph, 0);
  GraphImage image{};
  ASSERT_EQ(AllocGraphImage24(7, 4, &image), 0);
  int picks[4][7];
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 7; ++x) {
      // Every source colour is taken from the palette itself, so an exact entry exists for it. For
      // example, (2, 1) picks (74 + 101) % 256 = 175.
      picks[y][x] = (x * 37 + y * 101) % 256;
      const PALETTEENTRY& e = palette[picks[y][x]];
      PutGraphImagePixel(&image, x, y, e.peRed, e.peGreen, e.peBlue, 255);
    }
  // The count is taken just before the transfer, so a device context or bitmap that the GDI path
  // failed to release shows up as a difference after it.
  const int live = CountLiveGdiObjects();
  // The source rectangle starts at (2, 1) and is 5 x 3, the graph's size. Graph pixel (x, y)
  // therefore comes from picks[y + 1][x + 2].
  ASSERT_EQ(TransferImageRectToGraph(image, nullptr, IntRect{2, 1, 7, 4}, 0, 0, graph), 0);
  EXPECT_EQ(CountLiveGdiObjects(), live);

  const Surface2DRecord* piece = LookupSurface2D(LookupGraph(graph)->pieces[0]);
  int pitch;
  uint8_t* pixels;
  const ColorFormat* format;
  ASSERT_EQ(LockImage(piece->image, &pitch, &pixels, 0, nullptr, &format), 0);
  EXPECT_EQ(format->bitDepth, 8);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const PALETTEENTRY& want = palette[picks[y + 1][x + 2]];
      // A palette may hold one colour several times, so the expected index is the first match and
      // not necessarily the picked one. The search needs no bound because the wanted colour is
      // itself an entry.
      int first = 0;
      while (palette[first].peRed != want.peRed || palette[first].peGreen != want.peGreen ||
             palette[first].peBlue != want.peBlue)
        ++first;
      EXPECT_EQ(pixels[y * pitch + x], first) << x << "," << y;
    }
  UnlockImage(piece->image, nullptr);
  FreeGraphImage(&image);
}

}  // namespace
