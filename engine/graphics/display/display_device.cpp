// The DirectDraw device: start-up and end, the display object, clipper and
// palette, the main surfaces and the software screen images.
#include "engine/graphics/display/display_device.h"

#include "engine/core/library/library_start.h"
#include "engine/core/library/log.h"
#include "engine/core/library/system_record.h"
#include "engine/core/window/main_window.h"
#include "engine/graphics/direct3d/device3d.h"
#include "engine/graphics/display/display_texts.h"
#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphics_system.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/movie/movie.h"
#include "engine/graphics/surfaces/blend_tables.h"
#include "engine/graphics/surfaces/surface2d.h"

#include <cstring>
#include <utility>

DisplayDeviceRecord DisplayDevice{};

namespace {

// A width of 0 leaves the size out, as for a primary surface, which takes its size from the
// display mode.
DDSURFACEDESC2 Describe(DWORD caps, int width, int height) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = caps;
  if (width > 0) {
    desc.dwFlags |= DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
  }
  return desc;
}

// The result code is dropped; callers test the returned reference for being empty instead. desc is
// taken by value, so a temporary can be passed and CreateSurface still gets a writable structure.
OwnedRef<IDirectDrawSurface7> MakeSurface(DDSURFACEDESC2 desc) {
  OwnedRef<IDirectDrawSurface7> surface;
  DisplayDevice.object->CreateSurface(&desc, surface.Receive(), nullptr);
  return surface;
}

