// Presentation of finished frames in every mode of the device, the
// vertical-blank waits, the frame counter and the GDI-visible mode.
#include "engine/graphics/display/display_device.h"

#include "engine/core/library/library_start.h"
#include "engine/core/window/main_window.h"
#include "engine/core/window/message_pump.h"
#include "engine/core/window/window_links.h"
#include "engine/graphics/direct3d/direct3d_state.h"
#include "engine/graphics/display/display_texts.h"
#include "engine/graphics/display/on_screen_log_links.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphs/graph_image.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/graphs/memimg.h"
#include "platform/display/gdi_blit.h"
#include "platform/kernel/kernel.h"

#include <algorithm>

namespace {

constexpr int kWaitTurnLimit = 64;  // display waits for one blank before giving up

// A missing object counts as a failure only when DirectDraw is in use; without DirectDraw this is
// false and the GDI path goes on.
bool NoDevice() { return IsDirectDrawUsed() && !DisplayDevice.object; }

bool CoveredByGdi() { return DisplayDevice.gdiMode == 1 || DisplayDevice.menuInUse; }

void CountFrame() { ++DisplayDevice.frameCounter; }

// The queued 3D draws reach the back surface before it is shown.
void FlushPendingDirect3DWork() {
  // The queued vertices go first, as they have to be drawn before the scene is ended.
  FlushCurrentVertexBatch();
  EndSceneCurrentDevice();
}

void WaitIfSynchronised() {
  if (DisplayDevice.vsync) WaitVBlankThrottled();
}

RECT ScreenRect() {
  int width, height;
  QueryScreenSize(&width, &height);
  return RECT{0, 0, width, height};
}

// A rectangle of the screen on a surface: moved by the client origin
// exactly when the surface is the primary in window mode, whose pixels are
// addressed on the desktop.
RECT OnSurface(IDirectDrawSurface7* surface, RECT r) {
  // With the client origin at (100, 50), the rectangle {0, 0, 640, 480} on the primary becomes
  // {100, 50, 740, 530}. A null surface and the hidden front copy leave it unmoved.
  if (surface && surface == DisplayDevice.primary && IsWindowModeSet()) {
    int x, y;
    GetClientOrigin(&x, &y);
    r = RECT{r.left + x, r.top + y, r.right + x, r.bottom + y};
  }
  return r;
}

// The destination of a present: in window mode the client area on the
// desktop at the window scale rate, else the screen.
RECT PresentDestination(const RECT& source) {
  if (!IsWindowModeSet()) return source;
  int x, y;
  GetClientOrigin(&x, &y);
  const double scale = GetWindowScaleRate();
  // The source starts at (0, 0), so its right and bottom are its width and height. With 640 x 480,
  // origin (100, 50) and scale 1.5 the result is {100, 50, 1060, 770}; fractions of a pixel are
  // cut off.
  return RECT{x, y, x + static_cast<LONG>(source.right * scale), y + static_cast<LONG>(source.bottom * scale)};
}

BITMAPINFO ImageHeader(const MEMIMG& image) {
  const int bytes = image.pixelType == 0 ? 2 : 4;
  // The row length comes from the pitch, not the width, so that padding is stepped over: a 4-byte
  // image with a pitch of 2560 has rows of 640 pixels.
  return ScreenImageHeader(bytes, image.pitch / bytes, image.height);
}

void PresentImageWithGdi(const RECT& source, const RECT& dest) {
  const HWND window = QueryMainWindowHandle();
  HDC dc = GetDC(window);
  if (!dc) return;
  const MEMIMG& back = ScreenDevice.backImage;
  const BITMAPINFO info = ImageHeader(back);
  // Only the size of the destination is used. The window's DC has its origin at the client area's
  // corner, so the image goes to (0, 0) and the desktop position in dest plays no part.
  const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
  if (dw == source.right && dh == source.bottom) {
    SetDIBitsToDevice(dc, 0, 0, DWORD(dw), DWORD(dh), 0, 0, 0, UINT(dh), back.pixels, &info, DIB_RGB_COLORS);
  } else {
    StretchDIBits(dc, 0, 0, dw, dh, 0, 0, source.right, source.bottom, back.pixels, &info, DIB_RGB_COLORS, SRCCOPY);
  }
  ReleaseDC(window, dc);
  // From a DIB section the window may show the rows themselves.
  DisplayDevice.backShownByWindow = DisplayDevice.backSections[DisplayDevice.backSection] != nullptr;
}

// Every pixel of the back surface is written: its old ones need not be kept
// (the window may still be showing them).
void CopyBackImageIntoBackSurface() {
  DDSURFACEDESC2 desc{};
  if (DisplayDevice.back->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_DISCARDCONTENTS, nullptr) != DD_OK)
    EndWithError(kMsgDDBackLockFailed);
  const MEMIMG& back = ScreenDevice.backImage;
  // A view of the locked memory, valid until the Unlock below. It takes the pitch the lock
  // reported, which can differ from the back image's own.
  GraphImage target{GetScreenColorFormatRecord(), back.width, back.height, desc.lPitch,
                    static_cast<uint8_t*>(desc.lpSurface)};
  CopyMemImgToGraphImage(&target, back, 0, 0, back.width, back.height, 0, 0, 0, 0);
  DisplayDevice.back->Unlock(nullptr);
}

