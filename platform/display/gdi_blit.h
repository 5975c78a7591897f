// The GDI pixel transfers the display code uses: device contexts of a
// surface, of a memory bitmap and of the main window, BitBlt between them,
// and the DIB transfers to and from a window. A window's device context is
// its client area at client size; every transfer into it is presented
// through the display output, like the primary surface.
#pragma once

#include "platform/display/ddraw.h"

struct GdiBitmap;
using HBITMAP = GdiBitmap*;
using HGDIOBJ = void*;

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // negative: rows top-down
  WORD biPlanes;
  WORD biBitCount;      // 8 (colour table), 16, 24 or 32
  DWORD biCompression;  // BI_RGB or BI_BITFIELDS
  DWORD biSizeImage;
  LONG biXPelsPerMeter, biYPelsPerMeter;
  DWORD biClrUsed, biClrImportant;
};
// The header and its colour data: the red, green and blue masks of
// BI_BITFIELDS, or the colour table of an 8-bit DIB, each entry the bytes
// blue, green, red, 0 (0x00RRGGBB).
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  DWORD bmiColors[256];
};

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int VREFRESH = 116;

HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// A 32-bit bitmap of the size.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Selects a bitmap into a memory context, or a font (platform/fonts/gdi_font.h)
// into any context; returns the one before (the stock font for a context
// that had none).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Deletes a bitmap or a font.
BOOL DeleteObject(HGDIOBJ object);
// SRCCOPY only; pixels are converted between the two formats.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
// The DIB's rectangle into the context's rectangle (nearest sampling). A
// negative source width reads the columns from sourceX leftwards (a
// left-right mirror). DIBs of 1, 4 and 8 bits (colour table) and of 16,
// 24 and 32 bits (BI_RGB or BI_BITFIELDS) are read. Returns the rows
// copied, 0 on failure. A transfer of a DIB section's rows over the whole of
// a window's client area at a whole-number scale is batched, as Windows may
// batch GDI work: the window shows the rows themselves until GdiFlush, a
// window context next reading or writing the window, the section's rows
// being changed through GDI or the section being deleted. The section's
// owner calls GdiFlush before it writes the rows itself.
int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sourceX, int sourceY, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
// A bitmap whose pixels are a top-down DIB of the info's format (16 or 32
// bits with BI_BITFIELDS, 24 or 32 with BI_RGB); *bits receives its rows,
// each padded to 4 bytes. Null for other formats, bottom-up rows or sizes
// above 16384.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// Reads rows of a bitmap into a DIB of the info's format (8 bits or more).
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
// Completes batched transfers: the window's picture no longer refers to a
// DIB section's rows.
BOOL GdiFlush();
// The virtual display's refresh rate, the desktop's bits and planes (these
// three for any context, a null one too: the screen's), the client size.
int GetDeviceCaps(HDC dc, int index);

// --- Used by the surfaces.
HDC CreateSurfaceDC(IDirectDrawSurface7* surface);
void DeleteSurfaceDC(HDC dc);
// Bitmaps and contexts alive now (leak checks).
int CountLiveGdiObjects();
