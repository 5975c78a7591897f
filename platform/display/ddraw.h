// The DirectDraw 7 stand-in: the display object, surfaces in CPU memory,
// clippers and palettes, under the names the engine's display code uses.
// Every constant and record here is our own definition.
//
// Surfaces are blocks of rows in CPU memory and are never lost (a test hook
// marks one lost). Display modes are checked against the virtual display
// and recorded there, never applied to the real screen. The primary surface
// is the picture of the main window: in full screen the flip chain at the
// display mode's size, in window mode the window's client area addressed in
// desktop coordinates (the client origin is subtracted). Every write that
// reaches the primary presents it through the display output.
#pragma once

#include "platform/display/ddraw_types.h"
#include "platform/window/window_types.h"

#include <cstdint>
#include <memory>
#include <vector>

using HRESULT = int32_t;
using ULONG = uint32_t;

constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DDERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DDERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DDERR_INVALIDMODE = static_cast<HRESULT>(0x88760078u);
constexpr HRESULT DDERR_INVALIDRECT = static_cast<HRESULT>(0x88760096u);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = static_cast<HRESULT>(0x88760091u);
constexpr HRESULT DDERR_NOTFOUND = static_cast<HRESULT>(0x887600FFu);
constexpr HRESULT DDERR_SURFACEBUSY = static_cast<HRESULT>(0x887601AEu);
constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2u);
constexpr HRESULT DDERR_NOTLOCKED = static_cast<HRESULT>(0x887601E6u);
constexpr HRESULT DDERR_VERTICALBLANKINPROGRESS = static_cast<HRESULT>(0x88760219u);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = static_cast<HRESULT>(0x887601E1u);
constexpr HRESULT DDERR_NOTFLIPPABLE = static_cast<HRESULT>(0x8876024Eu);
constexpr HRESULT DDERR_ALREADYINITIALIZED = static_cast<HRESULT>(0x88760005u);
// Cooperative-level results the engine accepts as success in full screen.
constexpr HRESULT DDERR_WINDOWSUBCLASSED = static_cast<HRESULT>(0x8876023Au);
constexpr HRESULT DDERR_WINDOWALREADYSET = static_cast<HRESULT>(0x8876023Bu);
constexpr HRESULT DDERR_EXCLUSIVEALREADYSET = static_cast<HRESULT>(0x88760245u);

// --- Surface description.
constexpr DWORD DDSD_CAPS = 0x1;
constexpr DWORD DDSD_HEIGHT = 0x2;
constexpr DWORD DDSD_WIDTH = 0x4;
constexpr DWORD DDSD_PITCH = 0x8;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x20;
constexpr DWORD DDSD_LPSURFACE = 0x800;
constexpr DWORD DDSD_PIXELFORMAT = 0x1000;
constexpr DWORD DDSD_CKSRCBLT = 0x10000;
constexpr DWORD DDSD_REFRESHRATE = 0x40000;
constexpr DWORD DDSD_TEXTURESTAGE = 0x100000;

constexpr DWORD DDSCAPS_BACKBUFFER = 0x4;
constexpr DWORD DDSCAPS_COMPLEX = 0x8;
constexpr DWORD DDSCAPS_FLIP = 0x10;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x20;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr DWORD DDSCAPS_OVERLAY = 0x80;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr DWORD DDSCAPS_TEXTURE = 0x1000;
constexpr DWORD DDSCAPS_3DDEVICE = 0x2000;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;
constexpr DWORD DDSCAPS_ZBUFFER = 0x20000;
constexpr DWORD DDSCAPS_LOCALVIDMEM = 0x10000000;
// dwCaps2: the system keeps a copy of the texture and reloads it itself.
constexpr DWORD DDSCAPS2_TEXTUREMANAGE = 0x10;

constexpr DWORD DDPF_PALETTEINDEXED8 = 0x20;
constexpr DWORD DDPF_ZBUFFER = 0x400;

struct DDSCAPS2 {
  DWORD dwCaps, dwCaps2, dwCaps3, dwCaps4;
};
struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue, dwColorSpaceHighValue;
};
// A Z-buffer format keeps its depth in dwRGBBitCount and its mask in
// dwGBitMask.
struct DDSURFACEDESC2 {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;
  DWORD dwBackBufferCount;
  DWORD dwRefreshRate;
  void* lpSurface;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS2 ddsCaps;
  DWORD dwTextureStage;  // DDSD_TEXTURESTAGE: the stage a texture is meant for
};

// --- Lock, blit, flip, colour key, cooperative level, vertical blank.
constexpr DWORD DDLOCK_WAIT = 0x1;
constexpr DWORD DDLOCK_READONLY = 0x10;
constexpr DWORD DDLOCK_WRITEONLY = 0x20;
// The caller writes every pixel: the old ones need not be kept.
constexpr DWORD DDLOCK_DISCARDCONTENTS = 0x2000;

