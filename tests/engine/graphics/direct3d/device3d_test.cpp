// The Direct3D device of the library: its start-up on devices of every kind
// the stand-in's driver can report, the fall-back to software images, the
// texture-format table, the records and the steps around a device loss.
#include "engine/graphics/direct3d/device3d.h"
#include "engine/graphics/direct3d/device3d_texts.h"
#include "engine/graphics/direct3d/surface3d.h"
#include "engine/graphics/graphics_system.h"
#include "engine/graphics/graphs/graph_loading_texts.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/images/image_record.h"
#include "platform/d3d/d3d.h"
#include "tests/engine/graphics/display/display_log_fixture.h"
#include "tests/engine/graphics/graphs/graphics_fixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using Kind = Direct3DCall::Kind;

D3DDEVICEDESC7 Standard() { return StandardDeviceDescription(); }

// --- Poorer drivers: each entry replaces one part of the real table. A
// driver of one device: the standard one with one change.
template <void (*Change)(D3DDEVICEDESC7&)>
int OneDevice(D3DDEVICEDESC7* out, int max) {
  D3DDEVICEDESC7 d = Standard();
  Change(d);
  // Writes no further than max allows but reports the full count, as the other table entries here
  // do.
  if (max > 0) out[0] = d;
  return 1;
}
// Fit for 32-bit targets alone, so a start at 16-bit colour finds no device for its depth.
void RendersTo32BitsOnly(D3DDEVICEDESC7& d) { d.dwDeviceRenderBitDepth = DDBD_32; }
void RendersTo16BitsOnly(D3DDEVICEDESC7& d) { d.dwDeviceRenderBitDepth = DDBD_16; }
// The RGB device rasterises on the processor; the start-up is expected to pass it over as if there
// were no device.
void RasterisesInSoftware(D3DDEVICEDESC7& d) { d.deviceGUID = IID_IDirect3DRGBDevice; }
// The flag is added to the standard texture capabilities, which otherwise stay as they are.
void TakesSquareTexturesOnly(D3DDEVICEDESC7& d) { d.dpcTriCaps.dwTextureCaps |= D3DPTEXTURECAPS_SQUAREONLY; }
constexpr auto DevicesFor32BitsOnly = OneDevice<RendersTo32BitsOnly>;
constexpr auto DevicesFor16BitsOnly = OneDevice<RendersTo16BitsOnly>;
constexpr auto SoftwareDeviceOnly = OneDevice<RasterisesInSoftware>;
constexpr auto SquareOnlyDevice = OneDevice<TakesSquareTexturesOnly>;
int NoZFormats(const GUID&, DDPIXELFORMAT*, int) { return 0; }
// The one 16-bit format here carries alpha (4:4:4:4), so a search for a plain 16-bit format comes
// up empty although 16-bit and plain formats are both offered.
int WideTextureFormatsOnly(DDPIXELFORMAT* out, int max) {
  const DDPIXELFORMAT formats[] = {MakeTexturePixelFormat(32, 0, 0xFF0000, 0xFF00, 0xFF),
                                   MakeTexturePixelFormat(32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF),
                                   MakeTexturePixelFormat(16, 0xF000, 0xF00, 0xF0, 0xF)};
  for (int i = 0; i < 3 && i < max; ++i) out[i] = formats[i];
  return 3;
}
// A refusal answers one kind of call with an error and every other with DD_OK, so the start-up
// runs normally up to the step under test.
HRESULT RefuseCreateDevice(const Direct3DCall& call) {
  return call.kind == Kind::CreateDevice ? DDERR_OUTOFMEMORY : DD_OK;
}
HRESULT RefuseQuery(const Direct3DCall& call) { return call.kind == Kind::QueryInterface ? E_NOINTERFACE : DD_OK; }
// Stage state is set on a device, so this refusal strikes after CreateDevice has succeeded; the
// start-up then has a live device to give back.
HRESULT RefuseStageZeroAddress(const Direct3DCall& call) {
  const bool address = call.kind == Kind::SetTextureStageState && call.state == D3DTSS_ADDRESS;
  return address && call.stage == 0 ? DDERR_GENERIC : DD_OK;
}

