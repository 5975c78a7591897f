// Graphs after a device loss: the loss seen through the stand-in's lost
// surfaces, the rebuild of surfaces and display object, and the reload of
// every graph from its file (or the game's own handler).
#include "tests/engine/graphics/display/display_fixture.h"

#include "engine/core/files/file_table.h"
#include "engine/core/library/system_record.h"
#include "engine/core/window/window_links.h"
#include "engine/graphics/direct3d/device3d.h"
#include "engine/graphics/direct3d/surface3d.h"
#include "engine/graphics/graphics_system.h"
#include "engine/graphics/graphs/graph_loading.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/surface2d.h"
#include "engine/graphics/text/default_font.h"
#include "engine/graphics/text/font_record.h"
#include "engine/graphics/text/text_draw.h"
#include "engine/graphics/text/text_render.h"
#include "platform/files/files.h"
#include "platform/files/path_resolver.h"
#include "platform/sjis.h"
#include "tests/engine/graphics/graphs/graph_pixels.h"
#include "tests/support/game_files/deep_folder.h"
#include "tests/support/game_files/temp_game_folder.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

const std::string kMsMincho = "\x82l\x82r \x96\xBE\x92\xA9";  // ＭＳ 明朝

// The names the file layer was asked to open while a counting table is in.
std::vector<std::string> OpenedNames;

int CountingOpen(const char* name, int readCache, int unused, int asynchronous) {
  OpenedNames.push_back(name);
  return GetBuiltInFileSet(1).open(name, readCache, unused, asynchronous);
}

// What the game's handler was called with.
std::vector<int> HandlerCalls;
void GameRestoreHandler(int marked) { HandlerCalls.push_back(marked); }

class GraphRestore : public InMainWindow<DisplayTest> {
protected:
  void SetUp() override {
    InMainWindow::SetUp();
    // What the main window's creation reads; the display object set again
    // after a loss needs the desktop's size.
    WindowState& window = GetSystemRecord().window;
    window.desktopWidth = 1920, window.desktopHeight = 1080, window.desktopBits = 32;
    OpenedNames.clear();
    HandlerCalls.clear();
    folder_.Write("Sheet.png", PngFile(sheet_, {}));
    folder_.Write("Hero.png", PngFile(hero_, {}));
    folder_.Write("Hero_a.png", PngFile(heroAlpha_, {.kind = PngKind::kGrey}));
  }
  void TearDown() override {
    InstallFileFunctionTable(nullptr);
    SetGraphRestoreHandler(nullptr);
    GetSystemRecord().run.running = 0;
    InMainWindow::TearDown();
    ScreenDevice.softwareImageFlag = 0;
  }
  // From now on every open of the file layer is recorded.
  static void CountOpens() {
    FileFunctionTable table = GetBuiltInFileSet(1);
    table.open = CountingOpen;
    InstallFileFunctionTable(&table);
    OpenedNames.clear();
  }
  static int Opens(const std::string& name) { return int(std::count(OpenedNames.begin(), OpenedNames.end(), name)); }
  // The screen's surfaces and every graph's image surface lost, as when
  // another program takes the display.
  static void LoseSurfaces() {
    for (IDirectDrawSurface7* s :
         {DisplayDevice.primary.Get(), DisplayDevice.back.Get(), DisplayDevice.frontCopy.Get()})
      SimulateSurfaceLoss(s);
    for (int slot = 0; slot < GraphTableHighWater(); ++slot) {
      const GraphRecord* graph = GraphAtSlot(slot);
      if (graph == nullptr) continue;
      const ImageRecord* image = LookupImageRecord(LookupSurface2D(graph->pieces[0])->image);
      if (image->surface != nullptr) SimulateSurfaceLoss(image->surface->surface.Get());
    }
  }
  // A graph of Sheet.png whose pixels are lost: its lock fails.
  static bool LockFails(int graph) {
    const int image = LookupSurface2D(LookupGraph(graph)->pieces[0])->image;
    int pitch;
    uint8_t* pointer;
    if (LockImage(image, &pitch, &pointer, 0, nullptr, nullptr) != 0) return true;
    UnlockImage(image, nullptr);
    return false;
  }