void PresentSoftwareImage(const RECT& source, RECT dest) {
  const DWORD start = timeGetTime();
  // Three cases: no DirectDraw, the back image lying in the back surface itself, and the back
  // image in memory of its own that must be copied over first.
  if (CurrentDeviceDrawMode() == DeviceDrawMode::NoDirectDraw) {
    WaitIfSynchronised();
    PresentImageWithGdi(source, dest);
  } else if (DisplayDevice.backLockedForImage) {
    // The primary shows the back surface's pixels themselves. The surface
    // stays unlocked until the back image is next written, so a frame that
    // begins with an erase hands the presented pixels to the primary rather
    // than having them copied (ReadyBackImageForWrite).
    if (!DisplayDevice.backShownUnlocked) DisplayDevice.back->Unlock(nullptr);
    // A second present with no write in between finds this set and skips the Unlock, as the
    // surface is no longer locked.
    DisplayDevice.backShownUnlocked = 1;
    WaitIfSynchronised();
    DisplayDevice.primary->Blt(&dest, DisplayDevice.back.Get(), const_cast<RECT*>(&source), DDBLT_WAIT, nullptr);
  } else {
    // The copy is made before the wait, so that the Blt to the primary follows the blank directly.
    CopyBackImageIntoBackSurface();
    WaitIfSynchronised();
    DisplayDevice.primary->Blt(&dest, DisplayDevice.back.Get(), const_cast<RECT*>(&source), DDBLT_WAIT, nullptr);
  }
  // The time includes the wait for the blank when vsync is on.
  DisplayDevice.presentDurationMs = static_cast<int>(timeGetTime() - start);
  // The screen now differs from the software front image; SyncFrontImageFromScreen reads it back
  // when the image is next needed.
  DisplayDevice.frontImageStale = 1;
}

// Shows the back surface and leaves the finished frame in it, so that drawing can go on over the
// same picture. The blits keep it by nature; after a flip it has to be copied back.
void PresentSurfaces(RECT source, RECT dest) {
  IDirectDrawSurface7* primary = DisplayDevice.primary.Get();
  IDirectDrawSurface7* back = DisplayDevice.back.Get();
  if (IsWindowModeSet()) {
    WaitIfSynchronised();
    primary->Blt(&dest, back, &source, DDBLT_WAIT, nullptr);
  } else if (GetWindowsVersionCode() == 0x108) {
    // The flip does its own waiting for the blank, so this branch does not call
    // WaitIfSynchronised.
    primary->Flip(nullptr, DisplayDevice.vsync ? DDFLIP_WAIT : DDFLIP_WAIT | DDFLIP_NOVSYNC);
    if (DisplayDevice.vsync) Sleep(1);
    if (CoveredByGdi()) {
      back->Blt(nullptr, primary, nullptr, DDBLT_WAIT, nullptr);
      DisplayDevice.object->FlipToGDISurface();
    } else {
      // After the flip the frame is in the primary and the back surface holds other pixels, so the
      // frame is copied back.
      back->BltFast(0, 0, primary, &source, DDBLTFAST_WAIT);
    }
  } else if (CoveredByGdi()) {
    // Blt, not BltFast: NoteDrawTargetChange attaches a clipper to the primary in this case, and
    // BltFast fails on a destination that has one.
    WaitIfSynchronised();
    primary->Blt(nullptr, back, nullptr, DDBLT_WAIT, nullptr);
  } else {
    WaitIfSynchronised();
    primary->BltFast(0, 0, back, &source, DDBLTFAST_WAIT);
  }
}