// Names the driver entries a case replaces; an entry left null keeps the one in force. The entries
// are plain function pointers, so a replacement cannot carry captured data.
struct DriverChange {
  int (*devices)(D3DDEVICEDESC7*, int) = nullptr;
  int (*zBufferFormats)(const GUID&, DDPIXELFORMAT*, int) = nullptr;
  int (*textureFormats)(DDPIXELFORMAT*, int) = nullptr;
  HRESULT (*refuse)(const Direct3DCall&) = nullptr;

  Direct3DDriver Applied() const {
    // Starts from the driver in force at the time of the call. As an argument of an Override it is
    // worked out before that override takes hold, so it holds the earlier entries plus the change.
    Direct3DDriver driver = Direct3DDriverSeam.Get();
    if (devices) driver.devices = devices;
    if (zBufferFormats) driver.zBufferFormats = zBufferFormats;
    if (textureFormats) driver.textureFormats = textureFormats;
    if (refuse) driver.refuse = refuse;
    return driver;
  }
};

using Direct3DStart = DisplayLogTest;

// Runs the whole graphics start-up once per driver. A poor device must not fail the start-up: it
// still answers 0, but leaves Direct3D off and graphs in software images.
TEST_F(Direct3DStart, APoorDeviceIsLoggedAndTheLibraryFallsBackToSoftwareImages) {
  struct Case {
    const char* name;
    DriverChange change;
    const char* line;  // the start-up's own line; null when it logs none
    bool direct3D;
  };
  const Case cases[] = {
      {"standard", {}, kMsgD3DInitDone, true},
      {"no device for the depth", {.devices = DevicesFor32BitsOnly}, kMsgD3DNoDevice, false},
      {"a software device only", {.devices = SoftwareDeviceOnly}, kMsgD3DNoDevice, false},
      {"no Z format", {.zBufferFormats = NoZFormats}, kMsgD3DNoZBuffer, false},
      {"no plain 16-bit texture format", {.textureFormats = WideTextureFormatsOnly}, kMsgD3DNoTextureFormat, false},
      {"CreateDevice fails", {.refuse = RefuseCreateDevice}, kMsgDevice3DCreateFailed, false},
      {"no Direct3D object", {.refuse = RefuseQuery}, kMsgD3DObjectFailed, false},
      {"address mode refused", {.refuse = RefuseStageZeroAddress}, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives for one turn of the loop, so each case changes the driver that was in force before the
    // test and not the one of the case before.
    Seam<Direct3DDriver>::Override driver(Direct3DDriverSeam, c.change.Applied());
    // The records are cleared because the cases share them; otherwise the switch to software
    // images in one case could carry into the next.
    ScreenDevice = ScreenDeviceRecord{};
    DisplayDevice = DisplayDeviceRecord{};
    ResetGraphicsState();
    CreateLogFile();
    GetSystemRecord().windowSettings.windowMode = 0;
    // The depth of 16 is what makes the 32-bit-only device unfit and the missing plain 16-bit
    // texture format matter.
    ScreenDevice.requestedColorBits = ScreenDevice.colorBits = 16;

    ASSERT_EQ(InitGraphicsDevice(window_), 0);
    if (c.line != nullptr) {
      EXPECT_TRUE(Logged(c.line)) << Log();
    }
    // The switch is logged exactly when Direct3D did not come up, including the refused address
    // mode, which has no line of its own.
    EXPECT_EQ(Logged(kMsgSwitchToSoftware), !c.direct3D) << Log();
    EXPECT_EQ(IsSoftwareImageMode(), c.direct3D ? 0 : 1);
    EXPECT_EQ(Direct3DState.ready, c.direct3D ? 1 : 0);
    EXPECT_EQ(GetCurrentDevice3D() != nullptr, c.direct3D);
    // Catches a device that was created and then not released, as could happen when the address
    // mode is refused after CreateDevice.
    EXPECT_EQ(CountLiveDirect3DDevices(), c.direct3D ? 1 : 0);
    // A graph must be creatable either way; its texture flag shows which path really made it.
    const int graph = CreateBlankGraph(8, 8, 0);
    ASSERT_GE(graph, 0);
    EXPECT_EQ(LookupGraph(graph)->format.texture, c.direct3D ? 1 : 0);
    EXPECT_EQ(EndGraphicsDevice(), 0);
    EXPECT_EQ(Direct3DState.object, nullptr);
    EXPECT_EQ(Direct3DState.ready, 0);
    EXPECT_EQ(CountLiveDirect3DDevices(), 0);
  }
}

TEST_F(Direct3DStart, StartAndEndLogTheirLinesInOrder) {
  ASSERT_EQ(Start(DrawPath::Direct3D, false, 16), 0);
  EXPECT_EQ(EndDirect3DSystem(), 0);
  const std::string log = Log();
  // Joined into one string, so the second text must follow the first with nothing logged between
  // them.
  const std::string created = std::string(kMsgDevice3DCreating) + kMsgDevice3DCreated;
  // The message is a format text: it is cut before its first '%', and the list below adds the
  // number expected there, the standard device's largest texture size of 2048.
  const std::string sizes = std::string(kMsgD3DTextureSizes).substr(0, std::string(kMsgD3DTextureSizes).find('%'));
  const std::string lines[] = {
      kMsgD3DInitStart,
      kMsgD3DObjectGetting,
      kMsgD3DObjectGot,
      created,
      sizes + "2048 ",
      "D_D3DPTEXTURECAPS_POW2 = 0  D_D3DPTEXTURECAPS_SQUAREONLY = 0 \n",
      kMsgD3DTextureFormats,
      kMsgD3DPlainFormats,
      "\t\t BIT:16  RED:5  GREEN:6  BLUE:5 \n",
      "\t\t RED:00f800 GREEN:0007e0 BLUE:00001f \n",
      "\t\t BIT:32  RED:8  GREEN:8  BLUE:8 \n",
      kMsgD3DAlphaFormats,
      "\t\t BIT:16  ALPHA:4  RED:4  GREEN:4  BLUE:4 \n",
      "\t\t ALPHA:0000f000 RED:00000f00 GREEN:000000f0 BLUE:0000000f \n",
      "\t\t BIT:32  ALPHA:8  RED:8  GREEN:8  BLUE:8 \n",
      kMsgD3DInitDone,
      kMsgD3DEndStart,
      kMsgDevice3DDeleted,
      kMsgD3DEndDone,
  };
  // Each search begins where the last match ended. Other lines may stand between the expected
  // ones, but a line out of order is not found, and one occurrence cannot serve two entries.
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << " after " << at << "\n" << log;
    at = found + line.size();
  }
}