  TempGameFolder folder_;
  const RgbaPicture sheet_ = SamplePicture(12, 8, 5);
  const RgbaPicture hero_ = SamplePicture(6, 6, 6);
  const RgbaPicture heroAlpha_ = SamplePicture(6, 6, 7, false, true);
};

TEST_F(GraphRestore, AfterALossEveryGraphReloadsFromItsFileAtItsOwnOffset) {
  // A folder over a thousand bytes deep with Japanese names, as a game kept
  // deep in a home folder has, and a long name in it.
  const std::string deepFolder = DeepJapaneseFolder(1000);
  const std::string longName = "Graphics\\" + std::string(70, 'n') + ".png";
  for (const DrawPath path : {DrawPath::DirectDraw, DrawPath::SoftwareImage, DrawPath::NoDirectDraw}) {
    SCOPED_TRACE(path == DrawPath::DirectDraw      ? "DirectDraw"
                 : path == DrawPath::SoftwareImage ? "software images"
                                                   : "no DirectDraw");
    ASSERT_EQ(Start(path, true, 32), 0);
    // Two graphs derived from one file, outliving the graph they came from.
    const int sheet = LoadGraphFromFile("Sheet.png", 0, 0, 0);
    const int left = DeriveSubGraph(1, 2, 4, 5, sheet);
    const int right = DeriveSubGraph(7, 3, 5, 5, sheet);
    FreeGraph(sheet, 0);
    const int mirrored = LoadGraphFromFile("Sheet.png", 0, 1, 0);
    const int hero = LoadGraphFromFile("Hero.png", 0, 0, 0);
    folder_.Write(deepFolder + "/" + longName, PngFile(hero_, {}));
    ASSERT_TRUE(SetCurrentDirectoryA(Utf8ToSjis(deepFolder).c_str()));
    const int far = LoadGraphFromFile(longName.c_str(), 0, 0, 0);
    ASSERT_TRUE(SetCurrentDirectoryA(folder_.Path().c_str()));
    const int blank = CreateBlankGraph(3, 3, 1);
    FillGraphColor(blank, 10, 20, 30, 255);
    for (const int graph : {left, right, mirrored, hero, far, blank}) ASSERT_GE(graph, 0);

    CountOpens();
    if (path == DrawPath::DirectDraw) {
      LoseSurfaces();
      EXPECT_TRUE(LockFails(left));  // the loss is seen
    }
    EXPECT_EQ(RestoreGraphicsAfterDeviceLoss(), 0);

    EXPECT_EQ(Opens("Sheet.png"), 2);  // once for both derived graphs, once mirrored
    EXPECT_EQ(Opens("Hero.png"), 1);
    EXPECT_TRUE(GraphShows(left, CropPicture(sheet_, 1, 2, 4, 5), true));
    EXPECT_TRUE(GraphShows(right, CropPicture(sheet_, 7, 3, 5, 5), true));
    EXPECT_TRUE(GraphShows(mirrored, MirrorPicture(sheet_), true));
    EXPECT_TRUE(GraphShows(hero, WithAlphaFromRed(hero_, heroAlpha_), true));
    EXPECT_TRUE(GraphShows(far, hero_, true));
    // A graph not loaded from a file comes back empty; the game redraws it.
    EXPECT_EQ(GraphPixelArgb(blank, 1, 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(CurrentFolderName(), DiskPathToSjis(folder_.Path()));
    EXPECT_EQ(LookupGraph(far)->needsRestore, 0);
    // The screens work again.
    EXPECT_EQ(SelectDrawScreen(kBackScreen), 0);
    DrawPatternIntoBackScreen();
    EXPECT_EQ(PresentFrame(), 0);
    EXPECT_EQ(PresentedMismatches(), 0);
    InstallFileFunctionTable(nullptr);
    EndDirectDrawSystem();
    ScreenDevice.softwareImageFlag = 0;
    ScreenDevice.noDirectDrawFlag = 0;
  }
}

TEST_F(GraphRestore, AGraphWhoseFileIsGoneStaysAsItIs) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, true, 32), 0);
  folder_.Write("Gone.png", PngFile(hero_, {}));
  const int gone = LoadGraphFromFile("Gone.png", 0, 0, 0);
  const int hero = LoadGraphFromFile("Hero.png", 0, 0, 0);
  std::remove(folder_.PathOf("Gone.png").c_str());
  FlushPathCache();
  EXPECT_EQ(RestoreGraphicsAfterDeviceLoss(), 0);
  EXPECT_EQ(LookupGraph(gone)->needsRestore, 0);
  EXPECT_EQ(GraphPixelArgb(gone, 0, 0) & 0xFFFFFF, 0u);
  EXPECT_TRUE(GraphShows(hero, WithAlphaFromRed(hero_, heroAlpha_), true));
}