void StepFrontScreenTimer() {
  // The signed difference keeps the test right when the millisecond clock wraps: with due 5 and
  // now 0xFFFFFFF0 it is -21, so not yet due.
  if (DisplayDevice.frontTimerRunning && static_cast<int32_t>(timeGetTime() - DisplayDevice.frontTimerDue) >= 0)
    FrontScreenTimerProc();
}

}  // namespace

// The full-screen DirectDraw present is done here by a flip; the other modes go to
// PresentSoftScreen. Returns -1 when DirectDraw is in use without its object.
int PresentFrame() {
  if (NoDevice()) return -1;
  if (QueryMainWindowHandle()) WaitWhileInactive();
  // This comes before the console is drawn, as PresentSoftScreen draws it itself and it would
  // otherwise be drawn twice.
  if (IsSoftwareImageMode() || CoveredByGdi() || !IsDirectDrawUsed() || IsWindowModeSet()) return PresentSoftScreen();
  DrawShownOnScreenLog();
  // With the front screen as target and vsync on there is no flip: the frame is counted and paced
  // by one blank.
  if (GraphicsState.drawScreen == kFrontScreen && DisplayDevice.vsync) {
    CountFrame();
    return WaitVerticalBlanks(1);
  }
  FlushPendingDirect3DWork();
  // Nothing is copied back here, unlike in PresentSurfaces, so the next frame cannot count on
  // finding this one in the back surface.
  DisplayDevice.primary->Flip(nullptr, DisplayDevice.vsync ? DDFLIP_WAIT : DDFLIP_WAIT | DDFLIP_NOVSYNC);
  if (DisplayDevice.vsync) Sleep(1);
  CountFrame();
  return 0;
}

int PresentSoftScreen() {
  if (NoDevice()) return -1;
  DrawShownOnScreenLog();
  // Drawing already goes to the front screen, so there is no back image to bring forward; the call
  // only counts the frame and waits one blank.
  if (GraphicsState.drawScreen == kFrontScreen) {
    CountFrame();
    return WaitVerticalBlanks(1);
  }
  const RECT source = ScreenRect();
  const RECT dest = PresentDestination(source);
  // An 8-bit screen takes the surface path even in software-image mode. When the surfaces or
  // software screens are missing nothing is shown, yet the frame is counted and 0 returned.
  if (!IsSoftwareImageMode() || ScreenDevice.colorBits == 8) {
    FlushPendingDirect3DWork();
    if (DisplayDevice.primary && DisplayDevice.back) PresentSurfaces(source, dest);
  } else if (ScreenDevice.softwareScreensExist) {
    PresentSoftwareImage(source, dest);
  }
  CountFrame();
  return 0;
}

BITMAPINFO ScreenImageHeader(int bytes, int rowPixels, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = rowPixels;
  // A negative height marks the rows as stored from the top down; a positive one would show the
  // picture upside down.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bytes * 8);
  info.bmiHeader.biCompression = BI_BITFIELDS;
  // With BI_BITFIELDS the colour entries hold the red, green and blue masks: 5, 6 and 5 bits for
  // two bytes, 8 bits each for four.
  info.bmiColors[0] = bytes == 2 ? 0xF800 : 0xFF0000;
  info.bmiColors[1] = bytes == 2 ? 0x7E0 : 0xFF00;
  info.bmiColors[2] = bytes == 2 ? 0x1F : 0xFF;
  return info;
}

void ReadyBackImageForWrite(bool whole) {
  if (DisplayDevice.backShownByWindow) {
    DisplayDevice.backShownByWindow = 0;
    // The section is switched for a whole write alone, since the other section holds old pixels
    // that a partial write would leave visible. If it cannot be made, GdiFlush finishes the
    // pending drawing and the same rows are reused.
    if (!whole || !SwitchBackImageSection()) GdiFlush();
    return;
  }
  // The back surface was not handed over by a present, so the image's memory is still valid and
  // there is nothing to do.
  if (!DisplayDevice.backShownUnlocked) return;
  DisplayDevice.backShownUnlocked = 0;
  DDSURFACEDESC2 desc{};
  const DWORD flags = DDLOCK_WAIT | (whole ? DDLOCK_DISCARDCONTENTS : 0);
  if (DisplayDevice.back->Lock(nullptr, &desc, flags, nullptr) != DD_OK) EndWithError(kMsgDDBackLockFailed);
  // A new lock may return other memory and another pitch, so pointers into the back image taken
  // before this call must not be used after it.
  ScreenDevice.backImage.pixels = static_cast<uint8_t*>(desc.lpSurface);
  ScreenDevice.backImage.pitch = desc.lPitch;
}