constexpr DWORD DDBLT_COLORFILL = 0x400;
constexpr DWORD DDBLT_KEYSRC = 0x8000;
constexpr DWORD DDBLT_WAIT = 0x1000000;
constexpr DWORD DDBLT_DEPTHFILL = 0x2000000;
struct DDBLTFX {
  DWORD dwSize;
  DWORD dwFillColor;  // COLORFILL: a pixel value of the target
  DWORD dwFillDepth;  // DEPTHFILL
};

constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x0;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x1;
constexpr DWORD DDBLTFAST_WAIT = 0x10;

constexpr DWORD DDFLIP_WAIT = 0x1;
constexpr DWORD DDFLIP_NOVSYNC = 0x8;

constexpr DWORD DDCKEY_SRCBLT = 0x8;

constexpr DWORD DDSCL_FULLSCREEN = 0x1;
constexpr DWORD DDSCL_NORMAL = 0x8;
constexpr DWORD DDSCL_EXCLUSIVE = 0x10;

constexpr DWORD DDWAITVB_BLOCKBEGIN = 0x1;
constexpr DWORD DDWAITVB_BLOCKEND = 0x4;

constexpr DWORD DDPCAPS_8BIT = 0x4;
constexpr DWORD DDPCAPS_ALLOW256 = 0x40;

struct PALETTEENTRY {
  BYTE peRed, peGreen, peBlue, peFlags;
};

// The capability block: 380 bytes; only the overlay stretch limits are read.
struct DDCAPS {
  DWORD dwSize;
  DWORD dwCaps;
  DWORD dwMinOverlayStretch;
  DWORD dwMaxOverlayStretch;
  DWORD dwVidMemTotal;
  DWORD dwVidMemFree;
  BYTE rest[356];
};
static_assert(sizeof(DDCAPS) == 380, "the capability block is 380 bytes");

struct DDDEVICEIDENTIFIER2 {
  char szDriver[512];
  char szDescription[512];
  DWORD versionHigh, versionLow;
};

struct DeviceContext;  // a GDI device context (platform/display/gdi_blit.h)
using HDC = DeviceContext*;

class IDirectDraw7;
struct GUID;
class IDirectDrawClipper;
class IDirectDrawPalette;
struct SurfaceState;

// Where a surface's pixels are, for the platform's own drawing code (the
// 3D stand-in draws into these rows).
struct SurfaceMemory {
  uint8_t* pixels;
  int width, height, pitch;
  DDPIXELFORMAT format;
};

class IDirectDrawSurface7 {
public:
  ULONG AddRef();
  ULONG Release();
  // Pointer (of the rectangle's first pixel) and pitch into desc. A null
  // rectangle locks the whole surface.
  HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event);
  HRESULT Unlock(RECT* rect);
  // Colour or depth fill, or a copy from source (stretched with nearest
  // sampling when the sizes differ, converted when the formats differ,
  // keyed with the source's colour key under DDBLT_KEYSRC).
  HRESULT Blt(RECT* dest, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags, DDBLTFX* fx);
  // An unscaled copy to (x, y); the source colour key under SRCCOLORKEY.
  HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags);
  // Swaps the primary with its back buffer and presents it; waits for the
  // virtual display's vertical blank unless NOVSYNC.
  HRESULT Flip(IDirectDrawSurface7* target, DWORD flags);
  HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** out);
  HRESULT AddAttachedSurface(IDirectDrawSurface7* surface);
  HRESULT DeleteAttachedSurface(DWORD flags, IDirectDrawSurface7* surface);
  using EnumSurfacesCallback = HRESULT (*)(IDirectDrawSurface7* surface, DDSURFACEDESC2* desc, void* context);
  HRESULT EnumAttachedSurfaces(void* context, EnumSurfacesCallback callback);
  HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key);
  HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key);
  HRESULT GetDC(HDC* dc);
  HRESULT ReleaseDC(HDC dc);
  HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc);
  HRESULT GetCaps(DDSCAPS2* caps);
  HRESULT GetPixelFormat(DDPIXELFORMAT* format);
  HRESULT IsLost();
  HRESULT Restore();
  HRESULT SetClipper(IDirectDrawClipper* clipper);
  HRESULT GetClipper(IDirectDrawClipper** clipper);
  HRESULT SetPalette(IDirectDrawPalette* palette);
  HRESULT GetPalette(IDirectDrawPalette** palette);

  SurfaceMemory Memory();
  ~IDirectDrawSurface7();

private:
  friend class IDirectDraw7;
  friend struct SurfaceAccess;
  IDirectDrawSurface7();
  std::unique_ptr<SurfaceState> state_;
};

