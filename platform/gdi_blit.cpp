/*
 * Implements bitmaps, device contexts and block copies on plain memory. A context stands for a
 * DirectDraw surface, a memory bitmap or a window's client picture, and the copy calls turn it
 * into a PixelRows view, so one copy routine serves them all. DIBs are described by the same kind
 * of view, read from their header. A copy into a window context changes the shared window picture
 * first and then shows it whole. Contexts and bitmaps add to one live count, which their delete
 * calls lower again.
 */
#include "platform/gdi_blit.h"

#include "platform/ddraw_internal.h"
#include "platform/display_output.h"
#include "platform/surface_copy.h"
#include "platform/virtual_display.h"
#include "platform/window.h"

#include <algorithm>
#include <atomic>
#include <vector>

struct GdiBitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // 32-bit XRGB, top-down
};

// The kind decides which pointer is in use. A selected bitmap is not owned, so it must outlive its
// selection. As bitmap may point at ownBitmap inside the same object, a context must not be copied
// or moved.
struct DeviceContext {
  enum Kind { kSurface, kMemory, kWindow } kind;
  IDirectDrawSurface7* surface = nullptr;
  HWND window = nullptr;
  GdiBitmap* bitmap = nullptr;
  GdiBitmap ownBitmap;  // the 1 x 1 bitmap a memory context starts with
};

namespace {

std::atomic<int> g_liveObjects{0};
// The window's client picture that window contexts draw into.
GdiBitmap g_windowPicture;

constexpr PixelLayout kXrgb{4, 0xFF0000, 0xFF00, 0xFF, nullptr};

PixelRows BitmapRows(GdiBitmap& b) { return PixelRows{b.pixels.data(), b.width, b.height, b.width * 4, kXrgb}; }

// An unchanged size keeps the pixels; any other size clears them all to zero and may move the
// storage, so row views taken earlier no longer hold.
void SizeBitmap(GdiBitmap& b, int width, int height) {
  if (b.width == width && b.height == height) return;
  b.width = std::max(width, 0);
  b.height = std::max(height, 0);
  b.pixels.assign(static_cast<size_t>(b.width) * b.height * 4, 0);
}

// Follows the client size on each use. Without a window or a client rectangle the picture stays as
// it last was.
GdiBitmap& WindowPicture(HWND window) {
  RECT client{};
  if (window && GetClientRect(window, &client)) SizeBitmap(g_windowPicture, client.right, client.bottom);
  return g_windowPicture;
}

// The rows point into the target's own storage, so writing through them draws.
bool RowsOfDC(HDC dc, PixelRows* rows) {
  if (!dc) return false;
  switch (dc->kind) {
    case DeviceContext::kSurface: {
      SurfaceState& s = SurfaceAccess::Of(dc->surface);
      *rows = PixelRows{s.pixels.data(), s.width, s.height, s.pitch, SurfaceLayout(s)};
      return true;
    }
    case DeviceContext::kMemory: *rows = BitmapRows(*dc->bitmap); return true;
    case DeviceContext::kWindow: *rows = BitmapRows(WindowPicture(dc->window)); return true;
  }
  return false;
}

void AfterWindowWrite(HDC dc) {
  if (dc->kind != DeviceContext::kWindow) return;
  GdiBitmap& b = WindowPicture(dc->window);
  ShowPicture(dc->window, PictureView{b.pixels.data(), b.width, b.height, b.width * 4, kXrgb});
}

// The DIB as rows (top-down view); false for formats not read here.
bool DibRows(const void* bits, const BITMAPINFO* info, PixelRows* rows, bool* bottomUp) {
  if (!bits || !info) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // Whole bytes per pixel: 16, 24 and 32 bits give 2, 3 and 4, while an 8-bit palette DIB gives 1
  // and is refused.
  const int bytes = h.biBitCount / 8;
  if (h.biWidth <= 0 || h.biHeight == 0 || (bytes != 2 && bytes != 3 && bytes != 4)) return false;
  PixelLayout layout{bytes, 0, 0, 0, nullptr};
  // With BI_BITFIELDS the three colour masks stand where the colour table would begin.
  if (h.biCompression == BI_BITFIELDS && bytes != 3) {
    layout.red = info->bmiColors[0], layout.green = info->bmiColors[1], layout.blue = info->bmiColors[2];
  } else if (h.biCompression == BI_RGB) {
    // Plain 16-bit DIBs are 5-5-5, with the top bit unused.
    if (bytes == 2) layout.red = 0x7C00, layout.green = 0x3E0, layout.blue = 0x1F;
    else layout.red = 0xFF0000, layout.green = 0xFF00, layout.blue = 0xFF;
  } else {
    return false;
  }
  const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  // DIB rows are padded to 4 bytes: 5 pixels of 3 bytes are 15, so the pitch is 16.
  const int pitch = (h.biWidth * bytes + 3) / 4 * 4;
  *rows = PixelRows{static_cast<uint8_t*>(const_cast<void*>(bits)), h.biWidth, height, pitch, layout};
  *bottomUp = h.biHeight > 0;
  return true;
}

// A bottom-up DIB is copied into a top-down block first.
PixelRows TopDown(const PixelRows& rows, bool bottomUp, std::vector<uint8_t>* held) {
  // The view returned for a bottom-up DIB points into held, which must live until the copy is
  // done.
  if (!bottomUp) return rows;
  held->resize(static_cast<size_t>(rows.pitch) * rows.height);
  for (int y = 0; y < rows.height; ++y)
    std::copy_n(rows.pixels + static_cast<size_t>(rows.height - 1 - y) * rows.pitch, rows.pitch,
                held->data() + static_cast<size_t>(y) * rows.pitch);
  PixelRows out = rows;
  out.pixels = held->data();
  return out;
}

}  // namespace

