// The DirectDraw device of the library: the display object, clipper and
// palette, the main surfaces (primary, back, hidden front copy, two work
// surfaces, Z buffer) or the software screen images, screen-mode changes
// with their fall-backs and the display timing they measure, and the
// presentation of finished frames. The screen's size, bits, colour format,
// mode flags and software images live in ScreenDevice (screen_device.h);
// this record holds the rest of the device.
#pragma once

#include "engine/graphics/display/screen_device.h"
#include "platform/display/ddraw.h"
#include "platform/display/gdi_blit.h"
#include "platform/owned_ref.h"

#include <cstdint>

// The record owns one reference to each object and surface it names.
struct DisplayDeviceRecord {
  OwnedRef<IDirectDraw7> object;
  OwnedRef<IDirectDrawClipper> clipper;
  OwnedRef<IDirectDrawPalette> palette;
  PALETTEENTRY paletteEntries[256];
  int32_t refreshRateSetting;  // requested rate; 0 the driver's default
  DWORD cooperativeFlags;
  int32_t displayModeChanged;  // the library holds a changed display mode
  OwnedRef<IDirectDrawSurface7> primary;
  OwnedRef<IDirectDrawSurface7> back;
  OwnedRef<IDirectDrawSurface7> frontCopy;  // hidden front copy (emulated front screen)
  OwnedRef<IDirectDrawSurface7> work1;
  OwnedRef<IDirectDrawSurface7> work2;
  OwnedRef<IDirectDrawSurface7> zbuffer;
  int32_t backLockedForImage;  // the software back image lies in the back surface, locked for it
  int32_t backShownUnlocked;   // ...which a present left unlocked, shown by the primary
  // Without DirectDraw the back image lies in one of two DIB sections, made
  // as needed; a present leaves the window showing the section's rows.
  HBITMAP backSections[2];
  uint8_t* backSectionRows[2];
  int32_t backSection;        // the one the back image lies in
  int32_t backShownByWindow;  // the window may still show its rows
  int32_t overlayIndex;
  DDCAPS caps;
  int32_t gdiMode, gdiModeApplied;  // GDI-visible mode: requested, and applied (-1 after a mode change)
  int32_t vsync;
  int32_t directDrawStarted;
  int32_t mmx;
  int32_t useBitBlt;
  int32_t tablesBuilt;
  int32_t menuInUse;  // the window menu (never shown by this program)
  // Screen timing.
  DWORD lastModeChangeMs;
  int32_t modeChangedOnce;
  int32_t refreshRate;  // Hz or -1
  int32_t scanLines;
  int32_t frameTimeMs;  // -1 unknown
  int32_t throttleMs;   // -1 unknown
  int32_t frameSamples[20];
  int32_t frameSampleCount;
  // Presentation.
  DWORD lastVBlankMs;
  uint64_t frameCounter;
  int32_t frontImageStale;
  int32_t presentDurationMs;
  int32_t frontTimerRunning;
  DWORD frontTimerDue;
};

extern DisplayDeviceRecord DisplayDevice;

// --- Device start-up and end, surfaces.
int InitDirectDrawSystem();
int EndDirectDrawSystem();
int EnableDirectDrawDevice(int flag);
int CreateDirectDrawObject();
int CreateMainSurfaces();
int ReleaseMainSurfaces();
int RestoreMainSurfaces();
int ReleaseDirectDrawObject();
int RecreateDirectDrawObject();
int ReleaseClipper();
int RecreateClipper();
int CreateScreenPalette();
int RecreateScreenPalette();
int SetDirect3DDisabled(int flag);