TEST_F(GraphRestore, TheGamesHandlerReplacesTheReloadUntilNullSelectsItAgain) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, true, 32), 0);
  const int hero = LoadGraphFromFile("Hero.png", 0, 0, 0);
  DeriveSubGraph(1, 1, 2, 2, hero);
  ASSERT_EQ(ApiSetGraphRestoreHandler(GameRestoreHandler), 0);
  EXPECT_EQ(RestoreGraphicsAfterDeviceLoss(), 0);
  EXPECT_EQ(HandlerCalls, std::vector<int>{2});
  EXPECT_EQ(GraphPixelArgb(hero, 0, 0) & 0xFFFFFF, 0u);  // left to the game
  EXPECT_EQ(LookupGraph(hero)->needsRestore, 1);
  // The game may also ask for the built-in reload of what is marked.
  EXPECT_EQ(ApiRestoreAllGraphsNow(), 0);
  EXPECT_TRUE(GraphShows(hero, WithAlphaFromRed(hero_, heroAlpha_), true));

  ASSERT_EQ(ApiSetGraphRestoreHandler(nullptr), 0);
  EXPECT_EQ(RestoreGraphicsAfterDeviceLoss(), 0);
  EXPECT_EQ(HandlerCalls.size(), 1u);
  EXPECT_TRUE(GraphShows(hero, WithAlphaFromRed(hero_, heroAlpha_), true));
}

// The main window's activation restores what was lost; an active full
// screen of the running game that finds pixels lost is rebuilt and its
// graphs reloaded (through the game's handler here, which counts).
TEST_F(GraphRestore, AnActivationRebuildsAFullScreenThatLostItsPixels) {
  const struct {
    const char* name;
    bool windowMode;
    bool lose;
    int minimized;
    size_t rebuilds;
  } cases[] = {
      {"full screen, lost", false, true, 0, 1},
      {"full screen, lost, minimised", false, true, 1, 0},
      {"full screen, nothing lost", false, false, 0, 0},
      {"window, lost", true, true, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Start(DrawPath::DirectDraw, c.windowMode, 32), 0);
    GetSystemRecord().run.running = 1;
    SetGraphRestoreHandler(GameRestoreHandler);
    HandlerCalls.clear();
    const int sheet = LoadGraphFromFile("Sheet.png", 0, 0, 0);
    if (c.lose) LoseSurfaces();
    SendMessageA(window_, WM_ACTIVATE, WA_ACTIVE | c.minimized << 16, 0);
    EXPECT_EQ(HandlerCalls.size(), c.rebuilds);
    // Whatever happened, the surfaces are usable again.
    EXPECT_FALSE(LockFails(sheet));
    EXPECT_EQ(DisplayDevice.back->IsLost(), DD_OK);
    GetSystemRecord().run.running = 0;
    EndDirectDrawSystem();
  }
}

TEST_F(GraphRestore, RestoringAGraphsSurfacesReportsLostPixels) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, true, 32), 0);
  const int hero = LoadGraphFromFile("Hero.png", 0, 0, 0);    // alpha: a software image
  const int sheet = LoadGraphFromFile("Sheet.png", 0, 0, 0);  // a surface
  EXPECT_EQ(RestoreGraphSurfaces(sheet), 0);
  LoseSurfaces();
  EXPECT_TRUE(LockFails(sheet));
  EXPECT_EQ(RestoreGraphSurfaces(sheet), -1);  // back, without its pixels
  EXPECT_EQ(RestoreGraphSurfaces(sheet), 0);
  EXPECT_FALSE(LockFails(sheet));
  EXPECT_EQ(RestoreGraphSurfaces(hero), 0);
  EXPECT_EQ(RestoreGraphSurfaces(-1), -1);
  GraphicsState.inactive = 1;
  EXPECT_EQ(RestoreGraphSurfaces(sheet), 0);
  GraphicsState.inactive = 0;
}

