/*
 * Implements the display object and the surfaces, clippers and palettes it hands out, on top of a
 * virtual display whose mode it reads, checks and sets. CreateSurface builds a primary and its
 * back buffer itself and passes other surfaces to CreateOffscreenSurface; both end in NewSurface.
 * The cooperative level steers the rest: it must be exclusive before SetDisplayMode is accepted or
 * a flip chain is made, and leaving it restores the desktop mode. Objects start with one
 * reference, which the caller owns.
 */
#include "platform/d3d/d3d_internal.h"
#include "platform/display/ddraw_internal.h"
#include "platform/display/virtual_display.h"
#include "platform/window/window.h"

#include <cstring>

namespace {

// Set together by FailNextSurfaces and used up by RefusedByTestHook; a count of 0 means nothing is
// refused.
DWORD g_failCaps = 0;
int g_failCount = 0;

// Only a surface that shares a cap bit uses up the count. CreateSurface is the sole caller, so a
// flip chain counts once and a direct CreateOffscreenSurface call is never refused.
bool RefusedByTestHook(DWORD caps) {
  if (g_failCount <= 0 || !(caps & g_failCaps)) return false;
  --g_failCount;
  return true;
}

constexpr DWORD kVideoMemory = DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;

// The video memory bits are a label for callers that read the caps back: the rows are in CPU
// memory either way. System memory, when asked for, keeps the caps as given.
DWORD WithMemoryCaps(DWORD caps) { return (caps & DDSCAPS_SYSTEMMEMORY) ? caps : caps | kVideoMemory; }

// A new surface of the size and format; null when the size is refused.
IDirectDrawSurface7* NewSurface(DWORD caps, int width, int height, const DDPIXELFORMAT& format) {
  IDirectDrawSurface7* surface = SurfaceAccess::Make();
  SurfaceState& s = SurfaceAccess::Of(surface);
  s.caps = caps;
  // The format must be in place before the allocation, which sizes the rows by it.
  s.format = format;
  if (!AllocateSurfacePixels(s, width, height)) {
    // Drops the one reference the surface was born with, so a refused size leaves nothing behind.
    surface->Release();
    return nullptr;
  }
  return surface;
}

// The depth goes into dwRGBBitCount, so PixelFormatBytes works for Z formats too. 16 bits give the
// mask (1 << 16) - 1 = 0xFFFF; 32 is handled apart because shifting a 32-bit value by 32 is
// undefined.
DDPIXELFORMAT ZBufferFormat(int bits) {
  DDPIXELFORMAT f{};
  f.dwSize = sizeof(DDPIXELFORMAT);
  f.dwFlags = DDPF_ZBUFFER;
  f.dwRGBBitCount = static_cast<DWORD>(bits);
  f.dwGBitMask = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
  return f;
}

}  // namespace

DDPIXELFORMAT MakeDisplayPixelFormat(int bits) {
  DDPIXELFORMAT f{};
  f.dwSize = sizeof(DDPIXELFORMAT);
  f.dwFlags = DDPF_RGB;
  f.dwRGBBitCount = static_cast<DWORD>(bits);
  switch (bits) {
    case 8: f.dwFlags |= DDPF_PALETTEINDEXED8; break;
    // Five bits of red, six of green, five of blue. The default below serves 24 and 32 bits alike,
    // with no alpha mask.
    case 16: f.dwRBitMask = 0xF800, f.dwGBitMask = 0x7E0, f.dwBBitMask = 0x1F; break;
    default: f.dwRBitMask = 0xFF0000, f.dwGBitMask = 0xFF00, f.dwBBitMask = 0xFF; break;
  }
  return f;
}

int PixelFormatBytes(const DDPIXELFORMAT& format) {
  const DWORD bits = format.dwRGBBitCount;
  // 0 means the format is unusable, and callers must test for it: 16 bits give 2 bytes, 15 bits
  // give 0.
  if (bits == 0 || bits > 32 || bits % 8 != 0) return 0;
  return static_cast<int>(bits / 8);
}

// --- IDirectDraw7.
HRESULT DirectDrawCreateEx(void*, IDirectDraw7** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = new IDirectDraw7();
  return DD_OK;
}

ULONG IDirectDraw7::AddRef() { return ++references_; }

ULONG IDirectDraw7::Release() {
  const ULONG left = --references_;
  if (left == 0) {
    // The mode is given back only if this object set it, and before the delete, since the flag is
    // a member. The count is returned from a local copy for the same reason.
    if (changedMode_) RestoreVirtualDesktopMode();
    delete this;
  }
  return left;
}