HDC CreateSurfaceDC(IDirectDrawSurface7* surface) {
  ++g_liveObjects;
  auto* dc = new DeviceContext{DeviceContext::kSurface};
  dc->surface = surface;
  return dc;
}

void DeleteSurfaceDC(HDC dc) {
  if (!dc) return;
  --g_liveObjects;
  delete dc;
}

HDC GetDC(HWND window) {
  if (!window || !IsWindow(window)) return nullptr;
  ++g_liveObjects;
  auto* dc = new DeviceContext{DeviceContext::kWindow};
  dc->window = window;
  return dc;
}

int ReleaseDC(HWND, HDC dc) {
  if (!dc || dc->kind != DeviceContext::kWindow) return 0;
  --g_liveObjects;
  delete dc;
  return 1;
}

HDC CreateCompatibleDC(HDC) {
  ++g_liveObjects;
  auto* dc = new DeviceContext{DeviceContext::kMemory};
  SizeBitmap(dc->ownBitmap, 1, 1);
  // Gives the context a valid target before any bitmap is selected.
  dc->bitmap = &dc->ownBitmap;
  return dc;
}

BOOL DeleteDC(HDC dc) {
  if (!dc || dc->kind != DeviceContext::kMemory) return FALSE;
  --g_liveObjects;
  delete dc;
  return TRUE;
}

// The size limit keeps the largest bitmap at 16384 x 16384 x 4 bytes, 1 GiB.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
  ++g_liveObjects;
  auto* bitmap = new GdiBitmap;
  SizeBitmap(*bitmap, width, height);
  return bitmap;
}

// The first call returns the context's built-in bitmap; it may be selected again but must never go
// to DeleteObject, being part of the context.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (!dc || dc->kind != DeviceContext::kMemory || !object) return nullptr;
  GdiBitmap* before = dc->bitmap;
  dc->bitmap = static_cast<GdiBitmap*>(object);
  return before;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (!object) return FALSE;
  --g_liveObjects;
  delete static_cast<GdiBitmap*>(object);
  return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
  PixelRows d{}, s{};
  if (rop != SRCCOPY || !RowsOfDC(dest, &d) || !RowsOfDC(source, &s) || width < 0 || height < 0) return FALSE;
  const RECT sr{sourceX, sourceY, sourceX + width, sourceY + height};
  // The source rectangle must lie wholly inside the source; it is refused, not clipped.
  if (!RectInside(sr, s.width, s.height)) return FALSE;
  CopyPixelRect(d, RECT{x, y, x + width, y + height}, s, sr, nullptr);
  AfterWindowWrite(dest);
  return TRUE;
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT, DWORD rop) {
  PixelRows d{}, dib{};
  bool bottomUp = false;
  if (rop != SRCCOPY || !RowsOfDC(dc, &d) || !DibRows(bits, info, &dib, &bottomUp)) return 0;
  // Source rows count from the bottom of a bottom-up DIB.
  const int top = bottomUp ? dib.height - sourceY - sourceHeight : sourceY;
  // In a bottom-up DIB of 100 rows, sourceY 10 and sourceHeight 20 give top 70, so rows 70 to 89
  // are read.
  const RECT sr{sourceX, top, sourceX + sourceWidth, top + sourceHeight};
  if (!RectInside(sr, dib.width, dib.height)) return 0;
  std::vector<uint8_t> held;
  CopyPixelRect(d, RECT{x, y, x + width, y + height}, TopDown(dib, bottomUp, &held), sr, nullptr);
  AfterWindowWrite(dc);
  return sourceHeight;
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sourceX, int sourceY, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  if (startScan != 0) return 0;
  // Equal source and target sizes mean no scaling.
  const int w = static_cast<int>(width), h = static_cast<int>(std::min<DWORD>(height, lines));
  return StretchDIBits(dc, x, y, w, h, sourceX, sourceY, w, h, bits, info, usage, SRCCOPY);
}

// Here the DIB is the target, and it must be top-down (negative biHeight).
int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT) {
  PixelRows dib{};
  bool bottomUp = false;
  if (!bitmap || !DibRows(bits, info, &dib, &bottomUp) || bottomUp) return 0;
  // A 100-row bitmap read from row 90 yields at most 10 rows, however many are asked for.
  const int count = std::min<int>(static_cast<int>(lines), std::min(dib.height, bitmap->height - int(start)));
  if (count <= 0) return 0;
  const int w = std::min(dib.width, bitmap->width);
  CopyPixelRect(dib, RECT{0, 0, w, count}, BitmapRows(*bitmap), RECT{0, int(start), w, int(start) + count},
                nullptr);
  return count;
}

BOOL GdiFlush() { return TRUE; }

int GetDeviceCaps(HDC dc, int index) {
  switch (index) {
    case VREFRESH: return kVirtualRefreshRate;
    case BITSPIXEL: return VirtualDesktopMode().bits;
    case PLANES: return 1;
    case HORZRES:
    case VERTRES: {
      // The size is that of the context's own pixels, not the desktop's: a new memory context
      // reports 1 x 1.
      PixelRows rows{};
      if (!RowsOfDC(dc, &rows)) return 0;
      return index == HORZRES ? rows.width : rows.height;
    }
  }
  return 0;
}

int CountLiveGdiObjects() { return g_liveObjects.load(); }
