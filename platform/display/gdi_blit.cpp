#include "platform/display/gdi_blit.h"

#include "platform/display/ddraw_internal.h"
#include "platform/display/display_output.h"
#include "platform/display/surface_copy.h"
#include "platform/display/virtual_display.h"
#include "platform/fonts/font_system.h"
#include "platform/window/window.h"

#include <algorithm>
#include <atomic>
#include <vector>

struct GdiBitmap {
  int width = 0, height = 0, pitch = 0;
  PixelLayout layout{4, 0xFF0000, 0xFF00, 0xFF, nullptr};  // compatible bitmaps: 32-bit XRGB
  std::vector<uint8_t> pixels;                             // top-down rows
};

struct DeviceContext {
  enum Kind { kSurface, kMemory, kWindow } kind;
  IDirectDrawSurface7* surface = nullptr;
  HWND window = nullptr;
  GdiBitmap* bitmap = nullptr;
  GdiBitmap ownBitmap{};    // the 1 x 1 bitmap a memory context starts with
  GdiFont* font = nullptr;  // null: the stock font
};

namespace {

std::atomic<int> g_liveObjects{0};
// The window's client picture that window contexts draw into.
GdiBitmap g_windowPicture;

constexpr PixelLayout kXrgb{4, 0xFF0000, 0xFF00, 0xFF, nullptr};

// The window's picture as a DIB transfer over the whole window at a
// whole-number scale left it, kept unscaled (the display shows it scaled):
// from a DIB section, the section's rows themselves (GDI batches the
// transfer until GdiFlush, as Windows may); from other bits at a scale of 2
// or more, a copy of them. The window's bitmap is drawn from it only when a
// window context next reads or writes it, at GdiFlush, or before the
// section's rows change through GDI or the section goes.
struct PendingWindowPicture {
  std::vector<uint8_t> rows;        // the copy: XRGB rows without gaps
  const uint8_t* pixels = nullptr;  // the picture: the copy's rows or the section's
  int width = 0, height = 0, pitch = 0;
  PixelLayout layout{};
  const GdiBitmap* section = nullptr;  // the section shown, when it is one
  HWND window = nullptr;               // the window shown in
  int scale = 0;                       // 0: the bitmap is the picture
};
PendingWindowPicture g_pendingPicture;

PixelRows BitmapRows(GdiBitmap& b) { return PixelRows{b.pixels.data(), b.width, b.height, b.pitch, b.layout}; }

void SizeBitmap(GdiBitmap& b, int width, int height) {
  if (b.width == width && b.height == height) return;
  b.width = std::max(width, 0);
  b.height = std::max(height, 0);
  b.pitch = b.width * 4;
  DetachPresentedFrame(b.pixels.data());
  b.pixels.assign(static_cast<size_t>(b.width) * b.height * 4, 0);
}

// The masks of a DIB format with 2, 3 or 4 bytes per pixel; false for
// formats not read here.
bool DibMasks(const BITMAPINFO& info, int bytes, PixelLayout* layout) {
  const DWORD compression = info.bmiHeader.biCompression;
  if (compression == BI_BITFIELDS && bytes != 3) {
    layout->red = info.bmiColors[0], layout->green = info.bmiColors[1], layout->blue = info.bmiColors[2];
    return true;
  }
  if (compression != BI_RGB) return false;
  if (bytes == 2)
    layout->red = 0x7C00, layout->green = 0x3E0, layout->blue = 0x1F;
  else
    layout->red = 0xFF0000, layout->green = 0xFF00, layout->blue = 0xFF;
  return true;
}

// The window's bitmap, at the client size when the window is given, with
// the pending picture drawn into it.
GdiBitmap& WindowPicture(HWND window) {
  RECT client{};
  if (window && GetClientRect(window, &client)) SizeBitmap(g_windowPicture, client.right, client.bottom);
  PendingWindowPicture& pending = g_pendingPicture;
  if (pending.scale == 0) return g_windowPicture;
  GdiBitmap& b = g_windowPicture;
  if (b.width == pending.width * pending.scale && b.height == pending.height * pending.scale) {
    const PixelRows from{const_cast<uint8_t*>(pending.pixels), pending.width, pending.height, pending.pitch,
                         pending.layout};
    CopyPixelRect(BitmapRows(b), RECT{0, 0, b.width, b.height}, from, RECT{0, 0, pending.width, pending.height},
                  nullptr);
    MovePresentedFrame(pending.pixels, PictureView{b.pixels.data(), b.width, b.height, b.pitch, kXrgb});
  } else {
    DetachPresentedFrame(pending.pixels);  // the window changed size: its picture went
  }
  pending.scale = 0;
  pending.section = nullptr;
  return b;
}

// Before a section's rows change other than by its owner, or it goes: the
// window's picture no longer refers to them.
void SettleSectionPicture(const GdiBitmap* bitmap) {
  if (bitmap != nullptr && g_pendingPicture.section == bitmap) WindowPicture(g_pendingPicture.window);
}

// The live DIB sections, to tell their rows from other bits.
std::vector<const GdiBitmap*> g_sections;

const GdiBitmap* SectionWithRows(const void* bits) {
  for (const GdiBitmap* s : g_sections)
    if (s->pixels.data() == bits) return s;
  return nullptr;
}

bool RowsOfDC(HDC dc, PixelRows* rows) {
  if (!dc) return false;
  switch (dc->kind) {
    case DeviceContext::kSurface: {
      SurfaceState& s = SurfaceAccess::Of(dc->surface);
      *rows = PixelRows{s.pixels.data(), s.width, s.height, s.pitch, SurfaceLayout(s)};
      return true;
    }
    case DeviceContext::kMemory:
      SettleSectionPicture(dc->bitmap);
      *rows = BitmapRows(*dc->bitmap);
      return true;
    case DeviceContext::kWindow: *rows = BitmapRows(WindowPicture(dc->window)); return true;
  }
  return false;
}

// A window-mode primary's context is addressed in desktop coordinates, as
// its surface is.
POINT OriginOfDC(HDC dc) {
  if (dc->kind != DeviceContext::kSurface) return POINT{0, 0};
  return SurfaceOrigin(SurfaceAccess::Of(dc->surface));
}

void AfterWindowWrite(HDC dc) {
  if (dc->kind != DeviceContext::kWindow) return;
  GdiBitmap& b = WindowPicture(dc->window);
  ShowPicture(dc->window, PictureView{b.pixels.data(), b.width, b.height, b.width * 4, kXrgb});
}

// One index byte per pixel from the rows of a 1- or 4-bit DIB (high bits
// first), each row padded to 4 bytes.
PixelRows ExpandPackedIndices(const uint8_t* bits, int width, int height, int bitCount, std::vector<uint8_t>* held) {
  const size_t inPitch = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
  const size_t outPitch = (static_cast<size_t>(width) + 3) / 4 * 4;
  held->assign(outPitch * height, 0);
  const int perByte = 8 / bitCount, mask = (1 << bitCount) - 1;
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = bits + inPitch * y;
    uint8_t* out = held->data() + outPitch * y;
    for (int x = 0; x < width; ++x) {
      const int shift = 8 - bitCount * (x % perByte + 1);
      out[x] = static_cast<uint8_t>((in[x / perByte] >> shift) & mask);
    }
  }
  return PixelRows{held->data(), width, height, static_cast<int>(outPitch), PixelLayout{1, 0, 0, 0, nullptr}};
}