// Fonts are made again in their slots with their check values: every
// handle the game holds stays valid and draws as before.
TEST_F(GraphRestore, FontHandlesStayValidAfterALoss) {
  const std::string text = "A\x8A\xBF\x8E\x9A";  // A漢字
  for (const DrawPath path : {DrawPath::DirectDraw, DrawPath::SoftwareImage}) {
    SCOPED_TRACE(path == DrawPath::DirectDraw ? "DirectDraw" : "software images");
    ASSERT_EQ(Start(path, true, 32), 0);
    const int spaced = CreateFontToHandle(nullptr, 20, -1, 1, -1, -1, 0, -1, -1);
    const int smooth = CreateFontToHandle(kMsMincho.c_str(), 24, -1, 3, -1, 2, 0, -1, -1);
    SetFontCharSpacing(4, spaced);
    const int defaultFont = QueryDefaultFontHandle();
    const int width = MeasureTextWithFont(text.c_str(), -1, spaced, 0);
    const int smoothWidth = MeasureTextWithFont(text.c_str(), -1, smooth, 0);
    const uint32_t white = PackScreenColor(255, 255, 255);
    auto drawn = [&] {
      FillMemImgRect(&ScreenDevice.backImage, nullptr, 0);
      EXPECT_EQ(DrawTextWithFont(10, 10, text.c_str(), white, spaced, 0, 0), 0);
      const MEMIMG& back = ScreenDevice.backImage;
      return std::vector<uint8_t>(back.pixels, back.pixels + back.pitch * back.height);
    };
    const std::vector<uint8_t> before = path == DrawPath::SoftwareImage ? drawn() : std::vector<uint8_t>{};

    if (path == DrawPath::DirectDraw) LoseSurfaces();
    EXPECT_EQ(RestoreGraphicsAfterDeviceLoss(), 0);

    for (const int font : {spaced, smooth, defaultFont}) EXPECT_TRUE(IsFontHandleValid(font));
    EXPECT_EQ(QueryDefaultFontHandle(), defaultFont);
    EXPECT_EQ(MeasureTextWithFont(text.c_str(), -1, spaced, 0), width);
    EXPECT_EQ(MeasureTextWithFont(text.c_str(), -1, smooth, 0), smoothWidth);
    EXPECT_EQ(CreateFontCacheSurfaces(smooth), 0);
    if (path == DrawPath::SoftwareImage) {
      SelectDrawScreen(kBackScreen);
      EXPECT_EQ(drawn(), before);
    }
    EndDirectDrawSystem();
    ScreenDevice.softwareImageFlag = 0;
  }
}

// Colour-fills the whole back surface; false when the blit fails.
bool FillBackSurface(uint32_t value) {
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  fx.dwFillColor = value;
  IDirectDrawSurface7* back = GetBackSurface();
  return back != nullptr && back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx) == DD_OK;
}

// Draws every piece of a texture graph at (x, y) of the back screen through
// the current Direct3D device, one quad a piece, its texels copied as they
// are; false when a call fails.
bool DrawTexturesOnBackScreen(int graph, int x, int y) {
  IDirect3DDevice7* device = GetCurrentDevice3D();
  const GraphRecord* record = LookupGraph(graph);
  if (device == nullptr || record == nullptr || !record->format.texture) return false;
  bool drawn = device->SetRenderTarget(GetBackSurface(), 0) == DD_OK && device->BeginScene() == DD_OK;
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  for (int i = 0; drawn && i < record->pieceCount; ++i) {
    const Surface3DRecord* piece = LookupSurface3D(record->pieces[i]);
    const ImageRecord* image = piece ? LookupImageRecord(piece->image) : nullptr;
    if (image == nullptr || image->surface == nullptr) return false;
    TextureVertex corners[4];
    for (int c = 0; c < 4; ++c) {
      corners[c] = piece->corners[c];
      corners[c].x += static_cast<float>(x) - 0.5f;
      corners[c].y += static_cast<float>(y) - 0.5f;
    }
    drawn = device->SetTexture(0, image->surface->surface.Get()) == DD_OK &&
            device->DrawPrimitive(D3DPT_TRIANGLESTRIP, kVertexFormats[1], corners, 4, 0) == DD_OK;
  }
  device->SetTexture(0, nullptr);
  return device->EndScene() == DD_OK && drawn;
}

