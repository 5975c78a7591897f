// Screen-mode changes: the cooperative level and display mode with their
// fall-backs, the surfaces built again, the copy-method benchmark and the
// display timing.
#include "engine/graphics/display/display_device.h"

#include "engine/core/library/library_start.h"
#include "engine/core/library/log.h"
#include "engine/core/library/on_screen_log.h"
#include "engine/core/library/system_record.h"
#include "engine/core/window/main_window.h"
#include "engine/core/window/message_pump.h"
#include "engine/graphics/direct3d/device3d.h"
#include "engine/graphics/display/display_texts.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphics_system.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/surfaces/surface2d.h"
#include "engine/graphics/surfaces/surface_dc.h"
#include "engine/graphics/text/default_font.h"
#include "platform/display/display_settings.h"
#include "platform/display/gdi_blit.h"
#include "platform/kernel/kernel.h"

namespace {

// Equality covers all four fields, so a different refresh rate alone counts as another mode.
struct Mode {
  int width, height, bits, rate;
  bool operator==(const Mode&) const = default;
};

Mode CurrentMode() {
  return Mode{ScreenDevice.width, ScreenDevice.height, ScreenDevice.colorBits, DisplayDevice.refreshRateSetting};
}

// Changes the record only, not the display, and leaves requestedColorBits alone.
void StoreMode(const Mode& m) {
  ScreenDevice.width = m.width;
  ScreenDevice.height = m.height;
  ScreenDevice.colorBits = m.bits;
  DisplayDevice.refreshRateSetting = m.rate;
}

// Any one of these signs is enough; without them ApplyScreenMode just records the wish for the
// later start.
bool LibraryStartedOrStarting() {
  const LibraryRunState& run = GetSystemRecord().run;
  return run.starting || run.running || DisplayDevice.tablesBuilt || DisplayDevice.object;
}

void RestyleMainWindow() {
  if (QueryMainWindowHandle()) RestyleWindow();
}

bool AcceptedCoopResult(HRESULT r) {
  // Besides DD_OK, the results saying that the window or exclusive mode is already set, or that
  // the window is subclassed, are let through instead of ending the program.
  return r == DD_OK || r == DDERR_WINDOWSUBCLASSED || r == DDERR_WINDOWALREADYSET || r == DDERR_EXCLUSIVEALREADYSET;
}

void SetFullScreenCoop(IDirectDraw7* object) {
  const HRESULT r = object->SetCooperativeLevel(QueryMainWindowHandle(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
  if (!AcceptedCoopResult(r)) EndWithError(kMsgCoopFailed);
  DisplayDevice.cooperativeFlags = DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN;
}

LONG ChangeSettings(const Mode& m, bool withRate) {
  DEVMODEA mode{};
  mode.dmSize = sizeof(mode);
  mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  mode.dmBitsPerPel = static_cast<DWORD>(m.bits);
  mode.dmPelsWidth = static_cast<DWORD>(m.width);
  mode.dmPelsHeight = static_cast<DWORD>(m.height);
  // A rate of 0 means the default, so the frequency field is then left out of the request.
  if (withRate && m.rate != 0) {
    mode.dmFields |= DM_DISPLAYFREQUENCY;
    mode.dmDisplayFrequency = static_cast<DWORD>(m.rate);
  }
  // CDS_FULLSCREEN marks the change as temporary. The attempt without a rate also drops this flag,
  // so it differs from the first one even when the rate was 0.
  return ChangeDisplaySettingsA(&mode, withRate ? CDS_FULLSCREEN : 0);
}

// The mode's display setting in full screen, the rate dropped when refused;
// true when it took.
bool SetFullScreenMode(Mode* m) {
  // This branch uses the device object directly, so the object has to exist whenever DirectDraw is
  // in use.
  if (IsDirectDrawUsed()) {
    auto set = [&](int rate) {
      return DisplayDevice.object->SetDisplayMode(DWORD(m->width), DWORD(m->height), DWORD(m->bits), DWORD(rate), 0) ==
             DD_OK;
    };
    if (set(m->rate)) return true;
    if (!set(0)) return false;
  } else {
    if (ChangeSettings(*m, true) == DISP_CHANGE_SUCCESSFUL) return true;
    if (ChangeSettings(*m, false) != DISP_CHANGE_SUCCESSFUL) return false;
  }
  // Reached only when the mode took without its rate. If 800 x 600 x 32 at 75 is refused but
  // accepted at 0, the caller gets rate 0 back and can record what is in force.
  m->rate = 0;
  return true;
}

// Later changes: a new object and its cooperative level, then the mode with
// its fall-backs (the old mode, then 640 x 480 x 16).
ScreenModeResult SetModeForLaterChange(const Mode& old) {
  // The wanted mode is not a parameter: the caller has put it in the record with StoreMode, and
  // old serves only as the fall-back.
  const HWND window = QueryMainWindowHandle();
  const bool windowMode = IsWindowModeSet() != 0;
  if (IsDirectDrawUsed()) {
    if (DisplayDevice.object) {
      // Exclusive mode is given up before the object goes. Surfaces made from the object must
      // already have been released, which ApplyScreenMode does before calling here.
      DisplayDevice.object->SetCooperativeLevel(window, DDSCL_NORMAL);
      WriteLogText(kMsgDDObjectReleasing);
      DisplayDevice.object.Reset();
      ScreenDevice.objectCreated = 0;
      WriteLogText(kMsgDDObjectReleased);
    }
    if (CreateDirectDrawObject() != 0) EndWithError(kMsgDDObjectFailed);
    RecreateClipper();
    if (windowMode) {
      if (DisplayDevice.object->SetCooperativeLevel(window, DDSCL_NORMAL) != DD_OK) EndWithError(kMsgCoopFailed);
      DisplayDevice.cooperativeFlags = DDSCL_NORMAL;
    } else {
      SetFullScreenCoop(DisplayDevice.object.Get());
    }
    DisplayDevice.displayModeChanged = 0;
  } else {
    // Leaving full screen gives the desktop its mode back.
    if (DisplayDevice.displayModeChanged) ChangeDisplaySettingsA(nullptr, 0);
    DisplayDevice.displayModeChanged = 0;
  }
  // In window mode the desktop keeps its own mode; LogScreenColorFormat later takes the colour
  // bits from it when DirectDraw is used.
  if (windowMode) return ScreenModeResult::Applied;
  WriteLogText(kMsgChangingResolution);
  Mode m = CurrentMode();
  ScreenModeResult result = ScreenModeResult::Applied;
  if (!SetFullScreenMode(&m)) {
    // The old mode is set at the default rate; the old rate stays recorded.
    m = Mode{old.width, old.height, old.bits, 0};
    if (SetFullScreenMode(&m)) {
      m.rate = old.rate;
    } else {
      // The last resort; when this is refused too, the program ends with an error.
      m = Mode{640, 480, 16, 0};
      result = ScreenModeResult::FellBack;
      if (!SetFullScreenMode(&m)) EndWithError(kMsgModeUnexpected2);
    }
  }
  // Records the mode that really took. If 1024 x 768 was refused and the old 800 x 600 set, the
  // record says 800 x 600 while the result is still Applied; SetScreenModeParams tells the two
  // apart by comparing modes.
  StoreMode(m);
  WriteLogText(kMsgSucceeded);
  DisplayDevice.displayModeChanged = 1;
  return result;
}

// Surfaces and Direct3D for the mode in force; 0 or -1 (no surfaces left).
int BuildSurfaces() {
  // Has to come first: besides logging, it settles colorBits and rebuilds the screen format for
  // the mode now in force.
  LogScreenColorFormat();
  if (IsWindowModeSet() || !IsDirectDrawUsed()) RestyleMainWindow();
  if (CreateMainSurfaces() != 0) {
    DecreaseLogIndent();
    WriteLogText(kMsgSurfaceInitFailed);
    return -1;
  }
  // Direct3D is started only on top of DirectDraw surfaces, not for software images.
  const bool direct3D = IsDirectDrawUsed() && !IsDirect3DDisabled() && !IsSoftwareImageMode();
  if (direct3D && InitDirect3DSystem() != 0) {
    DecreaseLogIndent();
    // The surfaces were already made at this point, so they are released to keep the promise that
    // a failure leaves none.
    ReleaseMainSurfaces();
    return -1;
  }
  return 0;
}

double MicrosecondsNow() {
  int64_t counter = 0;
  QueryPerformanceCounter(&counter);
  // These are raw counter ticks, not divided by the counter frequency. That is enough for
  // ChooseCopyMethod, which compares two differences of the same counter.
  return static_cast<double>(counter);
}

// Times eight copies each way between the front surface and work surface 1.
void ChooseCopyMethod() {
  IDirectDrawSurface7* source = GetFrontSurface();
  IDirectDrawSurface7* target = DisplayDevice.work1.Get();
  // Without both surfaces nothing is timed and useBitBlt keeps its earlier value.
  if (!source || !target) return;
  int width, height;
  QueryScreenSize(&width, &height);
  RECT whole{0, 0, width, height};
  double start = MicrosecondsNow();
  for (int i = 0; i < 8; ++i) target->BltFast(0, 0, source, &whole, DDBLTFAST_WAIT);
  const double bltFast = MicrosecondsNow() - start;
  start = MicrosecondsNow();
  {
    // The inner block releases both device contexts before the clock is read again, so getting and
    // releasing them counts towards the BitBlt time.
    const SurfaceDC from(source);
    const SurfaceDC to(target);
    if (from && to) {
      for (int i = 0; i < 8; ++i) BitBlt(to.Get(), 0, 0, width, height, from.Get(), 0, 0, SRCCOPY);
    }
  }
  const double bitBlt = MicrosecondsNow() - start;
  // BltFast has to be strictly faster; a tie selects BitBlt.
  DisplayDevice.useBitBlt = bltFast < bitBlt ? 0 : 1;
  WriteLogFormat(kMsgCopyMethod, DisplayDevice.useBitBlt ? "BitBlt" : "BltFast");
  WriteLogFormat(kMsgCopyTimes, bitBlt, bltFast);
}

}  // namespace

// Colour bits, cooperative flags and the mode-changed flag go out through the pointers, while the
// refresh rate is read from and written to DisplayDevice. A refused mode or a 24-bit depth returns
// -1 so that the caller can try another; a refused cooperative level ends the program.
int SetCoopAndDisplayMode(IDirectDraw7* object, int desktopWidth, int desktopHeight, int width, int height, int bits,
                          int* outBits, DWORD* outFlags, int windowMode, int* displayModeChanged, HWND window) {
  WriteLogFormat(kMsgCoopStart, unsigned(width), unsigned(height), unsigned(bits));
  LogIndentScope indent;
  if (windowMode) {
    WriteLogText(kMsgWindowModeOn);
    if (desktopWidth < width || desktopHeight < height) EndWithError(kMsgDesktopTooSmall);
    // The desktop's mode is restored before its colour bits are read below; otherwise they would
    // be those of the full-screen mode being left.
    if (*displayModeChanged) {
      WriteLogText(kMsgLeaveFullScreen);
      if (IsDirectDrawUsed() && object)
        object->RestoreDisplayMode();
      else
        ChangeDisplaySettingsA(nullptr, 0);
      *displayModeChanged = 0;
    }
    int desktopBits = 0;
    GetDesktopMetrics(nullptr, nullptr, &desktopBits);
    // A depth that could not be found out is taken as 32 bits.
    if (desktopBits == 0) desktopBits = 32;
    if (desktopBits == 24) return -1;
    *outBits = desktopBits;
    if (IsDirectDrawUsed() && object) {
      if (object->SetCooperativeLevel(window, DDSCL_NORMAL) != DD_OK) EndWithError(kMsgCoopFailed);
      *outFlags = DDSCL_NORMAL;
    }
  } else {
    if (bits == 24) return -1;
    WriteLogText(kMsgChangingResolution);
    Mode m{width, height, bits, DisplayDevice.refreshRateSetting};
    if (IsDirectDrawUsed() && object) {
      SetFullScreenCoop(object);
      *outFlags = DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN;
    }
    if (!SetFullScreenMode(&m)) {
      WriteLogText(kMsgModeSetFailed);
      return -1;
    }
    // Zero if the wanted rate was refused and the mode set without it.
    DisplayDevice.refreshRateSetting = m.rate;
    *outBits = bits;
    *displayModeChanged = 1;
    WriteLogText(kMsgSucceeded);
  }
  indent.End();
  WriteLogText(kMsgCoopDone);
  return 0;
}

int ReapplyDisplayMode() {
  int desktopWidth = 0, desktopHeight = 0;
  GetDesktopMetrics(&desktopWidth, &desktopHeight, nullptr);
  // Receives the resulting bits and is then dropped, so in window mode the desktop's depth does
  // not replace the recorded colorBits here.
  int bits = ScreenDevice.colorBits;
  return SetCoopAndDisplayMode(DisplayDevice.object.Get(), desktopWidth, desktopHeight, ScreenDevice.width,
                               ScreenDevice.height, ScreenDevice.colorBits, &bits, &DisplayDevice.cooperativeFlags,
                               IsWindowModeSet(), &DisplayDevice.displayModeChanged, QueryMainWindowHandle());
}

int LogScreenColorFormat() {
  if (IsDirectDrawUsed() && DisplayDevice.object) {
    // The mode in force: the desktop's in window mode, the set one in full screen.
    DDSURFACEDESC2 mode{};
    DisplayDevice.object->GetDisplayMode(&mode);
    ScreenDevice.colorBits = static_cast<int>(mode.ddpfPixelFormat.dwRGBBitCount);
  } else if (ScreenDevice.colorBits != 16 && ScreenDevice.colorBits != 32) {
    ScreenDevice.colorBits = 16;
  }
  // Must follow the choice of colorBits above, from which the masks are built.
  UpdateScreenColorFormat();
  const DDPIXELFORMAT& f = ScreenDevice.screenPixelFormat;
  WriteLogText(kMsgColorInfo);
  IncreaseLogIndent();
  WriteLogFormat("A:%08x  B:%08x  G:%08x  B:%08x", f.dwRGBAlphaBitMask, f.dwRBitMask, f.dwGBitMask, f.dwBBitMask);
  DecreaseLogIndent();
  const DWORD r = f.dwRBitMask, g = f.dwGBitMask, b = f.dwBBitMask;
  // The kind is judged by the masks and replaces the one UpdateScreenColorFormat chose by depth.
  ScreenDevice.screenFormatKind = (r == 0xF800 && g == 0x7E0 && b == 0x1F)      ? ScreenFormatKind::Rgb565
                                  : (r == 0x7C00 && g == 0x3E0 && b == 0x1F)    ? ScreenFormatKind::Rgb555
                                  : (r == 0xFF0000 && g == 0xFF00 && b == 0xFF) ? ScreenFormatKind::Rgb888
                                                                                : ScreenFormatKind::Other;
  return 0;
}

// An argument of -1 keeps the current value. The wish is recorded first, then everything built on
// the old mode is torn down, the mode is set with its fall-backs, and surfaces, graphics system,
// font, log and palette are built again. All graphs are freed on the way, so callers have to load
// theirs again.
int ApplyScreenMode(int width, int height, int bits, int force, int rate) {
  // Carried over the end and new start of the graphics system and put back near the end.
  const uint32_t keptTransparent = GraphicsState.transparentColor;
  const Mode old = CurrentMode();
  Mode want{width == -1 ? old.width : width, height == -1 ? old.height : height, bits == -1 ? old.bits : bits,
            rate == -1 ? old.rate : rate};
  // An unchanged mode costs nothing unless forced; SetSoftwareRenderFlag forces it because the
  // surfaces change while the mode does not.
  if (want == old && !force) return static_cast<int>(ScreenModeResult::Applied);
  WriteLogText(kMsgModeChangeStart);
  LogIndentScope indent;
  // The default font comes back after the change with its size and
  // thickness.
  int keptFontSize = -1, keptFontThickness = -1;
  // Read now, while the default font still exists.
  const bool keepsFont = GetFontSettings(nullptr, &keptFontSize, &keptFontThickness, QueryDefaultFontHandle()) == 0;
  StoreMode(want);
  if (!LibraryStartedOrStarting() || (IsDirectDrawUsed() && !DisplayDevice.object)) {
    return static_cast<int>(ScreenModeResult::Applied);  // only recorded
  }
  DisplayDevice.gdiModeApplied = -1;
  // Displays need a moment between two changes.
  const DWORD now = timeGetTime();
  // Makes the gap 2060 ms: with the last change at 10000 and now at 10500, it sleeps 1560. The
  // unsigned difference stays right when the millisecond clock wraps round.
  if (DisplayDevice.modeChangedOnce && now - DisplayDevice.lastModeChangeMs < 2000) {
    Sleep(DisplayDevice.lastModeChangeMs + 2060 - now);
  } else {
    Sleep(60);
  }
  DisplayDevice.lastModeChangeMs = timeGetTime();
  DisplayDevice.modeChangedOnce = 1;

  // Users of the surfaces go before the surfaces, and all of them before the mode changes.
  FreeAllGraphs(0);
  EndGraphicsSystem();
  EndDirect3DSystem();
  DisplayDevice.palette.Reset();
  ReleaseMainSurfaces();

  ScreenModeResult result = ScreenModeResult::Applied;
  const HWND window = QueryMainWindowHandle();
  // Until the tables are built the existing DirectDraw object is kept and the mode set through
  // SetCoopAndDisplayMode; afterwards SetModeForLaterChange replaces the object.
  if (!DisplayDevice.tablesBuilt) {
    if (!IsWindowModeSet()) RestyleMainWindow();
    int desktopWidth = 0, desktopHeight = 0;
    GetDesktopMetrics(&desktopWidth, &desktopHeight, nullptr);
    // An unknown desktop size would otherwise be 0, and the window-mode size check would end the
    // program.
    if (desktopWidth == 0) desktopWidth = 1920, desktopHeight = 1080;
    if (ScreenDevice.width == 0) ScreenDevice.width = 640;
    if (ScreenDevice.height == 0) ScreenDevice.height = 480;
    if (ScreenDevice.colorBits == 0) ScreenDevice.colorBits = 16;
    auto attempt = [&](const Mode& m) {
      // Stored before the try, so the record names the mode being attempted. On success the colour
      // bits are replaced by those in force, the desktop's in window mode.
      StoreMode(m);
      int outBits = m.bits;
      const int r = SetCoopAndDisplayMode(DisplayDevice.object.Get(), desktopWidth, desktopHeight, m.width, m.height,
                                          m.bits, &outBits, &DisplayDevice.cooperativeFlags, IsWindowModeSet(),
                                          &DisplayDevice.displayModeChanged, window);
      if (r == 0) ScreenDevice.colorBits = outBits;
      return r == 0;
    };
    if (!attempt(CurrentMode())) {
      result = ScreenModeResult::Failed;
      // Fields never set before become the defaults 640, 480 and 16, and the rate is left to the
      // display.
      const Mode previous{old.width ? old.width : 640, old.height ? old.height : 480, old.bits ? old.bits : 16, 0};
      if (!IsWindowModeSet()) RestyleMainWindow();
      // The previous mode is not tried when it is the one just refused. A forced change that keeps
      // 800 x 600 x 32 at rate 0 goes straight on to 640 x 480 x 16.
      const bool skip = want == Mode{previous.width, previous.height, previous.bits, 0};
      if (skip || !attempt(previous)) {
        result = ScreenModeResult::FellBack;
        RestyleMainWindow();
        if (!attempt(Mode{640, 480, 16, 0})) EndWithError(kMsgModeUnexpected);
      }
    }
  } else {
    // These surfaces belong to the DirectDraw object that the next call releases.
    FreeAllSurfaces2D();
    result = SetModeForLaterChange(old);
  }

  if (BuildSurfaces() != 0) {
    // Without surfaces the device cannot go on: the old mode, then the
    // smallest one, as the first start falls back.
    bool built = false;
    if (DisplayDevice.tablesBuilt) {
      for (const Mode& m : {old, Mode{640, 480, 16, 0}}) {
        ReleaseMainSurfaces();
        // SetModeForLaterChange takes its target from the record, so the candidate has to be
        // stored first.
        StoreMode(m);
        SetModeForLaterChange(old);
        if (BuildSurfaces() == 0) {
          built = true;
          // Failed means that the old mode is back in use; FellBack means the smallest one, also
          // when that was the old mode. The candidate decides this, not the result of
          // SetModeForLaterChange.
          result = m == Mode{640, 480, 16, 0} ? ScreenModeResult::FellBack : ScreenModeResult::Failed;
          break;
        }
      }
    }
    // Everything below builds on the surfaces, so it is left out when there are none.
    if (!built) return static_cast<int>(ScreenModeResult::Failed);
  }
  InitGraphicsSystem();
  // The font settings can only be applied once the graphics system is up again.
  if (keepsFont) SetDefaultFontSizeThickness(nullptr, keptFontSize, keptFontThickness);
  InitOnScreenLog();
  CreateScreenPalette();
  // Skipped for software images unless the screen has 8 bits.
  if (!(IsSoftwareImageMode() && ScreenDevice.colorBits != 8)) ChooseCopyMethod();
  MeasureDisplayTiming();
  GraphicsState.transparentColor = keptTransparent;
  indent.End();
  WriteLogText(kMsgModeChangeDone);
  if (window) ProcessMessage();
  DisplayDevice.frameCounter = 0;
  return static_cast<int>(result);
}

int SetScreenModeParams(int width, int height, int bits, int refreshRate) {
  FreeAllGraphs(0);
  if (width == 0 || height == 0 || (bits != -1 && bits != 8 && bits != 16 && bits != 32))
    return static_cast<int>(ScreenModeResult::Failed);
  const Mode before = CurrentMode();
  // Kept apart from colorBits, which window mode overwrites with the desktop's depth;
  // GetScreenColorBits goes on answering with the depth asked for.
  if (bits != -1) ScreenDevice.requestedColorBits = bits;
  ApplyScreenMode(width, height, bits, 0, refreshRate);
  const Mode now = CurrentMode();
  const Mode asked{width == -1 ? before.width : width, height == -1 ? before.height : height,
                   bits == -1 ? before.bits : bits, refreshRate == -1 ? before.rate : refreshRate};
  // The result comes from comparing modes, not from ApplyScreenMode. From 800 x 600 x 32 with 1024
  // x 768 x 32 asked, ending at 640 x 480 x 16 is FellBack, and ending at the start mode is
  // Failed.
  ScreenModeResult result = ScreenModeResult::Failed;
  if (now == asked)
    result = ScreenModeResult::Applied;
  else if (!(now == before) && now == Mode{640, 480, 16, 0})
    result = ScreenModeResult::FellBack;
  return static_cast<int>(result);
}

// Zero turns software images on and also gives up DirectDraw. Nothing here clears
// noDirectDrawFlag, so once it is set a later nonzero flag still ends in software mode.
int SetSoftwareRenderFlag(int flag) {
  if (ScreenDevice.noDirectDrawFlag || flag == 0) {
    Enable3DDrawing(0);
    SetGraphSystemMemoryOption(0);
    if (flag == 0) ScreenDevice.noDirectDrawFlag = 1;
    flag = 0;
  }
  ScreenDevice.softwareImageFlag = flag == 0 ? 1 : 0;
  // Without a device object only the flags are stored.
  if (!DisplayDevice.object) return 0;
  FreeAllGraphs(0);
  ApplyScreenMode(-1, -1, -1, 1, -1);
  const int screen = GraphicsState.drawScreen;
  // The front and back screens were built anew, so the selection is made again to point drawing at
  // the new ones.
  if (screen == kFrontScreen || screen == kBackScreen) SelectDrawScreen(screen);
  return 0;
}