// A mode the device cannot draw is refused, and the screen goes back to the
// mode before it with Direct3D running, as the display falls back when its
// surfaces cannot be made.
TEST_F(Direct3DStart, AModeChangeTheDeviceCannotDrawFallsBackToTheModeBefore) {
  // The first start at 16 bits suits this device; the change to 32 bits is what it cannot draw.
  Seam<Direct3DDriver>::Override driver(Direct3DDriverSeam, DriverChange{.devices = DevicesFor16BitsOnly}.Applied());
  ASSERT_EQ(Start(DrawPath::Direct3D, false, 16), 0);
  ASSERT_EQ(Direct3DState.ready, 1);
  CreateLogFile();
  // The call answers -1 even though a working mode is restored, so the checks below look at the
  // state and not at the result alone.
  EXPECT_EQ(SetScreenModeParams(640, 480, 32, -1), -1);
  EXPECT_TRUE(Logged(kMsgD3DNoDevice)) << Log();
  EXPECT_EQ(ScreenDevice.colorBits, 16);
  EXPECT_EQ(Direct3DState.ready, 1);
  // Exactly one device: none left over from the failed change, and one there for the restored
  // mode.
  EXPECT_EQ(CountLiveDirect3DDevices(), 1);
  // The ready flag alone would not prove the device usable; a new graph that is a texture does.
  const int graph = CreateBlankGraph(8, 8, 0);
  ASSERT_GE(graph, 0);
  EXPECT_EQ(LookupGraph(graph)->format.texture, 1);
}

// --- The texture-format table.
std::vector<DDPIXELFORMAT> OfferedFormats;
// The driver entry is a plain function pointer, so the formats reach it through OfferedFormats,
// which each case fills before its device starts.
int OfferedTextureFormats(DDPIXELFORMAT* out, int max) {
  const int count = static_cast<int>(OfferedFormats.size());
  for (int i = 0; i < count && i < max; ++i) out[i] = OfferedFormats[i];
  return count;
}