// Null rectangles fill the whole surface. value must already be packed in the surface's own pixel
// format, since the blit writes it as it is.
void FillSurface(IDirectDrawSurface7* surface, uint32_t value) {
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  fx.dwFillColor = value;
  surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

uint32_t BackgroundColor() { return PackScreenColor(0, 0, 0); }

// Makes the back image over the locked back surface (pixels borrowed).
bool MakeBackImageOverSurface() {
  DDSURFACEDESC2 desc{};
  if (DisplayDevice.back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return false;
  MEMIMG& image = ScreenDevice.backImage;
  image = MEMIMG{};
  image.pixels = static_cast<uint8_t*>(desc.lpSurface);
  int width, height;
  QueryScreenSize(&width, &height);
  // The pitch comes from the lock, because a surface's rows may be longer than width times the
  // pixel size.
  InitSoftImage(&image, width, height, desc.lPitch, 0, ScreenDevice.colorBits == 16 ? 0 : 1, 0, 0, 0);
  // The surface stays locked while the image uses its memory; this flag tells ReleaseMainSurfaces
  // that an Unlock is due.
  DisplayDevice.backLockedForImage = 1;
  return true;
}

// Deleting a section frees its rows, so a back image drawn over them must be reset or pointed
// elsewhere. Handles are cleared as they go, so a second call does nothing more.
void DeleteBackSections() {
  for (int i = 0; i < 2; ++i) {
    if (DisplayDevice.backSections[i] != nullptr) DeleteObject(DisplayDevice.backSections[i]);
    DisplayDevice.backSections[i] = nullptr;
    DisplayDevice.backSectionRows[i] = nullptr;
  }
  DisplayDevice.backSection = 0;
  DisplayDevice.backShownByWindow = 0;
}

// The DIB section of a back image of the size: pixels of the screen images'
// type (type 1 32-bit, else 16-bit 5:6:5), each row padded to 4 bytes.
HBITMAP MakeBackSection(int width, int height, int type, uint8_t** rows) {
  const BITMAPINFO info = ScreenImageHeader(type == 1 ? 4 : 2, width, height);
  void* bits = nullptr;
  // With DIB_RGB_COLORS no device context is needed. A null section means failure, which both
  // callers test.
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  *rows = static_cast<uint8_t*>(bits);
  return section;
}

// Makes the no-DirectDraw back image over a DIB section (pixels borrowed).
bool MakeBackImageOverSection(int width, int height) {
  // Sections from an earlier screen size go first, so their handles are not overwritten and lost.
  DeleteBackSections();
  const int type = GetScreenColorBits() != 16 ? 1 : 0;
  uint8_t* rows = nullptr;
  HBITMAP section = MakeBackSection(width, height, type, &rows);
  if (section == nullptr) return false;
  DisplayDevice.backSections[0] = section;
  DisplayDevice.backSectionRows[0] = rows;
  DisplayDevice.backSection = 0;
  MEMIMG& image = ScreenDevice.backImage;
  image = MEMIMG{};
  image.pixels = rows;
  // Must match the row padding of a DIB: a 16-bit row of 641 pixels is 1282 bytes, and (1282 + 3)
  // / 4 * 4 gives 1284. A 32-bit row needs no padding.
  const int pitch = (width * (type == 1 ? 4 : 2) + 3) / 4 * 4;
  if (InitSoftImage(&image, width, height, pitch, 0, type, 0, 0, 0) == 0) return true;
  // With the sections gone, the caller falls back to a software image with pixels of its own.
  DeleteBackSections();
  return false;
}

}  // namespace

// Points the back image at the other of its two sections. Nothing is copied, so the image then
// shows whatever that section held before. False leaves the image as it was: there is no first
// section, or the second could not be made.
bool SwitchBackImageSection() {
  const int other = 1 - DisplayDevice.backSection;
  if (DisplayDevice.backSections[0] == nullptr) return false;
  MEMIMG& image = ScreenDevice.backImage;
  // The second section is made at the first switch, with the size and pixel type of the image in
  // use, so that both can stand behind the same image header.
  if (DisplayDevice.backSections[other] == nullptr) {
    DisplayDevice.backSections[other] =
        MakeBackSection(image.width, image.height, image.pixelType, &DisplayDevice.backSectionRows[other]);
    if (DisplayDevice.backSections[other] == nullptr) return false;
  }
  image.pixels = DisplayDevice.backSectionRows[other];
  DisplayDevice.backSection = other;
  return true;
}

namespace {

// Builds the screens for software-image mode: front, back and depth images in memory, plus a
// primary and a back surface when DirectDraw is used. The back image lies over the locked back
// surface or a DIB section where that is possible, else it gets its own pixels.
int CreateSoftwareScreens(int width, int height) {
  if (IsDirectDrawUsed()) {
    DDSURFACEDESC2 primary = Describe(DDSCAPS_PRIMARYSURFACE | DDSCAPS_SYSTEMMEMORY, 0, 0);
    DisplayDevice.primary = MakeSurface(primary);
    if (!DisplayDevice.primary) EndWithError(kMsgDDPrimaryFailed);
    DisplayDevice.primary->SetClipper(DisplayDevice.clipper.Get());
    DisplayDevice.back = MakeSurface(Describe(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, width, height));
    if (!DisplayDevice.back) EndWithError(kMsgDDBackFailed);
    FillSurface(DisplayDevice.back.Get(), BackgroundColor());
  }
  if (CreateScreenSoftImage(&ScreenDevice.frontImage, width, height, -1) != 0) EndWithError(kMsgDDFrontImageFailed);
  const ScreenFormatKind kind = ScreenDevice.screenFormatKind;
  // The back image can lie directly over the back surface only when both use the same pixel
  // layout. A 16-bit screen that is not 5:6:5 therefore takes a separate image.
  const bool exact = (ScreenDevice.colorBits == 16 && kind == ScreenFormatKind::Rgb565) ||
                     (ScreenDevice.colorBits == 32 && kind == ScreenFormatKind::Rgb888);
  if (IsDirectDrawUsed() && GetScreenColorBits() == ScreenDevice.colorBits && exact) {
    if (!MakeBackImageOverSurface()) EndWithError(kMsgDDBackLockFailed);
  } else if (!IsDirectDrawUsed() && MakeBackImageOverSection(width, height)) {
    // Shown with GDI straight from the section's rows.
  } else if (CreateScreenSoftImage(&ScreenDevice.backImage, width, height, -1) != 0) {
    EndWithError(kMsgDDBackImageFailed);
  }
  if (CreateDepthSoftImage(&ScreenDevice.depthImage, width, height) != 0) EndWithError(kMsgDDDepthImageFailed);
  FillMemImgRect(&ScreenDevice.frontImage, nullptr, 0);
  FillMemImgRect(&ScreenDevice.backImage, nullptr, 0);
  // ReleaseMainSurfaces frees the three images only while this is set.
  ScreenDevice.softwareScreensExist = 1;
  return 0;
}

// Builds the screens as DirectDraw surfaces. In a window the back is a separate surface and the
// primary is clipped to the window; in full screen the two form a flipping chain. Work surfaces
// and a depth buffer follow in both cases.
int CreateDirectDrawScreens(int width, int height) {
  ScreenDevice.requestedColorBits = ScreenDevice.colorBits;
  const bool window = IsWindowModeSet() != 0;
  if (window) {
    DisplayDevice.primary = MakeSurface(Describe(DDSCAPS_PRIMARYSURFACE | DDSCAPS_3DDEVICE, 0, 0));
    if (!DisplayDevice.primary) EndWithError(kMsgDDPrimaryFailed);
    DisplayDevice.primary->SetClipper(DisplayDevice.clipper.Get());
    DisplayDevice.back = MakeSurface(Describe(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, width, height));
    if (!DisplayDevice.back) EndWithError(kMsgDDBackFailed);
    FillSurface(DisplayDevice.back.Get(), BackgroundColor());
  } else {
    DDSURFACEDESC2 desc = Describe(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE, 0, 0);
    desc.dwFlags |= DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    DisplayDevice.primary = MakeSurface(desc);
    if (!DisplayDevice.primary) EndWithError(kMsgDDPrimaryFailed);
    // The back buffer was made together with the primary, so it is fetched from the chain, not
    // created.
    DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
    if (DisplayDevice.primary->GetAttachedSurface(&caps, DisplayDevice.back.Receive()) != DD_OK)
      EndWithError(kMsgDDBackBufferFailed);
    // Each Flip swaps the memory behind the two surfaces, so the fills reach both: rounds one and
    // three clear one buffer, round two the other.
    for (int i = 0; i < 3; ++i) {
      FillSurface(DisplayDevice.back.Get(), BackgroundColor());
      DisplayDevice.primary->Flip(nullptr, DDFLIP_NOVSYNC);
    }
  }
  // When this copy exists, GetFrontSurface returns it in place of the primary, so front screen
  // drawing goes to the copy.
  if (ScreenDevice.emulatedFrontScreen) {
    DisplayDevice.frontCopy = MakeSurface(Describe(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, width, height));
    if (!DisplayDevice.frontCopy) EndWithError(kMsgDDFrontCopyFailed);
    FillSurface(DisplayDevice.frontCopy.Get(), BackgroundColor());
  }
  for (int i = 0; i < 2; ++i) {
    DDSURFACEDESC2 desc = Describe(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, width, height);
    // The colour key itself stays at the zero the description starts with, so keyed blits from a
    // work surface skip pixels of value 0.
    desc.dwFlags |= DDSD_CKSRCBLT;
    OwnedRef<IDirectDrawSurface7>& work = i == 0 ? DisplayDevice.work1 : DisplayDevice.work2;
    work = MakeSurface(desc);
    if (!work) EndWithError(i == 0 ? kMsgDDWork1Failed : kMsgDDWork2Failed);
  }
  DDSURFACEDESC2 z = Describe(DDSCAPS_ZBUFFER, width, height);
  z.dwFlags |= DDSD_PIXELFORMAT;
  z.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  z.ddpfPixelFormat.dwFlags = DDPF_ZBUFFER;
  z.ddpfPixelFormat.dwRGBBitCount = 16;
  // In this structure the green mask shares its storage with the depth mask, and the RGB bit count
  // with the depth bit count: all 16 bits hold depth.
  z.ddpfPixelFormat.dwGBitMask = 0xFFFF;
  DisplayDevice.zbuffer = MakeSurface(z);
  if (!DisplayDevice.zbuffer) {
    // A missing depth buffer is reported to the caller with -1, unlike the failures above, which
    // go to EndWithError.
    WriteLogText(kMsgDDZBufferFailed);
    DecreaseLogIndent();
    return -1;
  }
  DisplayDevice.back->AddAttachedSurface(DisplayDevice.zbuffer.Get());
  return 0;
}

const char* MemoryKindName(MemoryKind kind) { return kind == MemoryKind::Video ? "VIDEOMEMORY" : "SYSTEMMEMORY"; }

// The screen palette's built-in entries: a 6 x 6 x 6 colour cube, then a
// grey ramp; entry 0 black, entry 255 white.
void BuiltInPalette(PALETTEENTRY* entries) {
  // Entry 36 * r + 6 * g + b with steps 0 to 5, each step worth 51: entry 36 is (51, 0, 0) and
  // entry 215 is (255, 255, 255).
  for (int i = 0; i < 216; ++i) entries[i] = PALETTEENTRY{BYTE(i / 36 * 51), BYTE(i / 6 % 6 * 51), BYTE(i % 6 * 51), 0};
  for (int i = 216; i < 256; ++i) {
    // Forty greys over 39 steps: entry 216 gives 0, entry 217 gives 6 and entry 255 gives 39 * 255
    // / 39 = 255.
    const BYTE level = BYTE((i - 216) * 255 / 39);
    entries[i] = PALETTEENTRY{level, level, level, 0};
  }
}

// Callback for EnumAttachedSurfaces: the palette arrives as the context pointer, and returning 1
// (DDENUMRET_OK) lets the enumeration go on.
HRESULT SetPaletteOnSurface(IDirectDrawSurface7* surface, DDSURFACEDESC2*, void* palette) {
  surface->SetPalette(static_cast<IDirectDrawPalette*>(palette));
  return 1;
}

}  // namespace

int GetWindowsVersionCode() { return kNewestWindowsVersionCode; }

// The new object stays in a local reference until it is initialised, so on failure
// DisplayDevice.object and objectCreated keep their old values.
int CreateDirectDrawObject() {
  WriteLogText(kMsgDDObjectGet);
  OwnedRef<IDirectDraw7> object;
  if (DirectDrawCreateEx(nullptr, object.Receive()) != DD_OK) {
    WriteLogText(kMsgDDObjectGetFailed);
    return -1;
  }
  WriteLogText(kMsgDDSuccess);
  WriteLogText(kMsgDDContinue);
  if (object->Initialize(nullptr) != DD_OK) {
    WriteLogText(kMsgDDObjectInitFailed);
    return -1;
  }
  WriteLogText(kMsgDDObjectInitOk);
  IncreaseLogIndent();
  WriteLogText(kMsgDDVideoCard);
  DecreaseLogIndent();
  DisplayDevice.object = std::move(object);
  ScreenDevice.objectCreated = 1;
  return 0;
}

// Starts the display: options, links, object, clipper, then the screen mode, each step needing the
// ones before it. An object that already exists makes it return -1 with nothing changed.
int InitDirectDrawSystem() {
  if (DisplayDevice.object) return -1;
  WriteLogText(kMsgDDInitStart);
  LogIndentScope indent;
  if (!IsDirectDrawUsed()) {
    Enable3DDrawing(0);
    SetGraphSystemMemoryOption(0);
    SetSoftwareRenderFlag(0);
  }
  RegisterDisplayPumpLinks();
  RegisterGraphicsRestoreLinks();
  RegisterMovieLinks();
  // The object is made even when DirectDraw is not used for the screen; only the clipper depends
  // on that setting.
  if (CreateDirectDrawObject() != 0) EndWithError(kMsgDDObjectFailed);
  if (IsDirectDrawUsed() && RecreateClipper() != 0) EndWithError(kMsgDDClipperFailed);
  // Only values still at 0 get a default, so a size or depth chosen before start-up is kept.
  if (ScreenDevice.width == 0) ScreenDevice.width = 640;
  if (ScreenDevice.height == 0) ScreenDevice.height = 480;
  if (ScreenDevice.colorBits == 0) ScreenDevice.colorBits = GetScreenColorBits();
  ScreenDevice.requestedColorBits = ScreenDevice.colorBits;
  if (ApplyScreenMode(-1, -1, -1, 1, -1) < 0) {
    // The indent ends first, so the closing log lines are not nested under the start-up's.
    indent.End();
    EndDirectDrawSystem();
    return -1;
  }
  // The back screen starts erased and the front screen is the draw screen.
  if (GraphicsStarted && !DisplayDevice.menuInUse) {
    SelectDrawScreen(kBackScreen);
    EraseDrawScreen();
    SelectDrawScreen(kFrontScreen);
  }
  DisplayDevice.directDrawStarted = 1;
  DisplayDevice.mmx = HasMmxSupport();
  SoftMmxFlag = DisplayDevice.mmx;
  // The newest system (the one this platform reports) is never probed for
  // overlays, and nothing is logged about them.
  DisplayDevice.overlayIndex = -1;
  indent.End();
  WriteLogText(kMsgDDInitDone);
  // The blend tables' rows are built as draws first need them.
  DisplayDevice.tablesBuilt = 1;
  return 0;
}

// Takes everything down in reverse: graphs, 2D surfaces and Direct3D first, then the main
// surfaces, then the clipper and the object. ReleaseMainSurfaces must come before the object is
// reset, because with DirectDraw in use it returns early without one.
int EndDirectDrawSystem() {
  KillFrontScreenTimer();
  // Without DirectDraw the work goes on even when there is no object, as the software screens can
  // exist without it.
  if (IsDirectDrawUsed() && !DisplayDevice.object) return 0;
  WriteLogText(kMsgDDEndStart);
  IncreaseLogIndent();
  DisplayDevice.palette.Reset();
  EndGraphicsSystem();
  FreeAllSurfaces2D();
  EndDirect3DSystem();
  ReleaseMainSurfaces();
  DisplayDevice.clipper.Reset();
  WriteLogText(kMsgDDObjectReleasing);
  if (DisplayDevice.object) {
    if (DisplayDevice.displayModeChanged) {
      DisplayDevice.object->SetCooperativeLevel(QueryMainWindowHandle(), DDSCL_NORMAL);
      DisplayDevice.object->RestoreDisplayMode();
      // Cleared so that the display mode is not restored a second time by a later release.
      DisplayDevice.displayModeChanged = 0;
    }
    DisplayDevice.object.Reset();
  }
  ScreenDevice.objectCreated = 0;
  WriteLogText(kMsgDDObjectReleased);
  WriteLogText(kMsgDDModeRestored);
  DecreaseLogIndent();
  WriteLogText(kMsgDDEndDone);
  DisplayDevice.tablesBuilt = 0;
  return 0;
}

// Turning DirectDraw off also turns off software rendering, 3D drawing and system-memory graphs.
// Turning it on again changes only the flag; those three settings stay off until they are set
// again.
int EnableDirectDrawDevice(int flag) {
  ScreenDevice.noDirectDrawFlag = flag == 0 ? 1 : 0;
  if (flag == 0) {
    SetSoftwareRenderFlag(0);
    Enable3DDrawing(0);
    SetGraphSystemMemoryOption(0);
  }
  return 0;
}

// Makes the screens for the current size and mode. With DirectDraw in use it needs the object and
// refuses with -1 while a primary surface exists, so ReleaseMainSurfaces has to run before the
// screens are remade.
int CreateMainSurfaces() {
  if (IsDirectDrawUsed() && (!DisplayDevice.object || DisplayDevice.primary)) return -1;
  WriteLogText(kMsgDDSurfacesStart);
  IncreaseLogIndent();
  int width, height;
  QueryScreenSize(&width, &height);
  // An 8-bit screen skips the software images even in software-image mode: it gets DirectDraw
  // surfaces, or none here when DirectDraw is not used.
  if (IsSoftwareImageMode() && ScreenDevice.colorBits != 8) {
    CreateSoftwareScreens(width, height);
  } else if (IsDirectDrawUsed()) {
    if (CreateDirectDrawScreens(width, height) != 0) return -1;
  }
  WriteLogText(kMsgDDPlacement);
  if (IsSoftwareImageMode()) {
    WriteLogFormat("%s", kMsgDDPrimarySoft);
    WriteLogFormat("%s", kMsgDDBackSoft);
  } else {
    WriteLogFormat(kMsgDDPrimaryPlace, MemoryKindName(SurfaceMemoryKind(DisplayDevice.primary.Get())));
    WriteLogFormat(kMsgDDBackPlace, MemoryKindName(SurfaceMemoryKind(DisplayDevice.back.Get())));
  }
  DecreaseLogIndent();
  DecreaseLogIndent();
  WriteLogText(kMsgDDSurfacesDone);
  return 0;
}

int ReleaseMainSurfaces() {
  if (IsDirectDrawUsed() && !DisplayDevice.object) return -1;
  // The lock taken for the back image has to end before the surface is released, unless
  // backShownUnlocked says it has been lifted already.
  if (DisplayDevice.backLockedForImage && !DisplayDevice.backShownUnlocked && DisplayDevice.back)
    DisplayDevice.back->Unlock(nullptr);
  DisplayDevice.backLockedForImage = 0;
  DisplayDevice.backShownUnlocked = 0;
  if (DisplayDevice.zbuffer) {
    // The depth buffer is detached before its reference goes, since the back surface holds one of
    // its own while they are attached.
    if (DisplayDevice.back) DisplayDevice.back->DeleteAttachedSurface(0, DisplayDevice.zbuffer.Get());
    DisplayDevice.zbuffer.Reset();
  }
  if (DisplayDevice.primary) {
    DisplayDevice.primary->SetClipper(nullptr);
    DisplayDevice.back.Reset();
    DisplayDevice.primary.Reset();
    WriteLogText(kMsgDDReleaseSurfaces);
  }
  // Covers a back surface left without a primary; after the block above the reference is already
  // empty.
  DisplayDevice.back.Reset();
  DisplayDevice.frontCopy.Reset();
  DisplayDevice.work1.Reset();
  DisplayDevice.work2.Reset();
  if (ScreenDevice.softwareScreensExist) {
    for (MEMIMG* image : {&ScreenDevice.frontImage, &ScreenDevice.backImage, &ScreenDevice.depthImage}) {
      ReleaseMemImg(image);
      *image = MEMIMG{};
    }
    ScreenDevice.softwareScreensExist = 0;
  }
  // Comes after the images are reset, because the back image's pixels may lie in one of these
  // sections.
  DeleteBackSections();
  return 0;
}

// Gives lost surfaces their memory back but not their pixels, which have to be drawn again. While
// the graphics are inactive it does nothing and returns 0; a failed Restore also still gives 0.
int RestoreMainSurfaces() {
  if (IsDirectDrawUsed() && !DisplayDevice.object) return -1;
  if (GraphicsState.inactive) return 0;
  // The primary comes first: in full screen the back buffer belongs to its chain and is restored
  // along with it.
  for (IDirectDrawSurface7* s : {DisplayDevice.primary.Get(), DisplayDevice.frontCopy.Get(), DisplayDevice.back.Get(),
                                 DisplayDevice.zbuffer.Get()}) {
    if (s && s->IsLost() != DD_OK) s->Restore();
  }
  return 0;
}

// Drops the object while the 2D surface records stay, so that RecreateDirectDrawObject can give
// them new pixels. The main surfaces are not touched here; ReleaseMainSurfaces has to run earlier,
// while the object still exists.
int ReleaseDirectDrawObject() {
  WriteLogText(kMsgDDObjectReleasing);
  if (IsDirectDrawUsed() && !DisplayDevice.object) {
    WriteLogText(kMsgDDAlreadyReleased);
    return 0;
  }
  ReleaseAllSurface2DPixels();
  if (DisplayDevice.displayModeChanged && DisplayDevice.object) {
    DisplayDevice.object->SetCooperativeLevel(QueryMainWindowHandle(), DDSCL_NORMAL);
    DisplayDevice.object->RestoreDisplayMode();
    DisplayDevice.displayModeChanged = 0;
  }
  DisplayDevice.palette.Reset();
  DisplayDevice.clipper.Reset();
  DisplayDevice.object.Reset();
  ScreenDevice.objectCreated = 0;
  WriteLogText(kMsgDDObjectReleased);
  return 0;
}

// Counterpart of ReleaseDirectDrawObject; an object that still exists makes it return 0 at once.
// The object must come first, as the clipper and the 2D pixels are made again after it.
int RecreateDirectDrawObject() {
  if (DisplayDevice.object) return 0;
  if (CreateDirectDrawObject() != 0) EndWithError(kMsgDDRecreateFailed);
  ReapplyDisplayMode();
  RecreateAllSurface2DPixels();
  if (RecreateClipper() != 0) {
    WriteLogText(kMsgDDClipperRecreateLog);
    EndWithError(kMsgDDClipperRecreateEnd);
  }
  return 0;
}

int ReleaseClipper() {
  DisplayDevice.clipper.Reset();
  return 0;
}

// The old clipper is dropped before the checks, so -1 leaves none. A primary surface is given the
// clipper when it is created, so a new one has to be set on a primary that already exists.
int RecreateClipper() {
  DisplayDevice.clipper.Reset();
  if (!DisplayDevice.object ||
      DisplayDevice.object->CreateClipper(0, DisplayDevice.clipper.Receive(), nullptr) != DD_OK)
    return -1;
  // Bound to the window, the clipper follows its visible area as it moves or is covered.
  DisplayDevice.clipper->SetHWnd(0, QueryMainWindowHandle());
  return 0;
}

// Does nothing and returns 0 without an object, with a palette already made, or on a screen that
// is not 8-bit. Otherwise it overwrites paletteEntries with the built-in colours, which is why
// RecreateScreenPalette saves them first.
int CreateScreenPalette() {
  if (!DisplayDevice.object || DisplayDevice.palette || ScreenDevice.colorBits != 8) return 0;
  BuiltInPalette(DisplayDevice.paletteEntries);
  if (DisplayDevice.object->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, DisplayDevice.paletteEntries,
                                          DisplayDevice.palette.Receive(), nullptr) != DD_OK)
    EndWithError(kMsgDDPaletteFailed);
  if (DisplayDevice.primary) {
    DisplayDevice.primary->SetPalette(DisplayDevice.palette.Get());
    if (IsWindowModeSet()) {
      if (DisplayDevice.work1) DisplayDevice.work1->SetPalette(DisplayDevice.palette.Get());
    } else {
      // In full screen the back buffer hangs on the primary, so the enumeration reaches it and
      // gives it the same palette.
      DisplayDevice.primary->EnumAttachedSurfaces(DisplayDevice.palette.Get(), SetPaletteOnSurface);
    }
  }
  return 0;
}

