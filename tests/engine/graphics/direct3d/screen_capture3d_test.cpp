#include "tests/engine/graphics/display/display_fixture.h"

#include "engine/graphics/capture_texts.h"
#include "engine/graphics/direct3d/direct3d_state.h"
#include "engine/graphics/direct3d/screen_capture3d.h"
#include "engine/graphics/direct3d/surface3d.h"
#include "engine/graphics/display/screen_capture.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/color_format.h"
#include "platform/d3d/d3d.h"
#include "tests/support/environment/log_folder.h"

#include <cstring>
#include <random>
#include <vector>

namespace {

// The display started on the Direct3D path, the back screen drawn to,
// texture pieces of at most 512 pixels a side, new graphs without alpha
// test.
class CaptureTest : public DisplayTest {
protected:
  void TearDown() override {
    FreeAllGraphs(0);
    GraphicsState.alphaTestOption = 1;
    GraphicsState.alphaDefault = 0;
    DisplayTest::TearDown();
  }

  void StartCapture(int bits, bool windowMode = false) {
    ASSERT_EQ(Start(DrawPath::Direct3D, windowMode, bits, false), 0);
    ASSERT_NE(Direct3DState.object, nullptr);
    ASSERT_EQ(Direct3DState.captureMethods[0], -1);
    ASSERT_EQ(Direct3DState.captureMethods[1], -1);
    Direct3DState.maxTextureSize = 512;
    GraphicsState.alphaTestOption = 0;
    ASSERT_EQ(SelectDrawScreen(kBackScreen), 0);
  }