// --- Queries.
// Where a surface's pixels are, as its caps report it (System without one).
enum class MemoryKind { Video, System };
MemoryKind SurfaceMemoryKind(IDirectDrawSurface7* surface);
IDirectDraw7* GetDirectDrawObject();
int IsDisplayModeChanged();
int IsDirect3DDisabled();
// The hidden copy while the emulated front screen is active (its copy
// exists), else the primary.
IDirectDrawSurface7* GetFrontSurface();
IDirectDrawSurface7* GetBackSurface();
IDirectDrawSurface7* GetWorkSurface(int which);
// The surface of the front or back screen being drawn to; null for graphs.
IDirectDrawSurface7* GetDrawTargetSurface();
// 1 when the draw target is the primary in window mode: its coordinates
// are then desktop coordinates, moved by the client origin.
int IsDrawTargetPrimaryInWindow();
int IsEmulatedFrontScreenActive();
const char* GetOverlayFormatName();
// The main window's client origin in window mode, (0, 0) otherwise.
void GetClientOrigin(int* x, int* y);

// --- Screen colour.
uint32_t PackScreenColor(int red, int green, int blue);
int UnpackScreenColor(uint32_t value, int* red, int* green, int* blue);

// --- Screen-mode change and display timing.
// How a screen-mode change ended; callers get the int value.
enum class ScreenModeResult : int {
  Applied = 0,
  Failed = -1,    // the mode asked for could not be had (or no surfaces)
  FellBack = -2,  // the device runs at 640 x 480 x 16 instead
};
int SetSoftwareRenderFlag(int flag);
int SetScreenModeParams(int width, int height, int bits, int refreshRate);
// Each argument -1 keeps the current value; a ScreenModeResult.
int ApplyScreenMode(int width, int height, int bits, int force, int refreshRate);
int SetCoopAndDisplayMode(IDirectDraw7* object, int desktopWidth, int desktopHeight, int width, int height, int bits,
                          int* outBits, DWORD* outFlags, int windowMode, int* displayModeChanged, HWND window);
int ReapplyDisplayMode();
int LogScreenColorFormat();
// Measures the display's frame time and sets the throttle (step of every
// mode change). Each wait is bounded; a failed measurement leaves -1.
void MeasureDisplayTiming();
// The frame time of samples: the first value that occurs again later, -1
// when none does.
int FrameTimeFromSamples(const int* samples, int count);

// --- Presentation.
int PresentFrame();
int PresentSoftScreen();
// Before the software back image is written, while the window may still
// show its pixels from the last present: a write over the whole image
// (whole) lets the window keep the presented pixels and gives the image
// other memory (the back surface locked discarding, or the other DIB
// section); any other write has the window copy them first (the back surface
// locked, or GdiFlush). Ends the program when the lock fails, as every back
// lock does.
void ReadyBackImageForWrite(bool whole);
// A top-down bitfield header of a software screen image of the bytes per
// pixel (2 or 4) whose rows hold rowPixels pixels.
BITMAPINFO ScreenImageHeader(int bytes, int rowPixels, int height);
// The no-DirectDraw back image moved into the other DIB section (made when
// missing), its old pixels left as they are; false when it cannot be made.
bool SwitchBackImageSection();
int WaitVBlankThrottled();
int WaitVerticalBlanks(int count);
int ChangeVSyncWait(int flag);
int GetVSyncWait();
uint64_t QueryFrameCounter();
int SetGdiSurfaceMode(int flag);
int GetGdiSurfaceMode();
int SetEmulatedFrontScreen(int flag);
int CaptureFrontToCopy();
int PresentEmulatedFront();
void FrontScreenTimerProc();
void StartFrontScreenTimer();
void KillFrontScreenTimer();
int RefreshFrontScreenRect(const RECT& rect);
int SyncFrontImageFromScreen();
int GetScreenRectOnDesktop(RECT* rect);
// Fills the message pump's links: the front-screen timer, the screen size,
// the present on paint.
void RegisterDisplayPumpLinks();
// What changing the draw target does to the emulated front screen.
void NoteDrawTargetChange(int target, int previous);

// The newest Windows version code the library knows: the platform reports
// it, so the emulated front screen is on.
constexpr int kNewestWindowsVersionCode = 0x108;
int GetWindowsVersionCode();