int RecreateScreenPalette() {
  if (ScreenDevice.colorBits != 8) return 0;
  // CreateScreenPalette resets the entries to the built-in colours; this copy carries the current
  // ones over to the new palette object.
  PALETTEENTRY kept[256];
  std::memcpy(kept, DisplayDevice.paletteEntries, sizeof(kept));
  DisplayDevice.palette.Reset();
  CreateScreenPalette();
  std::memcpy(DisplayDevice.paletteEntries, kept, sizeof(kept));
  if (DisplayDevice.palette) DisplayDevice.palette->SetEntries(0, 0, 256, kept);
  return 0;
}

// With DirectDraw off the flag is forced to 1. The setting is read only at this call, so a later
// EnableDirectDrawDevice does not change the stored flag.
int SetDirect3DDisabled(int flag) {
  ScreenDevice.noDirect3DFlag = ScreenDevice.noDirectDrawFlag ? 1 : flag;
  return 0;
}

// --- Queries.
MemoryKind SurfaceMemoryKind(IDirectDrawSurface7* surface) {
  DDSCAPS2 caps{};
  // A null surface or a failed query counts as system memory, so the log lines in
  // CreateMainSurfaces still get a name.
  if (surface == nullptr || surface->GetCaps(&caps) != DD_OK) return MemoryKind::System;
  return (caps.dwCaps & DDSCAPS_VIDEOMEMORY) ? MemoryKind::Video : MemoryKind::System;
}