// Bit count and masks stay as they were, so only the added flag can tell the start-up to pass the
// format over.
DDPIXELFORMAT Flagged(DDPIXELFORMAT format, DWORD flags) {
  format.dwFlags |= flags;
  return format;
}

using TextureFormats = GraphicsTest;

// Each case starts a device on a list of offered formats and compares the whole table. In the
// standard case entries 0 and 1 are the plain 16- and 32-bit formats, 2 and 3 those with an alpha
// channel, 4 and 5 those for the alpha test. A missing depth borrows the other one: with 5:6:5
// alone, entry 1 is 5:6:5 too. Alpha entries never borrow a plain format; they stay empty. A 4-bit
// alpha serves all alpha entries, a 1-bit alpha entry 4 alone.
TEST_F(TextureFormats, EachKindTakesTheFormatTheRulesGiveIt) {
  const DDPIXELFORMAT r565 = MakeTexturePixelFormat(16, 0, 0xF800, 0x7E0, 0x1F);
  const DDPIXELFORMAT x555 = MakeTexturePixelFormat(16, 0, 0x7C00, 0x3E0, 0x1F);
  const DDPIXELFORMAT a1555 = MakeTexturePixelFormat(16, 0x8000, 0x7C00, 0x3E0, 0x1F);
  const DDPIXELFORMAT a4444 = MakeTexturePixelFormat(16, 0xF000, 0xF00, 0xF0, 0xF);
  const DDPIXELFORMAT x888 = MakeTexturePixelFormat(32, 0, 0xFF0000, 0xFF00, 0xFF);
  const DDPIXELFORMAT a888 = MakeTexturePixelFormat(32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF);
  // Two bits of alpha: neither the 1-bit, the 4-bit nor the 8-bit kind, so no entry may take it.
  const DDPIXELFORMAT a2_10 = MakeTexturePixelFormat(32, 0xC0000000u, 0x3FF00000, 0xFFC00, 0x3FF);
  // All zero, so the comparisons below expect a bit depth and masks of 0 for an entry that stays
  // empty.
  const DDPIXELFORMAT none{};
  struct Case {
    const char* name;
    std::vector<DDPIXELFORMAT> offered;
    DDPIXELFORMAT expected[kTextureFormatKinds];  // none: the entry stays empty
  };
  const Case cases[] = {
      {"the standard driver's",
       {r565, x888, a4444, a888, a1555},
       {r565, x888, a4444, a888, a1555, a888, r565, x888, a888}},
      {"no alpha formats", {r565, x888}, {r565, x888, none, none, none, none, r565, x888, none}},
      {"16 bits only", {r565}, {r565, r565, none, none, none, none, r565, r565, none}},
      // The screen's 5:6:5 replaces the first 16-bit format; a later other
      // one does not.
      {"the screen's format later", {x555, r565, x555}, {r565, r565, none, none, none, none, r565, r565, none}},
      {"1-bit alpha only", {r565, a1555}, {r565, r565, none, none, a1555, none, r565, r565, none}},
      {"4-bit alpha only", {r565, a4444}, {r565, r565, a4444, a4444, a4444, a4444, r565, r565, a4444}},
      {"an alpha mask of no kind", {r565, a2_10}, {r565, r565, none, none, none, none, r565, r565, none}},
      // Each would fill an entry that stays empty.
      {"luminance, bump, FourCC and alpha-only formats passed over",
       {Flagged(a4444, DDPF_LUMINANCE), Flagged(x888, DDPF_FOURCC), Flagged(a1555, DDPF_BUMPDUDV),
        Flagged(a4444, DDPF_BUMPLUMINANCE), Flagged(a888, DDPF_ALPHA), r565},
       {r565, r565, none, none, none, none, r565, r565, none}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OfferedFormats = c.offered;
    Seam<Direct3DDriver>::Override driver(Direct3DDriverSeam,
                                          DriverChange{.textureFormats = OfferedTextureFormats}.Applied());
    // Made after the override so that its start-up sees the offered formats, and destroyed before
    // it, since locals go in reverse order.
    BareDirect3D device(16);
    ASSERT_TRUE(device.Started());
    for (int kind = 0; kind < kTextureFormatKinds; ++kind) {
      SCOPED_TRACE(kind);
      const DDPIXELFORMAT& want = c.expected[kind];
      const ColorFormat& got = GetTextureKindColorFormat(kind);
      // The alpha mask counts only when the format's flags say that its pixels have alpha.
      const DWORD wantAlpha = (want.dwFlags & DDPF_ALPHAPIXELS) ? want.dwRGBAlphaBitMask : 0;
      EXPECT_EQ(got.bitDepth, want.dwRGBBitCount);
      EXPECT_EQ(got.alphaMask, wantAlpha);
      EXPECT_EQ(got.redMask, want.dwRBitMask);
      // The table keeps each entry in two forms; this checks that the DirectDraw form names the
      // same format as the ColorFormat above.
      EXPECT_EQ(GetTexturePixelFormat(kind).dwRBitMask, want.dwRBitMask);
    }
  }
}

// Width and height limits differ on purpose, so that taking the wrong side shows.
int DevicesWithSizes(D3DDEVICEDESC7* out, int max) {
  D3DDEVICEDESC7 d = Standard();
  d.dwMinTextureWidth = 8, d.dwMinTextureHeight = 4;
  d.dwMaxTextureWidth = 1024, d.dwMaxTextureHeight = 512;
  if (max > 0) out[0] = d;
  return 1;
}
// A driver that states no limits at all, for which the defaults must step in.
int DevicesWithoutSizes(D3DDEVICEDESC7* out, int max) {
  D3DDEVICEDESC7 d = Standard();
  d.dwMinTextureWidth = d.dwMinTextureHeight = d.dwMaxTextureWidth = d.dwMaxTextureHeight = 0;
  if (max > 0) out[0] = d;
  return 1;
}

// Of the sides 8 x 4 the minimum is 4, and of 1024 x 512 the maximum is 512. Limits of 0 give 32
// and 256. The square-only device keeps the standard limits, 1 and 2048, and sets squareOnly.
TEST_F(TextureFormats, TheSizeLimitsAreTheSmallerSidesOrTheDefaults) {
  struct Case {
    int (*devices)(D3DDEVICEDESC7*, int);
    int min, max, squareOnly;
  } cases[] = {
      {DevicesWithSizes, 4, 512, 0},
      {DevicesWithoutSizes, 32, 256, 0},
      {SquareOnlyDevice, 1, 2048, 1},
  };
  for (const Case& c : cases) {
    Seam<Direct3DDriver>::Override driver(Direct3DDriverSeam, DriverChange{.devices = c.devices}.Applied());
    BareDirect3D device;
    ASSERT_TRUE(device.Started());
    EXPECT_EQ(Direct3DState.minTextureSize, c.min);
    EXPECT_EQ(Direct3DState.maxTextureSize, c.max);
    EXPECT_EQ(Direct3DState.squareOnly, c.squareOnly);
  }
}

// --- Texture graphs on a square-only device.
using SquareTextures = GraphicsTest;

TEST_F(SquareTextures, OblongPiecesBecomeSquaresAndAGraphPast64PiecesIsRefused) {
  Seam<Direct3DDriver>::Override driver(Direct3DDriverSeam, DriverChange{.devices = SquareOnlyDevice}.Applied());
  BareDirect3D device;
  ASSERT_TRUE(device.Started());
  // Counted before any graph exists, so that the refused graph can be shown to leave no image
  // record behind.
  const int images = CountImageRecords();
  struct Case {
    int width, height, pieces, side;
  } cases[] = {
      {512, 256, 2, 256},  // one 512 x 256 piece: two squares side by side
      {1024, 16, 64, 16},  // one 1024 x 16 piece: 64 squares, the most a graph holds
      {2048, 16, -1, 0},   // two 1024 x 16 pieces: 128 squares are refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const int graph = CreateBlankGraph(c.width, c.height, 0);
    // A refused graph must undo whatever it had made. The surface count can be compared with 0
    // because the earlier cases free their graphs.
    if (c.pieces < 0) {
      EXPECT_EQ(graph, -1);
      EXPECT_EQ(CountSurfaces3D(), 0);
      EXPECT_EQ(CountImageRecords(), images);
      continue;
    }
    ASSERT_GE(graph, 0);
    const GraphRecord* record = LookupGraph(graph);
    ASSERT_EQ(record->pieceCount, c.pieces);
    for (int i = 0; i < record->pieceCount; ++i) {
      const Surface3DRecord* piece = LookupSurface3D(record->pieces[i]);
      ASSERT_NE(piece, nullptr);
      // The squares stand in one row from left to right: the 512 x 256 graph has its pieces at x 0
      // and 256.
      EXPECT_EQ(piece->x, i * c.side);
      EXPECT_EQ(piece->usedWidth, c.side);
      EXPECT_EQ(piece->usedHeight, c.height);
      const ImageRecord* image = LookupImageRecord(piece->image);
      // The image behind a piece must itself be square, since that is all the device accepts.
      EXPECT_EQ(image->width, c.side);
      EXPECT_EQ(image->height, c.side);
    }
    FreeGraph(graph, 0);
  }
}

// Texture images are texture surfaces of the stand-in in the kind's format.
TEST_F(SquareTextures, TextureImagesAreDeviceTexturesInTheirKindsFormat) {
  StartDirect3D();
  GraphicsState.colorDepthOption = 32;
  const int graph = CreateBlankGraph(40, 20, 0);
  ASSERT_GE(graph, 0);
  const GraphRecord* record = LookupGraph(graph);
  const ImageRecord* image = LookupImageRecord(LookupSurface3D(record->pieces[0])->image);
  ASSERT_NE(image->surface, nullptr);
  DDSURFACEDESC2 desc{};
  // DirectDraw needs the structure's size filled in before it will describe a surface.
  desc.dwSize = sizeof(desc);
  ASSERT_EQ(image->surface->surface->GetSurfaceDesc(&desc), DD_OK);
  EXPECT_TRUE(desc.ddsCaps.dwCaps & DDSCAPS_TEXTURE);
  // The expected format is looked up from the graph's own kind, so the check holds whichever kind
  // the options lead to.
  const DDPIXELFORMAT& want = GetTexturePixelFormat(TextureFormatKind(record->format));
  EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, want.dwRGBBitCount);
  EXPECT_EQ(desc.ddpfPixelFormat.dwRGBAlphaBitMask, want.dwRGBAlphaBitMask);
  EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, want.dwRBitMask);
}