  // Seeded noise over the whole back surface, in its own pixel format.
  static void NoiseIntoBackScreen(uint32_t seed) {
    IDirectDrawSurface7* back = GetBackSurface();
    DDSURFACEDESC2 desc{};
    ASSERT_EQ(back->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
    const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
    std::mt19937 random(seed);
    for (DWORD y = 0; y < desc.dwHeight; ++y)
      for (DWORD x = 0; x < desc.dwWidth; ++x) {
        const uint32_t v = random();
        std::memcpy(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * bytes, &v, bytes);
      }
    back->Unlock(nullptr);
  }

  static uint32_t Rgb(const ColorFormat& format, uint32_t v) {
    int r, g, b;
    UnpackColor(format, v, &r, &g, &b, nullptr);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
  }

  // 0x00RRGGBB of the back surface's pixels, row by row.
  static std::vector<uint32_t> ScreenRgb() {
    IDirectDrawSurface7* back = GetBackSurface();
    DDSURFACEDESC2 desc{};
    EXPECT_EQ(back->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    const ColorFormat& format = GetScreenColorFormatRecord();
    std::vector<uint32_t> rgb;
    for (DWORD y = 0; y < desc.dwHeight; ++y)
      for (DWORD x = 0; x < desc.dwWidth; ++x)
        rgb.push_back(Rgb(
            format, ReadPixelValue(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * format.bytesPerPixel,
                                   format.bytesPerPixel)));
    back->Unlock(nullptr);
    return rgb;
  }

  // 0x00RRGGBB of the graph's pixels, row by row, each read from the piece
  // that shows it.
  static std::vector<uint32_t> GraphRgb(int graph) {
    const GraphRecord* record = LookupGraph(graph);
    std::vector<uint32_t> rgb(static_cast<size_t>(record->width) * record->height, 0xDEADBEEF);
    for (int i = 0; i < record->pieceCount; ++i) {
      const Surface3DRecord* piece = LookupSurface3D(record->pieces[i]);
      int pitch;
      uint8_t* pixels;
      const ColorFormat* format;
      EXPECT_EQ(LockImage(piece->image, &pitch, &pixels, 0, nullptr, &format), 0);
      for (int y = 0; y < piece->usedHeight; ++y)
        for (int x = 0; x < piece->usedWidth; ++x) {
          const uint8_t* p = pixels + (piece->textureY + y) * pitch + (piece->textureX + x) * format->bytesPerPixel;
          rgb[static_cast<size_t>(piece->y + y) * record->width + piece->x + x] =
              Rgb(*format, ReadPixelValue(p, format->bytesPerPixel));
        }
      UnlockImage(piece->image, nullptr);
    }
    return rgb;
  }

  // Pixels of the graph's (0, 0)-(width, height) that differ from the
  // screen's rectangle at (x0, y0).
  static int Mismatches(int graph, int x0, int y0, int width, int height) {
    const std::vector<uint32_t> screen = ScreenRgb(), pixels = GraphRgb(graph);
    const int graphWidth = LookupGraph(graph)->width;
    int mismatches = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        mismatches += pixels[static_cast<size_t>(y) * graphWidth + x] != screen[(y0 + y) * 640 + x0 + x];
    return mismatches;
  }

  // Pixels of the graph that differ from the test pattern at (x0, y0), at
  // 5:6:5 precision.
  static int PatternMismatches(int graph, int x0, int y0) {
    const std::vector<uint32_t> pixels = GraphRgb(graph);
    const int width = LookupGraph(graph)->width;
    int mismatches = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
      mismatches +=
          (pixels[i] & 0xF8FCF8) != PatternRgb(x0 + static_cast<int>(i) % width, y0 + static_cast<int>(i) / width);
    return mismatches;
  }

  // Pixels of the graph whose colour is not black.
  static int LitPixels(int graph) {
    int lit = 0;
    for (const uint32_t v : GraphRgb(graph)) lit += v != 0;
    return lit;
  }
};

struct MethodCase {
  const char* name;
  CaptureMethod method;
};
const MethodCase kMethods[] = {
    {"5", G_D3D_GetDrawScreenGraphFunction5}, {"1", G_D3D_GetDrawScreenGraphFunction1},
    {"3", G_D3D_GetDrawScreenGraphFunction3}, {"2", G_D3D_GetDrawScreenGraphFunction2},
    {"4", G_D3D_GetDrawScreenGraphFunction4},
};

// Each method, and the dispatcher, copies a whole screen into a graph
// laid out in two pieces (512 + 128 wide), pixel for pixel, at both depths.
TEST_F(CaptureTest, EveryMethodCopiesAWholeScreenOverTwoPiecesPixelForPixel) {
  for (const int bits : {16, 32}) {
    SCOPED_TRACE(bits);
    StartCapture(bits);
    uint32_t seed = 1;
    for (const MethodCase& c : kMethods) {
      SCOPED_TRACE(c.name);
      NoiseIntoBackScreen(seed++);
      const int graph = CreateBlankGraph(640, 480, 0);
      ASSERT_EQ(LookupGraph(graph)->pieceCount, 2);
      ASSERT_EQ(c.method(0, 0, 640, 480, LookupGraph(graph), 1), 0);
      EXPECT_EQ(Mismatches(graph, 0, 0, 640, 480), 0);
    }
    NoiseIntoBackScreen(seed++);
    const int graph = CreateBlankGraph(640, 480, 0);
    ASSERT_EQ(CopyScreenAreaToGraph(0, 0, 640, 480, graph, 1), 0);
    EXPECT_EQ(Mismatches(graph, 0, 0, 640, 480), 0);
    EXPECT_EQ(Direct3DState.captureMethods[0], 0);
    TearDown();
    SetUp();
  }
}

// A graph derived from another at a texture position receives the capture
// there; the rest of the shared texture keeps its pixels.
TEST_F(CaptureTest, EveryMethodWritesADerivedGraphAtItsTexturePositionOnly) {
  StartCapture(32);
  uint32_t seed = 7;
  for (const MethodCase& c : kMethods) {
    SCOPED_TRACE(c.name);
    const int parent = CreateBlankGraph(32, 32, 0);
    ASSERT_EQ(FillGraphColor(parent, 0, 0, 0, 255), 0);
    const int child = DeriveSubGraph(5, 9, 11, 7, parent);
    ASSERT_GE(child, 0);
    NoiseIntoBackScreen(seed++);
    ASSERT_EQ(c.method(100, 200, 111, 207, LookupGraph(child), 1), 0);
    EXPECT_EQ(Mismatches(child, 100, 200, 11, 7), 0);
    const std::vector<uint32_t> pixels = GraphRgb(parent);
    int untouched = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (x < 5 || x >= 16 || y < 9 || y >= 16) untouched += pixels[y * 32 + x] == 0;
    EXPECT_EQ(untouched, 32 * 32 - 11 * 7);
  }
}

// The method that worked is tried first next time, apart for graphs with
// and without alpha; when it fails the walk starts again at the first
// method, and when every method fails the memory is emptied.
TEST_F(CaptureTest, TheWorkingMethodIsRememberedForEachKindOfGraph) {
  StartCapture(16);
  NoiseIntoBackScreen(3);
  const int plain = CreateBlankGraph(16, 16, 0);
  GraphicsState.alphaDefault = 1;
  const int alpha = CreateBlankGraph(16, 16, 0);
  GraphicsState.alphaDefault = 0;
  int32_t* memory = Direct3DState.captureMethods;

  ASSERT_EQ(CopyScreenAreaToGraph(0, 0, 16, 16, plain, 1), 0);
  EXPECT_EQ(memory[0], 0);
  EXPECT_EQ(memory[1], -1);

  // Without work surface 1 method 5 fails and method 1 takes over.
  IDirectDrawSurface7* work = GetWorkSurface(1);
  SimulateSurfaceLoss(work);
  NoiseIntoBackScreen(4);
  ASSERT_EQ(CopyScreenAreaToGraph(20, 30, 36, 46, plain, 1), 0);
  EXPECT_EQ(Mismatches(plain, 20, 30, 16, 16), 0);
  EXPECT_EQ(memory[0], 1);
  EXPECT_EQ(memory[1], -1);
  ASSERT_EQ(CopyScreenAreaToGraph(0, 0, 16, 16, alpha, 1), 0);
  EXPECT_EQ(memory[1], 1);
  ASSERT_EQ(work->Restore(), DD_OK);

  // The remembered method goes first: one BltFast into the texture, no
  // copy through the work surface.
  RecordSurfaceCalls(true);
  ASSERT_EQ(CopyScreenAreaToGraph(0, 0, 16, 16, plain, 1), 0);
  const std::vector<SurfaceCall> calls = RecordedSurfaceCalls();
  RecordSurfaceCalls(false);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].kind, SurfaceCall::Kind::BltFast);
  EXPECT_EQ(calls[0].source, GetBackSurface());