HRESULT IDirectDraw7::Initialize(void*) {
  if (initialized_) return DDERR_ALREADYINITIALIZED;
  initialized_ = true;
  return DD_OK;
}

HRESULT IDirectDraw7::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out, void*) {
  // These failures leave *out untouched; later ones leave it null.
  if (!desc || !out || !(desc->dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  const DWORD caps = desc->ddsCaps.dwCaps;
  if (RefusedByTestHook(caps)) return DDERR_OUTOFMEMORY;
  const bool fullScreen = (cooperativeFlags_ & DDSCL_EXCLUSIVE) != 0;
  // Without the exclusive level the primary takes the desktop's format, whatever mode is in force.
  const VirtualDisplayMode mode = fullScreen ? CurrentVirtualMode() : VirtualDesktopMode();
  const DDPIXELFORMAT displayFormat = MakeDisplayPixelFormat(mode.bits);

  if (caps & DDSCAPS_PRIMARYSURFACE) {
    int width = mode.width, height = mode.height;
    RECT client{};
    if (!fullScreen) {
      // Size for a window-mode primary with no window, or with an empty client area such as 0 x 0.
      width = 640, height = 480;
      if (window_ && GetClientRect(window_, &client) && client.right > 0 && client.bottom > 0)
        width = client.right, height = client.bottom;
    }
    IDirectDrawSurface7* primary = NewSurface(WithMemoryCaps(caps | DDSCAPS_FRONTBUFFER), width, height, displayFormat);
    if (!primary) return DDERR_OUTOFMEMORY;
    SurfaceState& p = SurfaceAccess::Of(primary);
    p.primary = true;
    p.windowed = !fullScreen;
    p.window = window_;
    // A flip chain needs the exclusive level. On either failure below the primary is released
    // again, and *out is still null.
    if ((caps & DDSCAPS_FLIP) && (desc->dwFlags & DDSD_BACKBUFFERCOUNT) && desc->dwBackBufferCount > 0) {
      if (!fullScreen) {
        primary->Release();
        return DDERR_NOEXCLUSIVEMODE;
      }
      // The back buffer takes over only the 3D device and system memory bits, so both buffers
      // carry the same kind of memory caps.
      const DWORD backCaps = WithMemoryCaps(DDSCAPS_BACKBUFFER | (caps & (DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY)));
      IDirectDrawSurface7* back = NewSurface(backCaps, width, height, displayFormat);
      if (!back) {
        primary->Release();
        return DDERR_OUTOFMEMORY;
      }
      p.back = back;  // the primary holds the reference
    }
    *out = primary;
    return DD_OK;
  }

  // CreateOffscreenSurface knows no display mode and would fall back to 32 bits, so the display's
  // format is filled in here: on a 16-bit display a plain surface becomes 5-6-5. Z surfaces are
  // left out, to get a depth format instead. The change is made on a copy, so the caller's
  // description stays as it was.
  if (!(desc->dwFlags & DDSD_PIXELFORMAT) && !(caps & DDSCAPS_ZBUFFER)) {
    DDSURFACEDESC2 withFormat = *desc;
    withFormat.dwFlags |= DDSD_PIXELFORMAT;
    withFormat.ddpfPixelFormat = displayFormat;
    return CreateOffscreenSurface(&withFormat, out);
  }
  return CreateOffscreenSurface(desc, out);
}

HRESULT CreateOffscreenSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out) {
  if (!desc || !out || !(desc->dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  const DWORD caps = desc->ddsCaps.dwCaps;
  // A primary needs the window and level of a display object, so it cannot be made here.
  if ((caps & DDSCAPS_PRIMARYSURFACE) || !(desc->dwFlags & DDSD_WIDTH) || !(desc->dwFlags & DDSD_HEIGHT))
    return DDERR_INVALIDPARAMS;
  // Later lines win: 32-bit colour by default, 16-bit depth for a Z surface, and the caller's own
  // format over both.
  DDPIXELFORMAT format = MakeDisplayPixelFormat(32);
  if (caps & DDSCAPS_ZBUFFER) format = ZBufferFormat(16);
  if (desc->dwFlags & DDSD_PIXELFORMAT) format = desc->ddpfPixelFormat;
  if (PixelFormatBytes(format) == 0) return DDERR_INVALIDPARAMS;
  if (caps & DDSCAPS_TEXTURE) {
    const int width = static_cast<int>(desc->dwWidth), height = static_cast<int>(desc->dwHeight);
    // The format is tested before the size, so a texture wrong in both reports the format.
    if (!DriverTakesTextureFormat(format)) return DDERR_INVALIDPIXELFORMAT;
    if (!DriverTakesTextureSize(width, height)) return DDERR_INVALIDPARAMS;
  }
  IDirectDrawSurface7* surface =
      NewSurface(WithMemoryCaps(caps), static_cast<int>(desc->dwWidth), static_cast<int>(desc->dwHeight), format);
  // A size that is too large is reported this way too.
  if (!surface) return DDERR_OUTOFMEMORY;
  if (desc->dwFlags & DDSD_CKSRCBLT) {
    SurfaceState& s = SurfaceAccess::Of(surface);
    s.hasKey = true;
    s.key = desc->ddckCKSrcBlt;
  }
  *out = surface;
  return DD_OK;
}

HRESULT IDirectDraw7::CreateClipper(DWORD, IDirectDrawClipper** out, void*) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = new IDirectDrawClipper();
  return DD_OK;
}

HRESULT IDirectDraw7::CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** out, void*) {
  if (!out || !(flags & DDPCAPS_8BIT)) return DDERR_INVALIDPARAMS;
  auto* palette = new IDirectDrawPalette();
  // Copies all 256 entries (1024 bytes), so the caller's array must be that long. Without one the
  // palette starts as zeros.
  if (entries) std::memcpy(palette->entries_, entries, sizeof(palette->entries_));
  *out = palette;
  return DD_OK;
}

HRESULT IDirectDraw7::SetCooperativeLevel(HWND window, DWORD flags) {
  // Both checks come before anything is stored, so a refused call keeps the old level and window.
  if ((flags & DDSCL_EXCLUSIVE) && !(flags & DDSCL_FULLSCREEN)) return DDERR_INVALIDPARAMS;
  if (!(flags & (DDSCL_EXCLUSIVE | DDSCL_NORMAL))) return DDERR_INVALIDPARAMS;
  // The flags replace the old ones rather than adding to them. The window is used by primaries
  // made later; an existing primary keeps the one it was made with.
  cooperativeFlags_ = flags;
  window_ = window;
  if (!(flags & DDSCL_EXCLUSIVE) && changedMode_) RestoreDisplayMode();
  return DD_OK;
}

HRESULT IDirectDraw7::SetDisplayMode(DWORD width, DWORD height, DWORD bits, DWORD refreshRate, DWORD) {
  if (!(cooperativeFlags_ & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
  if (!SetVirtualMode(static_cast<int>(width), static_cast<int>(height), static_cast<int>(bits),
                      static_cast<int>(refreshRate)))
    return DDERR_INVALIDMODE;
  // Set only after success, so a refused mode does not cause a restore on release.
  changedMode_ = true;
  return DD_OK;
}

// Works at any level. Clearing the flag keeps Release from restoring a second time.
HRESULT IDirectDraw7::RestoreDisplayMode() {
  RestoreVirtualDesktopMode();
  changedMode_ = false;
  return DD_OK;
}

HRESULT IDirectDraw7::GetDisplayMode(DDSURFACEDESC2* desc) {
  if (!desc) return DDERR_INVALIDPARAMS;
  const VirtualDisplayMode mode = CurrentVirtualMode();
  *desc = DDSURFACEDESC2{};
  desc->dwSize = sizeof(DDSURFACEDESC2);
  desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
  desc->dwWidth = static_cast<DWORD>(mode.width);
  desc->dwHeight = static_cast<DWORD>(mode.height);
  desc->ddpfPixelFormat = MakeDisplayPixelFormat(mode.bits);
  // Rows are counted without padding: 640 pixels at 16 bits give 1280. The format must be filled
  // in first.
  desc->lPitch = mode.width * PixelFormatBytes(desc->ddpfPixelFormat);
  desc->dwRefreshRate = static_cast<DWORD>(mode.refreshRate);
  return DD_OK;
}

HRESULT IDirectDraw7::EnumDisplayModes(DWORD, DDSURFACEDESC2* filter, void* context, EnumModesCallback callback) {
  if (!callback) return DDERR_INVALIDPARAMS;
  for (const VirtualDisplayMode& mode : VirtualDisplayModes()) {
    // Only fields flagged in the filter narrow the list, and a null filter passes every mode. Of
    // the pixel format just the bit count is compared, not the masks.
    if (filter) {
      if ((filter->dwFlags & DDSD_WIDTH) && filter->dwWidth != DWORD(mode.width)) continue;
      if ((filter->dwFlags & DDSD_HEIGHT) && filter->dwHeight != DWORD(mode.height)) continue;
      if ((filter->dwFlags & DDSD_PIXELFORMAT) && filter->ddpfPixelFormat.dwRGBBitCount != DWORD(mode.bits)) continue;
      if ((filter->dwFlags & DDSD_REFRESHRATE) && filter->dwRefreshRate != DWORD(mode.refreshRate)) continue;
    }
    // Made afresh for each mode, so whatever the callback writes into it does not reach the next
    // one.
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
    desc.dwWidth = DWORD(mode.width);
    desc.dwHeight = DWORD(mode.height);
    desc.dwRefreshRate = DWORD(mode.refreshRate);
    desc.ddpfPixelFormat = MakeDisplayPixelFormat(mode.bits);
    // Stopping early still counts as success.
    if (callback(&desc, context) == 0) break;
  }
  return DD_OK;
}

HRESULT IDirectDraw7::WaitForVerticalBlank(DWORD flags, HANDLE) {
  // When both flags are given, the wait is for the beginning of the blank.
  if (flags & DDWAITVB_BLOCKBEGIN)
    VirtualDisplayWaitBlankBegin();
  else if (flags & DDWAITVB_BLOCKEND)
    VirtualDisplayWaitBlankEnd();
  else
    return DDERR_INVALIDPARAMS;
  return DD_OK;
}

HRESULT IDirectDraw7::GetVerticalBlankStatus(BOOL* inBlank) {
  if (!inBlank) return DDERR_INVALIDPARAMS;
  *inBlank = VirtualDisplayInBlank() ? TRUE : FALSE;
  return DD_OK;
}

HRESULT IDirectDraw7::GetScanLine(DWORD* line) {
  if (!line) return DDERR_INVALIDPARAMS;
  const int scan = VirtualDisplayScanLine();
  *line = static_cast<DWORD>(scan);
  // The line is stored in both cases; lines from kVirtualVisibleLines on belong to the blank, and
  // the result says so.
  return scan >= kVirtualVisibleLines ? DDERR_VERTICALBLANKINPROGRESS : DD_OK;
}

HRESULT IDirectDraw7::FlipToGDISurface() { return DD_OK; }

HRESULT IDirectDraw7::GetCaps(DDCAPS* driver, DDCAPS* emulation) {
  for (DDCAPS* caps : {driver, emulation}) {
    if (!caps) continue;
    *caps = DDCAPS{};
    caps->dwSize = sizeof(DDCAPS);
    caps->dwMinOverlayStretch = 1000;
    caps->dwMaxOverlayStretch = 1000;  // no overlays
    // A fixed 256 MiB, free and total alike, which surfaces do not reduce. GetAvailableVidMem
    // reports the same figure, so change both together.
    caps->dwVidMemTotal = caps->dwVidMemFree = 256u << 20;
  }
  return DD_OK;
}

HRESULT IDirectDraw7::GetAvailableVidMem(DDSCAPS2*, DWORD* total, DWORD* free) {
  if (total) *total = 256u << 20;
  if (free) *free = 256u << 20;
  return DD_OK;
}

HRESULT IDirectDraw7::GetDeviceIdentifier(DDDEVICEIDENTIFIER2* identifier, DWORD) {
  if (!identifier) return DDERR_INVALIDPARAMS;
  *identifier = DDDEVICEIDENTIFIER2{};
  std::strcpy(identifier->szDriver, "karu-software");
  std::strcpy(identifier->szDescription, "karu-player software display");
  identifier->versionHigh = 1u << 16;
  return DD_OK;
}

void FailNextSurfaces(DWORD caps, int count) {
  g_failCaps = caps;
  g_failCount = count;
}

// --- Clipper and palette.
ULONG IDirectDrawClipper::AddRef() { return ++references_; }

ULONG IDirectDrawClipper::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT IDirectDrawClipper::SetHWnd(DWORD, HWND window) {
  window_ = window;
  return DD_OK;
}

HRESULT IDirectDrawClipper::GetHWnd(HWND* window) {
  if (!window) return DDERR_INVALIDPARAMS;
  *window = window_;
  return DD_OK;
}

ULONG IDirectDrawPalette::AddRef() { return ++references_; }

ULONG IDirectDrawPalette::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT IDirectDrawPalette::SetEntries(DWORD, DWORD start, DWORD count, const PALETTEENTRY* entries) {
  // Testing start first keeps 256 - start from wrapping below zero. From start 250, 6 entries fit
  // and 7 are refused; start 256 passes only with a count of 0.
  if (!entries || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
  std::memcpy(entries_ + start, entries, count * sizeof(PALETTEENTRY));
  return DD_OK;
}

HRESULT IDirectDrawPalette::GetEntries(DWORD, DWORD start, DWORD count, PALETTEENTRY* entries) {
  // Same bounds as SetEntries, here guarding the read from the palette.
  if (!entries || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
  std::memcpy(entries, entries_ + start, count * sizeof(PALETTEENTRY));
  return DD_OK;
}