// A lost texture cannot be locked: the upload goes through a temporary
// texture that the device loads into it, at the rectangle's own place.
using TextureUploads = GraphicsTest;

TEST_F(TextureUploads, ALostTextureTakesItsPixelsThroughATemporaryTexture) {
  StartDirect3D();
  GraphicsState.colorDepthOption = 32;
  GraphicsState.alphaTestOption = 0;
  const int graph = CreateBlankGraph(20, 10, 0);
  ASSERT_GE(graph, 0);
  const ImageRecord* image = LookupImageRecord(LookupSurface3D(LookupGraph(graph)->pieces[0])->image);
  const DirectDrawSurface& texture = *image->surface;
  // The comparison below reads four bytes for each pixel, which is right only for a 32-bit
  // texture.
  ASSERT_EQ(texture.format.bitDepth, 32);
  const GraphImage& picture = RandomImage(20, 10, 3);
  // Reads one pixel and drops its top byte, so that alpha or unused bits do not count as a
  // difference.
  auto rgb = [](const uint8_t* row, int x) {
    uint32_t v;
    std::memcpy(&v, row + x * 4, 4);
    return v & 0xFFFFFF;
  };
  struct Case {
    IntRect rect;
    int x, y;
  } cases[] = {{{0, 0, 20, 10}, 0, 0}, {{2, 3, 7, 9}, 11, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // Lost anew for each case, because the transfer before it is expected to have brought the
    // texture back.
    SimulateSurfaceLoss(texture.surface.Get());
    ASSERT_EQ(TransferImageRectToGraph(picture, nullptr, c.rect, c.x, c.y, graph), 0);
    EXPECT_EQ(texture.surface->IsLost(), DD_OK);
    int differing = 0;
    for (int y = c.rect.top; y < c.rect.bottom; ++y)
      for (int x = c.rect.left; x < c.rect.right; ++x) {
        // Maps a source pixel to its place in the texture. In the second case the source rectangle
        // starts at (2, 3) and goes to (11, 1), so source row 8 is compared with texture row 6 and
        // source column 6 with texture column 15.
        const uint8_t* textureRow = texture.pixels + (c.y + y - c.rect.top) * texture.pitch;
        differing += rgb(textureRow, c.x + x - c.rect.left) != rgb(picture.pixels + y * picture.pitch, x);
      }
    // Counting the differences gives one failure per case instead of one per pixel.
    EXPECT_EQ(differing, 0);
  }
}

// An alpha-test texture (a keyed graph without alpha channel) gets alpha 0
// at the transparent colour of an image without alpha, so that the alpha test
// keys it as a colour key would. An image with alpha brings its own alpha (the
// glyph cache draws glyph coverage that way), whatever its colour.
TEST_F(TextureUploads, AlphaTestTexturesKeyTheTransparentColourOfImagesWithoutAlpha) {
  // Uploads four pixels to a keyed graph at both depths, from images with and without alpha, and
  // reads the alpha bits straight from the texture's memory.
  StartDirect3D();
  GraphicsState.alphaTestOption = 1;
  GraphicsState.transparentColor = 0;
  // Black with full alpha, a plain colour, white with alpha 0, and a blue of 4 that is almost
  // black. Without source alpha the black is keyed and the white stays; with it the two change
  // places, because the image's own alpha decides.
  const uint32_t pixels[] = {0xFF000000u, 0xFFC04080u, 0x00FFFFFFu, 0xFF000004u};
  struct Case {
    int bits;
    bool sourceAlpha;
    bool opaque[4];
  } cases[] = {{32, false, {false, true, true, true}},
               {16, false, {false, true, true, false}},  // blue 4 is 0 in 5 bits: the key
               {32, true, {true, true, false, true}},
               {16, true, {true, true, false, true}}};
  for (const Case& c : cases) {
    // Depth and alpha in one number: 321 is 32 bits with source alpha, 160 is 16 bits without.
    SCOPED_TRACE(c.bits * 10 + c.sourceAlpha);
    GraphicsState.colorDepthOption = c.bits;
    const int graph = CreateBlankGraph(4, 1, 0);
    ASSERT_GE(graph, 0);
    const GraphRecord* record = LookupGraph(graph);
    // Entries 4 and 5 are the alpha-test formats; with any other kind the test would not reach the
    // keying it is about.
    ASSERT_EQ(TextureFormatKind(record->format), c.bits == 16 ? 4 : 5);
    GraphImage picture{};
    ASSERT_EQ(c.sourceAlpha ? AllocGraphImage32(4, 1, &picture) : AllocGraphImage24(4, 1, &picture), 0);
    for (int x = 0; x < 4; ++x)
      PutGraphImagePixel(&picture, x, 0, pixels[x] >> 16 & 0xFF, pixels[x] >> 8 & 0xFF, pixels[x] & 0xFF,
                         pixels[x] >> 24);
    ASSERT_EQ(TransferImageRectToGraph(picture, nullptr, IntRect{0, 0, 4, 1}, 0, 0, graph), 0);
    FreeGraphImage(&picture);
    const DirectDrawSurface& texture = *LookupImageRecord(LookupSurface3D(record->pieces[0])->image)->surface;
    // With an empty mask both comparisons below would hold for every pixel and say nothing.
    ASSERT_NE(texture.format.alphaMask, 0u);
    for (int x = 0; x < 4; ++x) {
      uint32_t v = 0;
      // Copies just the pixel's own bytes; the rest of v stays 0, so a 16-bit pixel does not pick
      // up its neighbour.
      std::memcpy(&v, texture.pixels + x * texture.format.bytesPerPixel, texture.format.bytesPerPixel);
      // Together the two checks demand alpha bits that are all set or all clear; a value in
      // between, possible with 8 bits of alpha, fails one of them.
      EXPECT_EQ((v & texture.format.alphaMask) == texture.format.alphaMask, c.opaque[x]) << "pixel " << x;
      EXPECT_EQ((v & texture.format.alphaMask) == 0, !c.opaque[x]) << "pixel " << x;
    }
  }
}

// --- Records and the steps around a device loss.
using DeviceRecords = GraphicsTest;

TEST_F(DeviceRecords, TheLossStepsAnswerAsTheStateSays) {
  // Never started: nothing to release, nothing to get again or end.
  EXPECT_EQ(ReleaseDirect3DObject(), -1);
  // Getting the object again when none was ever started counts as success with nothing done, while
  // the release above answers -1.
  EXPECT_EQ(AcquireDirect3DObject(), 0);
  EXPECT_EQ(Direct3DState.object, nullptr);
  EXPECT_EQ(EndDirect3DSystem(), -1);
  EXPECT_EQ(ClearTextures3D(), -1);
  EXPECT_EQ(CreateDevice3D(nullptr), -1);

  {
    BareDirect3D device;
    ASSERT_TRUE(device.Started());
    EXPECT_EQ(InitDirect3DSystem(), -1);  // started already
    // Three more records on the same target, then none is free.
    IDirectDrawSurface7* target = Direct3DState.devices[0].defaultTarget;
    // Record 0 is taken by the device's own start, so the new ones come out as 1 upwards in order.
    for (int record = 1; record < kDevice3DRecords; ++record) EXPECT_EQ(CreateDevice3D(target), record);
    EXPECT_EQ(CreateDevice3D(target), -1);
    EXPECT_EQ(CountLiveDirect3DDevices(), kDevice3DRecords);
    // Released in a scene and got again: the same record with a new device,
    // no scene open.
    ASSERT_EQ(GetCurrentDevice3D()->BeginScene(), DD_OK);
    // BeginScene was called on the device itself, so the record's flag is set by hand to match.
    Direct3DState.devices[0].sceneOpen = 1;
    EXPECT_EQ(ReleaseDirect3DObject(), 0);
    EXPECT_EQ(GetCurrentDevice3D(), nullptr);
    EXPECT_EQ(ReleaseDirect3DObject(), 0);  // the object was released already
    EXPECT_EQ(AcquireDirect3DObject(), 0);
    ASSERT_NE(GetCurrentDevice3D(), nullptr);
    EXPECT_EQ(Direct3DState.devices[0].sceneOpen, 0);
    // Direct3D refuses a scene inside another, so success here shows that the new device really
    // has none open.
    EXPECT_EQ(GetCurrentDevice3D()->BeginScene(), DD_OK);
    EXPECT_EQ(GetCurrentDevice3D()->EndScene(), DD_OK);
    EXPECT_EQ(AcquireDirect3DObject(), 0);  // got already
    // The current index outlives the release, so callers find the new device under the same
    // record.
    EXPECT_EQ(Direct3DState.currentDevice, 0);
  }
  EXPECT_EQ(CountLiveDirect3DDevices(), 0);
  EXPECT_EQ(AcquireDirect3DObject(), 0);  // ended: nothing comes back
  EXPECT_EQ(Direct3DState.object, nullptr);
}

// Walks the worst order of a device loss: release, a failed attempt to get the object again, then
// the end. The end must still clean up although no Direct3D object is left to work with.
TEST_F(DeviceRecords, TheEndAfterAFailedReacquireStillFreesTexturesAndRecords) {
  const int images = CountImageRecords();
  // Taken before the device exists, which is why its target shows up as one extra surface at the
  // end.
  const int surfaces = CountLiveSurfaces();
  BareDirect3D device;
  ASSERT_TRUE(device.Started());
  const int graph = CreateBlankGraph(700, 40, 0);
  ASSERT_GE(graph, 0);
  ASSERT_GT(CountSurfaces3D(), 0);
  EXPECT_EQ(ReleaseDirect3DObject(), 0);
  {
    // The refusal is confined to this block, so it hits the attempt to get the object again and
    // not the clean-up that follows.
    Seam<Direct3DDriver>::Override driver(Direct3DDriverSeam, DriverChange{.refuse = RefuseQuery}.Applied());
    EXPECT_EQ(AcquireDirect3DObject(), -1);
  }
  EXPECT_EQ(Direct3DState.object, nullptr);
  // Answers 0 although the object is already null: the missing object must not be taken for a
  // system that was never started.
  EXPECT_EQ(EndDirect3DSystem(), 0);
  EXPECT_EQ(Direct3DState.ready, 0);
  EXPECT_EQ(CountSurfaces3D(), 0);
  EXPECT_EQ(CountImageRecords(), images);
  for (const Device3DRecord& record : Direct3DState.devices) EXPECT_EQ(record.inUse, 0);
  EXPECT_EQ(CountLiveDirect3DDevices(), 0);
  EXPECT_EQ(EndDirect3DSystem(), -1);  // ended once
  // The graph's handle is freed after its textures have already gone with the end.
  FreeGraph(graph, 0);
  EXPECT_EQ(CountLiveSurfaces(), surfaces + 1);  // the device's own target is left
}

}  // namespace