// The back screen's pixels (0x00RRGGBB) over a rectangle, row by row.
std::vector<uint32_t> BackScreenRgb(int x, int y, int width, int height) {
  std::vector<uint32_t> rgb;
  IDirectDrawSurface7* back = GetBackSurface();
  DDSURFACEDESC2 desc{};
  if (back == nullptr || back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return rgb;
  for (int row = y; row < y + height; ++row)
    for (int column = x; column < x + width; ++column) {
      uint32_t v;
      std::memcpy(&v, static_cast<const uint8_t*>(desc.lpSurface) + row * desc.lPitch + column * 4, 4);
      rgb.push_back(v & 0xFFFFFF);
    }
  back->Unlock(nullptr);
  return rgb;
}

std::vector<uint32_t> PictureRgb(const RgbaPicture& picture) {
  std::vector<uint32_t> rgb;
  for (uint32_t argb : picture.pixels) rgb.push_back(argb & 0xFFFFFF);
  return rgb;
}

// Texture graphs lose their pixels with the device; the device comes back on
// the same record and the reloaded graphs draw the same frame as before.
TEST_F(GraphRestore, AfterALossTextureGraphsDrawTheSameFrameAgain) {
  ASSERT_EQ(Start(DrawPath::Direct3D, true, 32), 0);
  ASSERT_EQ(Direct3DState.ready, 1);
  const int sheet = LoadGraphFromFile("Sheet.png", 1, 0, 0);
  const int left = DeriveSubGraph(1, 2, 4, 5, sheet);
  ASSERT_GE(left, 0);
  ASSERT_EQ(LookupGraph(sheet)->format.texture, 1);
  ASSERT_TRUE(FillBackSurface(0));
  ASSERT_TRUE(DrawTexturesOnBackScreen(sheet, 10, 20));
  ASSERT_TRUE(DrawTexturesOnBackScreen(left, 40, 20));
  const std::vector<uint32_t> before = BackScreenRgb(0, 0, 64, 32);
  EXPECT_EQ(BackScreenRgb(10, 20, 12, 8), PictureRgb(sheet_));
  EXPECT_EQ(BackScreenRgb(40, 20, 4, 5), PictureRgb(CropPicture(sheet_, 1, 2, 4, 5)));

  const int record = Direct3DState.currentDevice;
  EXPECT_EQ(RestoreGraphicsAfterDeviceLoss(), 0);
  EXPECT_EQ(Direct3DState.currentDevice, record);
  ASSERT_NE(GetCurrentDevice3D(), nullptr);
  EXPECT_EQ(CountLiveDirect3DDevices(), 1);
  ASSERT_TRUE(FillBackSurface(0));
  ASSERT_TRUE(DrawTexturesOnBackScreen(sheet, 10, 20));
  ASSERT_TRUE(DrawTexturesOnBackScreen(left, 40, 20));
  EXPECT_EQ(BackScreenRgb(0, 0, 64, 32), before);
}

// A display change in window mode is followed by a rebuild, unless the
// screen could not be shown any more or no game handler would reload.
TEST_F(GraphRestore, ADisplayChangeInWindowModeRebuildsOrCannotBeFollowed) {
  const struct {
    const char* name;
    bool handler;
    int bits, width, height;
    int result;
    size_t rebuilds;
  } cases[] = {
      {"no change", true, 32, 640, 480, 0, 0},        {"bigger desktop", true, 32, 1920, 1080, 0, 1},
      {"16 bits", true, 16, 1920, 1080, 0, 1},        {"no handler", false, 32, 1920, 1080, -1, 0},
      {"24 bits", true, 24, 1920, 1080, -1, 0},       {"8 bits", true, 8, 1920, 1080, -1, 0},
      {"smaller desktop", true, 32, 600, 400, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Start(DrawPath::DirectDraw, true, 32), 0);
    SetGraphRestoreHandler(c.handler ? GameRestoreHandler : nullptr);
    HandlerCalls.clear();
    LoadGraphFromFile("Hero.png", 0, 0, 0);
    EXPECT_EQ(WindowPumpLinks->followDisplayChange(c.bits, c.width, c.height), c.result);
    EXPECT_EQ(HandlerCalls.size(), c.rebuilds);
    EndDirectDrawSystem();
  }
}

}  // namespace