// Waits for a blank so that two calls in quick succession do not share the same one. Returns -1
// without a display object.
int WaitVBlankThrottled() {
  IDirectDraw7* dd = DisplayDevice.object.Get();
  if (!dd) return -1;
  const int throttle = DisplayDevice.throttleMs;
  // With a frame time of 16 ms the throttle is (2 * 16 - 4) / 3 = 9 ms. A call 3 ms after the last
  // blank sleeps until 9 ms have passed, then waits for the next blank to begin. The unsigned
  // difference stays right when the clock wraps.
  if (throttle >= 0 && timeGetTime() - DisplayDevice.lastVBlankMs < DWORD(throttle)) {
    while (timeGetTime() - DisplayDevice.lastVBlankMs < DWORD(throttle)) Sleep(1);
    dd->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
  } else {
    // Enough time has passed, or the throttle is unknown (-1): a blank already in progress counts
    // and the call returns without waiting for another.
    Sleep(0);
    BOOL blank = FALSE;
    dd->GetVerticalBlankStatus(&blank);
    if (!blank) dd->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
  }
  DisplayDevice.lastVBlankMs = timeGetTime();
  return 0;
}

// Waits for count blanks to begin, handling window messages meanwhile; a count of 0 just waits
// until the display is in a blank, without messages. Returns 0 at once while the program is
// inactive, and -1 without a display object or when the message pump reports a negative value.
int WaitVerticalBlanks(int count) {
  IDirectDraw7* dd = DisplayDevice.object.Get();
  if (!dd) return -1;
  if (GraphicsState.inactive) return 0;
  auto inBlank = [dd] {
    BOOL blank = FALSE;
    dd->GetVerticalBlankStatus(&blank);
    return blank != FALSE;
  };
  if (count == 0) {
    for (int turn = 0; turn < kWaitTurnLimit && !inBlank(); ++turn)
      dd->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    int pumped = 0;
    // A blank already running does not count: it must end first, then the next loop waits for a
    // new one to begin. The turn limit ends each loop if the display's status never changes.
    for (int turn = 0; turn < kWaitTurnLimit && inBlank(); ++turn) {
      if ((pumped = ProcessMessage()) != 0) break;
      dd->WaitForVerticalBlank(DDWAITVB_BLOCKEND, nullptr);
    }
    for (int turn = 0; pumped == 0 && turn < kWaitTurnLimit && !inBlank(); ++turn) {
      if ((pumped = ProcessMessage()) != 0) break;
      dd->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
    }
    // A negative pump result ends the whole wait; a positive one only cuts this blank short and
    // the count goes on.
    if (pumped < 0) return -1;
  }
  return 0;
}

int ChangeVSyncWait(int flag) {
  DisplayDevice.vsync = flag;
  return 0;
}

int GetVSyncWait() { return DisplayDevice.vsync; }

uint64_t QueryFrameCounter() { return DisplayDevice.frameCounter; }

int SetGdiSurfaceMode(int flag) {
  const int wanted = flag == 1 || DisplayDevice.menuInUse ? 1 : 0;
  // gdiModeApplied is -1 after a mode change, which equals neither 0 nor 1, so the next call does
  // the full work again.
  if (wanted == DisplayDevice.gdiModeApplied) return 0;
  DisplayDevice.gdiMode = flag;
  // Without an object the request is just stored. gdiModeApplied stays as it was, so the same call
  // made later still applies it.
  if (!DisplayDevice.object) return 0;
  if (wanted) DisplayDevice.object->FlipToGDISurface();
  IntRect area{};
  CopyDrawArea(&area);
  const int screen = GraphicsState.drawScreen;
  // Going through both screens makes a real change of target whichever was selected, so the
  // primary's clipper is set anew for the new mode. gdiMode must be stored before this, as
  // CoveredByGdi reads it. The draw area taken above is set again afterwards.
  SelectDrawScreen(kBackScreen);
  SelectDrawScreen(kFrontScreen);
  SelectDrawScreen(screen);
  ChangeDrawArea(area.left, area.top, area.right, area.bottom);
  DisplayDevice.gdiModeApplied = wanted;
  return 0;
}