IDirectDraw7* GetDirectDrawObject() { return DisplayDevice.object.Get(); }
int IsDisplayModeChanged() { return DisplayDevice.displayModeChanged; }
int IsDirect3DDisabled() { return ScreenDevice.noDirect3DFlag; }

int IsEmulatedFrontScreenActive() {
  // The option counts only once its hidden copy exists (software-image mode
  // never makes one).
  return ScreenDevice.emulatedFrontScreen && DisplayDevice.frontCopy ? 1 : 0;
}

IDirectDrawSurface7* GetFrontSurface() {
  return IsEmulatedFrontScreenActive() ? DisplayDevice.frontCopy.Get() : DisplayDevice.primary.Get();
}
IDirectDrawSurface7* GetBackSurface() { return DisplayDevice.back.Get(); }
// Any number other than 2 gives the first work surface; the result is null while the surfaces are
// not made.
IDirectDrawSurface7* GetWorkSurface(int which) {
  return which == 2 ? DisplayDevice.work2.Get() : DisplayDevice.work1.Get();
}

// Null for a draw screen other than front or back, and also when the chosen surface does not
// exist.
IDirectDrawSurface7* GetDrawTargetSurface() {
  if (GraphicsState.drawScreen == kFrontScreen) return GetFrontSurface();
  if (GraphicsState.drawScreen == kBackScreen) return DisplayDevice.back.Get();
  return nullptr;
}

// Gives 0 while the emulated front screen is active, because the front target is then the hidden
// copy and not the primary.
int IsDrawTargetPrimaryInWindow() {
  return IsWindowModeSet() && DisplayDevice.primary && GetDrawTargetSurface() == DisplayDevice.primary ? 1 : 0;
}

const char* GetOverlayFormatName() { return nullptr; }

void GetClientOrigin(int* x, int* y) {
  RECT client{};
  // Full screen, or a failed query of the client area, gives the origin (0, 0).
  if (IsWindowModeSet() && GetClientRectOnScreen(&client) == 0) {
    *x = client.left;
    *y = client.top;
  } else {
    *x = *y = 0;
  }
}