// The DIB as rows (top-down view); false for formats not read here. The
// colour table of an 8-bit DIB (and of a 1- or 4-bit one, whose indices are
// expanded to a byte each into *expanded when it is given) is copied into
// palette.
bool DibRows(const void* bits, const BITMAPINFO* info, PixelRows* rows, bool* bottomUp, PALETTEENTRY (&palette)[256],
             std::vector<uint8_t>* expanded = nullptr) {
  if (!bits || !info) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const bool packed = (h.biBitCount == 1 || h.biBitCount == 4) && expanded != nullptr;
  const int bytes = packed ? 1 : h.biBitCount / 8;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
  if (!packed && (h.biBitCount % 8 != 0 || bytes < 1 || bytes > 4)) return false;
  PixelLayout layout{bytes, 0, 0, 0, nullptr};
  if (bytes == 1) {
    if (h.biCompression != BI_RGB) return false;
    for (int i = 0; i < 256; ++i) {
      const DWORD c = info->bmiColors[i];
      palette[i] = PALETTEENTRY{BYTE(c >> 16), BYTE(c >> 8), BYTE(c), 0};
    }
    layout.palette = palette;
  } else if (!DibMasks(*info, bytes, &layout)) {
    return false;
  }
  const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (packed) {
    *rows = ExpandPackedIndices(static_cast<const uint8_t*>(bits), h.biWidth, height, h.biBitCount, expanded);
    rows->layout.palette = palette;
  } else {
    const int pitch = (h.biWidth * bytes + 3) / 4 * 4;
    *rows = PixelRows{static_cast<uint8_t*>(const_cast<void*>(bits)), h.biWidth, height, pitch, layout};
  }
  *bottomUp = h.biHeight > 0;
  return true;
}