class IDirectDrawClipper {
public:
  ULONG AddRef();
  ULONG Release();
  HRESULT SetHWnd(DWORD flags, HWND window);
  HRESULT GetHWnd(HWND* window);

private:
  friend class IDirectDraw7;
  IDirectDrawClipper() = default;
  ULONG references_ = 1;
  HWND window_ = nullptr;
};

class IDirectDrawPalette {
public:
  ULONG AddRef();
  ULONG Release();
  HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries);
  HRESULT GetEntries(DWORD flags, DWORD start, DWORD count, PALETTEENTRY* entries);
  const PALETTEENTRY* Entries() const { return entries_; }

private:
  friend class IDirectDraw7;
  IDirectDrawPalette() = default;
  ULONG references_ = 1;
  PALETTEENTRY entries_[256] = {};
};

class IDirectDraw7 {
public:
  ULONG AddRef();
  ULONG Release();
  HRESULT Initialize(void* guid);
  // IID_IDirect3D7 gives the Direct3D object (platform/d3d/d3d.h), holding a
  // reference to this object; any other interface E_NOINTERFACE.
  HRESULT QueryInterface(const GUID& iid, void** out);
  HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out, void* outer);
  HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer);
  HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** out, void* outer);
  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  // Checked against the virtual display's modes and recorded there. The
  // desktop gets its mode back when the object leaves the exclusive level
  // or is released, as when the system takes the mode back from its owner.
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bits, DWORD refreshRate, DWORD flags);
  HRESULT RestoreDisplayMode();
  HRESULT GetDisplayMode(DDSURFACEDESC2* desc);
  using EnumModesCallback = HRESULT (*)(DDSURFACEDESC2* desc, void* context);
  // Every mode of the virtual display; a description narrows by its width,
  // height, bits and rate flags. The callback returns 0 to stop.
  HRESULT EnumDisplayModes(DWORD flags, DDSURFACEDESC2* filter, void* context, EnumModesCallback callback);
  HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event);
  HRESULT GetVerticalBlankStatus(BOOL* inBlank);
  HRESULT GetScanLine(DWORD* line);
  HRESULT FlipToGDISurface();
  HRESULT GetCaps(DDCAPS* driver, DDCAPS* emulation);
  HRESULT GetAvailableVidMem(DDSCAPS2* caps, DWORD* total, DWORD* free);
  HRESULT GetDeviceIdentifier(DDDEVICEIDENTIFIER2* identifier, DWORD flags);

private:
  friend HRESULT DirectDrawCreateEx(void* guid, IDirectDraw7** out);
  IDirectDraw7() = default;
  ULONG references_ = 1;
  DWORD cooperativeFlags_ = 0;
  HWND window_ = nullptr;
  bool initialized_ = false;
  bool changedMode_ = false;  // this object set the display mode in force
};

HRESULT DirectDrawCreateEx(void* guid, IDirectDraw7** out);

// A plain, texture or Z surface of the description's size and pixel format,
// made without a display object (every surface is CPU memory): the stores of
// images that exist before and across display objects. A texture
// (DDSCAPS_TEXTURE) takes a format and a size that a Direct3D device of the
// driver's list takes (platform/d3d/d3d.h): DDERR_INVALIDPIXELFORMAT or
// DDERR_INVALIDPARAMS otherwise. Its pixels start as zeros.
HRESULT CreateOffscreenSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out);

// The pixel-format block of an RGB format with the given bits and masks
// (8 bits: palette indexed).
DDPIXELFORMAT MakeDisplayPixelFormat(int bits);
// Bytes per pixel of a format block (Z formats by their depth).
int PixelFormatBytes(const DDPIXELFORMAT& format);

// --- Test hooks.
// Marks a surface lost: IsLost, Lock and the blits report DDERR_SURFACELOST
// until Restore.
void SimulateSurfaceLoss(IDirectDrawSurface7* surface);
// The next count surfaces whose caps share a bit with caps are refused
// (DDERR_OUTOFMEMORY); count 0 ends it.
void FailNextSurfaces(DWORD caps, int count);
// Surfaces alive now (leak checks).
int CountLiveSurfaces();

// The surfaces' Lock, Unlock, Blt and BltFast calls this thread makes while
// recording is on, in order, with their results.
struct SurfaceCall {
  enum class Kind { Lock, Unlock, Blt, BltFast } kind;
  IDirectDrawSurface7* surface;
  IDirectDrawSurface7* source;  // Blt and BltFast
  RECT rect;                    // Lock and Blt: the (destination) rectangle; BltFast: the source
                                // rectangle; all zero for a null rectangle
  LONG x, y;                    // BltFast: the destination
  DWORD flags;
  HRESULT result;
};
// Starts (on) or stops recording; either way the record is emptied.
void RecordSurfaceCalls(bool on);
std::vector<SurfaceCall> RecordedSurfaceCalls();