int GetGdiSurfaceMode() { return DisplayDevice.gdiMode; }

int SetEmulatedFrontScreen(int flag) {
  // The setting is taken only while no display object exists; later calls change nothing and still
  // return 0.
  if (!DisplayDevice.object) ScreenDevice.emulatedFrontScreen = flag;
  return 0;
}

int CaptureFrontToCopy() {
  if (!IsEmulatedFrontScreenActive() || !DisplayDevice.primary) return -1;
  // The primary's part is the client area in window mode, while the hidden copy is filled whole;
  // PresentEmulatedFront does the same in the other direction.
  RECT area = OnSurface(DisplayDevice.primary.Get(), ScreenRect());
  return DisplayDevice.frontCopy->Blt(nullptr, DisplayDevice.primary.Get(), &area, DDBLT_WAIT, nullptr) == DD_OK ? 0
                                                                                                                 : -1;
}

int PresentEmulatedFront() {
  if (!IsEmulatedFrontScreenActive() || !DisplayDevice.primary) return -1;
  RECT area = OnSurface(DisplayDevice.primary.Get(), ScreenRect());
  return DisplayDevice.primary->Blt(&area, DisplayDevice.frontCopy.Get(), nullptr, DDBLT_WAIT, nullptr) == DD_OK ? 0
                                                                                                                 : -1;
}

void StartFrontScreenTimer() {
  DisplayDevice.frontTimerRunning = 1;
  // No system timer is involved: this is a due time that StepFrontScreenTimer compares with the
  // clock when the message pump calls it.
  DisplayDevice.frontTimerDue = timeGetTime() + 17;
}

void KillFrontScreenTimer() { DisplayDevice.frontTimerRunning = 0; }

void FrontScreenTimerProc() {
  // Stopped first and started again after the copy, so the next 17 ms count from the end of this
  // one. Without a primary the timer stays stopped.
  KillFrontScreenTimer();
  if (!DisplayDevice.primary) return;
  PresentEmulatedFront();
  StartFrontScreenTimer();
}

void NoteDrawTargetChange(int target, int previous) {
  // No further timer step will show what was drawn since the last one, so the hidden copy is shown
  // a final time before the target changes.
  if (previous == kFrontScreen && IsEmulatedFrontScreenActive() && DisplayDevice.frontTimerRunning) {
    KillFrontScreenTimer();
    PresentEmulatedFront();
  }
  if (!IsDirectDrawUsed() || !DisplayDevice.primary) return;
  const bool clipped = IsWindowModeSet() || CoveredByGdi();
  if (target == kFrontScreen) {
    // Drawing straight to the primary works without the clipper. With the emulated front screen
    // only finished copies reach the primary, so the clipper is put back below.
    if (clipped) DisplayDevice.primary->SetClipper(nullptr);
    if (IsEmulatedFrontScreenActive()) {
      DisplayDevice.primary->SetClipper(DisplayDevice.clipper.Get());
      // The copy takes over the present screen before the timer starts; otherwise the first timer
      // step would put old contents over it.
      CaptureFrontToCopy();
      StartFrontScreenTimer();
    }
  } else if (clipped) {
    DisplayDevice.primary->SetClipper(DisplayDevice.clipper.Get());
  }
}