  // A texture that takes nothing fails every method: the memory of plain
  // graphs empties, that of alpha graphs stays; the next capture walks
  // from method 5 again.
  const Surface3DRecord* piece = LookupSurface3D(LookupGraph(plain)->pieces[0]);
  IDirectDrawSurface7* texture = LookupImageRecord(piece->image)->surface->surface.Get();
  SimulateSurfaceLoss(texture);
  EXPECT_EQ(CopyScreenAreaToGraph(0, 0, 16, 16, plain, 1), -1);
  EXPECT_EQ(memory[0], -1);
  EXPECT_EQ(memory[1], 1);
  ASSERT_EQ(texture->Restore(), DD_OK);
  ASSERT_EQ(CopyScreenAreaToGraph(0, 0, 16, 16, plain, 1), 0);
  EXPECT_EQ(memory[0], 0);
}

// Method 4's Load is tried ten times while the texture is busy, then it
// fails with its three diagnostic lines; any other error fails at once.
TEST_F(CaptureTest, LoadIsRetriedWhileTheTextureIsBusy) {
  StartCapture(16);
  const LogFolder log;  // the log lines reach the debug output
  const int graph = CreateBlankGraph(8, 8, 0);
  struct Case {
    HRESULT refusal;
    int loads;
  } cases[] = {{DDERR_SURFACEBUSY, 10}, {DDERR_GENERIC, 1}};
  for (const Case& c : cases) {
    Direct3DDriver driver = Direct3DDriverSeam.Get();
    static HRESULT refusal;
    refusal = c.refusal;
    driver.refuse = [](const Direct3DCall& call) { return call.kind == Direct3DCall::Kind::Load ? refusal : DD_OK; };
    Seam<Direct3DDriver>::Override scope(Direct3DDriverSeam, driver);
    RecordDirect3DCalls(true);
    EXPECT_EQ(G_D3D_GetDrawScreenGraphFunction4(0, 0, 8, 8, LookupGraph(graph), 1), -1);
    int loads = 0;
    for (const Direct3DCall& call : RecordedDirect3DCalls()) loads += call.kind == Direct3DCall::Kind::Load;
    RecordDirect3DCalls(false);
    EXPECT_EQ(loads, c.loads);
  }
  const std::string text = hooks_.DebugOutput();
  EXPECT_NE(text.find("AlphaCh:0  AlphaTest:0  ColorBitDepth:16"), std::string::npos) << text;
  EXPECT_NE(text.find("ScreenColor:16  SizeX:8  SizeY:8"), std::string::npos) << text;
}

// Rectangles no method takes: each fails, and so does the capture, which
// empties the memory. While Direct3D cannot draw into the draw screen the
// capture gives 0 and changes nothing.
TEST_F(CaptureTest, RectanglesOutsideTheRulesFailEveryMethod) {
  StartCapture(16);
  NoiseIntoBackScreen(5);
  const int graph = CreateBlankGraph(16, 16, 0);
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
  } cases[] = {
      {"empty", 4, 4, 4, 10},
      {"upside down", 4, 10, 10, 4},
      {"negative", -1, 0, 10, 10},
      {"past the screen", 641, 0, 650, 10},
      {"larger than the graph", 0, 0, 17, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const MethodCase& m : kMethods)
      EXPECT_EQ(m.method(c.x1, c.y1, c.x2, c.y2, LookupGraph(graph), 1), -1) << m.name;
    Direct3DState.captureMethods[0] = 1;
    EXPECT_EQ(CopyScreenAreaToGraph(c.x1, c.y1, c.x2, c.y2, graph, 1), -1);
    EXPECT_EQ(Direct3DState.captureMethods[0], -1);
  }
  EXPECT_EQ(LitPixels(graph), 0);