// The columns right - 1 down to left of the rows, as a block of their own.
PixelRows Mirrored(const PixelRows& rows, const RECT& r, std::vector<uint8_t>* held) {
  const int bytes = rows.layout.bytes, width = r.right - r.left, height = r.bottom - r.top;
  const size_t pitch = static_cast<size_t>(width) * bytes;
  held->resize(pitch * height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = rows.pixels + static_cast<size_t>(r.top + y) * rows.pitch;
    uint8_t* out = held->data() + pitch * y;
    for (int x = 0; x < width; ++x)
      std::copy_n(in + static_cast<size_t>(r.right - 1 - x) * bytes, bytes, out + x * bytes);
  }
  return PixelRows{held->data(), width, height, static_cast<int>(pitch), rows.layout};
}

// A bottom-up DIB is copied into a top-down block first.
PixelRows TopDown(const PixelRows& rows, bool bottomUp, std::vector<uint8_t>* held) {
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
  dc->bitmap = &dc->ownBitmap;
  return dc;
}

BOOL DeleteDC(HDC dc) {
  if (!dc || dc->kind != DeviceContext::kMemory) return FALSE;
  --g_liveObjects;
  delete dc;
  return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
  ++g_liveObjects;
  auto* bitmap = new GdiBitmap;
  SizeBitmap(*bitmap, width, height);
  return bitmap;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (dc && IsLiveFont(object)) {
    GdiFont* before = dc->font;
    dc->font = static_cast<GdiFont*>(object);
    return before != nullptr ? before : StockFont();
  }
  if (!dc || dc->kind != DeviceContext::kMemory || !object) return nullptr;
  GdiBitmap* before = dc->bitmap;
  dc->bitmap = static_cast<GdiBitmap*>(object);
  return before;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (!object) return FALSE;
  if (DeleteLiveFont(object)) return TRUE;
  --g_liveObjects;
  auto* bitmap = static_cast<GdiBitmap*>(object);
  SettleSectionPicture(bitmap);
  std::erase(g_sections, bitmap);
  DetachPresentedFrame(bitmap->pixels.data());
  delete bitmap;
  return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
  PixelRows d{}, s{};
  if (rop != SRCCOPY || !RowsOfDC(dest, &d) || !RowsOfDC(source, &s) || width < 0 || height < 0) return FALSE;
  const POINT to = OriginOfDC(dest), from = OriginOfDC(source);
  x -= to.x, y -= to.y, sourceX -= from.x, sourceY -= from.y;
  const RECT sr{sourceX, sourceY, sourceX + width, sourceY + height};
  if (!RectInside(sr, s.width, s.height)) return FALSE;
  CopyPixelRect(d, RECT{x, y, x + width, y + height}, s, sr, nullptr);
  AfterWindowWrite(dest);
  return TRUE;
}

namespace {

// The DIB section whose rows the DIB is, all of them inside it; null for
// other bits.
const GdiBitmap* SectionOfDib(const void* bits, const PixelRows& dib) {
  const GdiBitmap* section = SectionWithRows(bits);
  if (section == nullptr || dib.layout.bytes != section->layout.bytes || dib.pitch != section->pitch ||
      dib.height > section->height)
    return nullptr;
  return section;
}

// A top-down DIB's rectangle over the whole of the window's client area at
// a whole-number scale, from a DIB section or at a scale of 2 or more: kept
// unscaled as the pending picture and shown scaled, rather than drawn into
// the window's bitmap. False when the transfer is not one of these.
bool ShowDibPending(HDC dc, int x, int y, int width, int height, const RECT& sr, const void* bits,
                    const BITMAPINFO* info) {
  RECT client{};
  if (dc->kind != DeviceContext::kWindow || x != 0 || y != 0 || !GetClientRect(dc->window, &client)) return false;
  const int sw = sr.right - sr.left, sh = sr.bottom - sr.top;
  if (width != client.right || height != client.bottom || sw <= 0 || sh <= 0) return false;
  const int scale = width / sw;
  if (scale < 1 || width != sw * scale || height != sh * scale) return false;
  PixelRows dib{};
  bool bottomUp = false;
  PALETTEENTRY palette[256];
  if (!DibRows(bits, info, &dib, &bottomUp, palette) || bottomUp || dib.layout.palette ||
      !RectInside(sr, dib.width, dib.height))
    return false;
  const GdiBitmap* section = SectionOfDib(bits, dib);
  if (section == nullptr && scale < 2) return false;
  PendingWindowPicture& pending = g_pendingPicture;
  if (section != nullptr) {
    pending.pixels =
        dib.pixels + static_cast<ptrdiff_t>(sr.top) * dib.pitch + static_cast<ptrdiff_t>(sr.left) * dib.layout.bytes;
    pending.pitch = dib.pitch;
    pending.layout = dib.layout;
  } else {
    const size_t size = static_cast<size_t>(sw) * sh * 4;
    if (pending.rows.size() != size) DetachPresentedFrame(pending.rows.data());
    pending.rows.resize(size);
    const PixelRows to{pending.rows.data(), sw, sh, sw * 4, kXrgb};
    CopyPixelRect(to, RECT{0, 0, sw, sh}, dib, sr, nullptr);
    pending.pixels = pending.rows.data();
    pending.pitch = sw * 4;
    pending.layout = kXrgb;
  }
  pending.section = section;
  pending.window = dc->window;
  pending.width = sw;
  pending.height = sh;
  pending.scale = scale;
  ShowPicture(dc->window, PictureView{pending.pixels, sw, sh, pending.pitch, pending.layout, scale});
  return true;
}

}  // namespace