int RefreshFrontScreenRect(const RECT& rect) {
  RECT r = rect;
  const RECT screen = ScreenRect();
  // Clipped to the screen: on 640 x 480 the rectangle {-10, 20, 50, 700} becomes {0, 20, 50, 480}.
  // One that ends up empty returns 0 with nothing copied.
  r.left = std::max(r.left, screen.left), r.top = std::max(r.top, screen.top);
  r.right = std::min(r.right, screen.right), r.bottom = std::min(r.bottom, screen.bottom);
  if (r.left >= r.right || r.top >= r.bottom || !ScreenDevice.softwareScreensExist) return 0;
  const MEMIMG& front = ScreenDevice.frontImage;
  if (CurrentDeviceDrawMode() == DeviceDrawMode::NoDirectDraw) {
    const HWND window = QueryMainWindowHandle();
    HDC dc = GetDC(window);
    if (!dc) return -1;
    const BITMAPINFO info = ImageHeader(front);
    StretchDIBits(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, r.left, r.top, r.right - r.left,
                  r.bottom - r.top, front.pixels, &info, DIB_RGB_COLORS, SRCCOPY);
    ReleaseDC(window, dc);
    return 0;
  }
  IDirectDrawSurface7* surface = GetFrontSurface();
  if (!surface) return -1;
  RECT locked = OnSurface(surface, r);
  DDSURFACEDESC2 desc{};
  // Only the rectangle is locked, so lpSurface points at its upper left pixel. The target image is
  // therefore the rectangle's size and is written from (0, 0), while the source is read at (left,
  // top).
  if (surface->Lock(&locked, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr) != DD_OK) return -1;
  GraphImage target{GetScreenColorFormatRecord(), r.right - r.left, r.bottom - r.top, desc.lPitch,
                    static_cast<uint8_t*>(desc.lpSurface)};
  CopyMemImgToGraphImage(&target, front, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, 0, 0);
  surface->Unlock(&locked);
  return 0;
}

// Reads the screen back into the software front image, but only after a present has made that
// image stale. Returns 0 when there is nothing to do, -1 when the screen cannot be reached.
int SyncFrontImageFromScreen() {
  if (!DisplayDevice.frontImageStale || !ScreenDevice.softwareScreensExist) return 0;
  MEMIMG& front = ScreenDevice.frontImage;
  const RECT screen = ScreenRect();
  if (CurrentDeviceDrawMode() == DeviceDrawMode::NoDirectDraw) {
    const HWND window = QueryMainWindowHandle();
    HDC windowDc = GetDC(window);
    if (!windowDc) return -1;
    HDC memory = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, screen.right, screen.bottom);
    HGDIOBJ before = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, screen.right, screen.bottom, windowDc, 0, 0, SRCCOPY);
    BITMAPINFO info = ImageHeader(front);
    GetDIBits(memory, bitmap, 0, UINT(screen.bottom), front.pixels, &info, DIB_RGB_COLORS);
    // The former bitmap is selected back first, as a bitmap still selected into a DC cannot be
    // deleted.
    SelectObject(memory, before);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, windowDc);
  } else {
    IDirectDrawSurface7* surface = GetFrontSurface();
    if (!surface) return -1;
    RECT area = OnSurface(surface, ScreenRect());
    DDSURFACEDESC2 desc{};
    if (surface->Lock(&area, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) != DD_OK) return -1;
    GraphImage source{GetScreenColorFormatRecord(), screen.right, screen.bottom, desc.lPitch,
                      static_cast<uint8_t*>(desc.lpSurface)};
    TransferImageToMemImg(source, nullptr, &front, 0, 0, screen.right, screen.bottom, 0, 0, 0);
    surface->Unlock(&area);
  }
  // Cleared at the end: the failed returns above leave the flag set, so the next call tries again.
  DisplayDevice.frontImageStale = 0;
  return 0;
}

int GetScreenRectOnDesktop(RECT* rect) {
  if (!rect) return -1;
  *rect = OnSurface(GetFrontSurface(), ScreenRect());
  return 0;
}

void RegisterDisplayPumpLinks() {
  // The links already set are fetched and changed, so the members not named here keep their
  // values.
  WindowPumpParts links = WindowPumpLinks.Get();
  links.stepFrontScreenTimer = StepFrontScreenTimer;
  links.screenSize = QueryScreenSize;
  links.clientAreaMoved = RefreshScreenArea;
  // Each -1 keeps the current width, height, bits and refresh rate; the 1 is the force argument.
  links.applyScreenMode = [] { return ApplyScreenMode(-1, -1, -1, 1, -1); };
  links.screenVisibleToGdi = GetGdiSurfaceMode;
  // A repaint shows the finished back screen once, at once: no wait for the
  // blank, no message pumping inside WM_PAINT. Other targets are being
  // drawn and show themselves.
  links.presentOnPaint = [] {
    if (GraphicsState.drawScreen != kBackScreen) return;
    // The setting is switched off for this one present and put back. As the target is the back
    // screen, PresentSoftScreen does not reach WaitVerticalBlanks, which would handle messages.
    const int vsync = DisplayDevice.vsync;
    DisplayDevice.vsync = 0;
    PresentSoftScreen();
    DisplayDevice.vsync = vsync;
  };
  WindowPumpLinks.Set(links);
}