  Direct3DState.targetUnusable = 1;
  EXPECT_EQ(CopyScreenAreaToGraph(0, 0, 16, 16, graph, 1), 0);
  EXPECT_EQ(Direct3DState.captureMethods[0], -1);
  EXPECT_EQ(LitPixels(graph), 0);
}

// In window mode the front screen with flag 0 is read from the desktop:
// method 5 refuses that case; the others find the window at its place on
// the desktop.
TEST_F(CaptureTest, FlagZeroReadsTheFrontScreenFromTheDesktop) {
  StartCapture(32, true);
  DrawPatternIntoBackScreen();
  ASSERT_EQ(PresentFrame(), 0);
  ASSERT_EQ(SelectDrawScreen(kFrontScreen), 0);
  const int graph = CreateBlankGraph(24, 16, 0);
  EXPECT_EQ(G_D3D_GetDrawScreenGraphFunction5(0, 0, 24, 16, LookupGraph(graph), 0), -1);
  // The client area lies at (100, 50) of the desktop.
  for (const MethodCase& m : {kMethods[1], kMethods[2], kMethods[3], kMethods[4]}) {
    SCOPED_TRACE(m.name);
    ASSERT_EQ(FillGraphColor(graph, 0, 0, 0, 255), 0);
    ASSERT_EQ(m.method(100 + 8, 50 + 4, 100 + 32, 50 + 20, LookupGraph(graph), 0), 0);
    EXPECT_EQ(PatternMismatches(graph, 8, 4), 0);
  }
  // With flag 1 the draw screen's own coordinates hold.
  for (const MethodCase& m : kMethods) {
    SCOPED_TRACE(m.name);
    ASSERT_EQ(FillGraphColor(graph, 0, 0, 0, 255), 0);
    ASSERT_EQ(m.method(8, 4, 32, 20, LookupGraph(graph), 1), 0);
    EXPECT_EQ(PatternMismatches(graph, 8, 4), 0);
  }
}

}  // namespace