int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT, DWORD rop) {
  if (dc && rop == SRCCOPY && sourceWidth > 0 && info && info->bmiHeader.biHeight < 0 &&
      ShowDibPending(dc, x, y, width, height, RECT{sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight},
                     bits, info))
    return sourceHeight;
  PixelRows d{}, dib{};
  bool bottomUp = false;
  PALETTEENTRY palette[256];
  std::vector<uint8_t> expanded;
  if (rop != SRCCOPY || !RowsOfDC(dc, &d) || !DibRows(bits, info, &dib, &bottomUp, palette, &expanded)) return 0;
  // Source rows count from the bottom of a bottom-up DIB; a negative width
  // runs leftwards from sourceX.
  const int top = bottomUp ? dib.height - sourceY - sourceHeight : sourceY;
  const bool mirror = sourceWidth < 0;
  const int left = mirror ? sourceX + sourceWidth + 1 : sourceX;
  RECT sr{left, top, left + (mirror ? -sourceWidth : sourceWidth), top + sourceHeight};
  if (!RectInside(sr, dib.width, dib.height)) return 0;
  std::vector<uint8_t> held, flipped;
  PixelRows source = TopDown(dib, bottomUp, &held);
  if (mirror) {
    source = Mirrored(source, sr, &flipped);
    sr = RECT{0, 0, source.width, source.height};
  }
  CopyPixelRect(d, RECT{x, y, x + width, y + height}, source, sr, nullptr);
  AfterWindowWrite(dc);
  return sourceHeight;
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sourceX, int sourceY, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  if (startScan != 0) return 0;
  const int w = static_cast<int>(width), h = static_cast<int>(std::min<DWORD>(height, lines));
  return StretchDIBits(dc, x, y, w, h, sourceX, sourceY, w, h, bits, info, usage, SRCCOPY);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
  if (bits) *bits = nullptr;
  if (!info) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const int bytes = h.biBitCount / 8;
  PixelLayout layout{bytes, 0, 0, 0, nullptr};
  if ((h.biBitCount != 16 && h.biBitCount != 24 && h.biBitCount != 32) || !DibMasks(*info, bytes, &layout) ||
      h.biWidth <= 0 || h.biWidth > 16384 || h.biHeight >= 0 || h.biHeight < -16384) {
    return nullptr;
  }
  ++g_liveObjects;
  auto* bitmap = new GdiBitmap;
  bitmap->width = h.biWidth;
  bitmap->height = -h.biHeight;
  bitmap->pitch = (h.biWidth * bytes + 3) / 4 * 4;
  bitmap->layout = layout;
  bitmap->pixels.assign(static_cast<size_t>(bitmap->pitch) * bitmap->height, 0);
  g_sections.push_back(bitmap);
  if (bits) *bits = bitmap->pixels.data();
  return bitmap;
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT) {
  PixelRows dib{};
  bool bottomUp = false;
  PALETTEENTRY palette[256];
  if (!bitmap || !DibRows(bits, info, &dib, &bottomUp, palette) || bottomUp) return 0;
  const int count = std::min<int>(static_cast<int>(lines), std::min(dib.height, bitmap->height - int(start)));
  if (count <= 0) return 0;
  const int w = std::min(dib.width, bitmap->width);
  CopyPixelRect(dib, RECT{0, 0, w, count}, BitmapRows(*bitmap), RECT{0, int(start), w, int(start) + count}, nullptr);
  return count;
}

BOOL GdiFlush() {
  SettleSectionPicture(g_pendingPicture.section);
  return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
  switch (index) {
    case VREFRESH: return kVirtualRefreshRate;
    case BITSPIXEL: return VirtualDesktopMode().bits;
    case PLANES: return 1;
    case HORZRES:
    case VERTRES: {
      PixelRows rows{};
      if (!RowsOfDC(dc, &rows)) return 0;
      return index == HORZRES ? rows.width : rows.height;
    }
  }
  return 0;
}

GdiFont* FontSelectedInto(HDC dc) { return dc != nullptr ? dc->font : nullptr; }

int CountLiveGdiObjects() { return g_liveObjects.load(); }
