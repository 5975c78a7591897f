/*
 * Puts decoded images into the forms that GDI transfers read. The first conversion lends the
 * image's own rows when their layout already fits and otherwise builds a new block, and its result
 * tells the caller which of the two happened. The second function takes such a header and rows and
 * lets GDI do the copying, mirroring and depth conversion into a new bitmap.
 */
#include "engine/graphics/graphs/graph_image_dib.h"

#include "engine/core/library/heap.h"
#include "engine/graphics/surfaces/pixel_convert.h"

#include <cstring>

namespace {

bool IsRgb24(const ColorFormat& f) {
  // The masks count as well as the depth: a 24-bit image with its channels in another order has to
  // be converted.
  return f.bitDepth == 24 && f.redMask == 0xFF0000 && f.greenMask == 0xFF00 && f.blueMask == 0xFF;
}

// A zeroed block of height rows of pitch bytes from the tracked heap.
uint8_t* NewRows(int pitch, int height) {
  return static_cast<uint8_t*>(AllocZeroedMemory(static_cast<size_t>(pitch) * height, __FILE__, __LINE__));
}

// Rows of rowBytes each from the image's rows into a new block of pitch.
uint8_t* CopyRows(const GraphImage& image, int rowBytes, int pitch) {
  // The two pitches may differ, so rows are copied one at a time; the padding stays zero from the
  // allocation.
  uint8_t* block = NewRows(pitch, image.height);
  if (block == nullptr) return nullptr;
  for (int y = 0; y < image.height; ++y)
    std::memcpy(block + static_cast<size_t>(y) * pitch, image.pixels + static_cast<size_t>(y) * image.pitch, rowBytes);
  return block;
}

}  // namespace

int ConvertGraphImageToDib24(const GraphImage& image, BITMAPINFO* info, void** pixels, int forceCopy, int force24) {
  // The width limit of 134217727 keeps width * 3 + 3 at 402653184 or less, inside an int.
  if (info == nullptr || pixels == nullptr || image.pixels == nullptr || image.width <= 0 || image.height <= 0 ||
      image.width > 0x1FFFFFFF / 4) {
    return -1;
  }
  *info = BITMAPINFO{};
  BITMAPINFOHEADER& header = info->bmiHeader;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = image.width;
  // A negative height marks the rows as top-down, the order the image already has.
  header.biHeight = -image.height;
  header.biPlanes = 1;
  header.biCompression = BI_RGB;

  if (image.format.bytesPerPixel == 1 && !force24) {
    header.biBitCount = 8;
    for (int i = 0; i < 256; ++i) info->bmiColors[i] = PaletteEntryRgb(image.format, i);
    const int pitch = (image.width + 3) / 4 * 4;
    // The rows are lent only when the pitch matches, as GDI works out a DIB's pitch from its
    // width: 10 pixels need 12 bytes. After a 0 the image must outlive the use of *pixels.
    if (!forceCopy && image.pitch == pitch) {
      *pixels = image.pixels;
      return 0;
    }
    uint8_t* block = CopyRows(image, image.width, pitch);
    if (block == nullptr) return -1;
    *pixels = block;
    return 1;
  }

  header.biBitCount = 24;
  const int pitch = (image.width * 3 + 3) / 4 * 4;
  // A forced copy takes the converting path too, even when the image is already in the right
  // format.
  if (!IsRgb24(image.format) || forceCopy) {
    uint8_t* block = NewRows(pitch, image.height);
    if (block == nullptr) return -1;
    ColorFormat rgb24{};
    SetRgb24ColorFormat(&rgb24);
    ConvertPixelRect(block, pitch, rgb24, image.pixels, image.pitch, image.format, nullptr, 0, nullptr, 0, 0,
                     IntRect{0, 0, image.width, image.height}, 0, 0, 0, 0, 0, 0, 0);
    *pixels = block;
    return 1;
  }
  // The format fits but the row spacing does not, so the rows are only laid out again. Ten pixels
  // need (30 + 3) / 4 * 4 = 32 bytes.
  if (image.pitch != pitch) {
    uint8_t* block = CopyRows(image, image.width * 3, pitch);
    if (block == nullptr) return -1;
    *pixels = block;
    return 1;
  }
  *pixels = image.pixels;
  return 0;
}

HBITMAP CreateDibSectionFromBits(const BITMAPINFO* source, const void* bits, int mirror, ColorFormat* format) {
  if (source == nullptr || bits == nullptr) return nullptr;
  const LONG width = source->bmiHeader.biWidth;
  // The source may be stored either way up; the section is made top-down in both cases.
  const LONG height = source->bmiHeader.biHeight < 0 ? -source->bmiHeader.biHeight : source->bmiHeader.biHeight;
  BITMAPINFO info{};
  BITMAPINFOHEADER& header = info.bmiHeader;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = -height;
  header.biPlanes = 1;
  // A 32-bit format over an 8-bit source gives a 32-bit section; over a 24-bit source it gives a
  // 24-bit one, and the format is rewritten below to match. A 16-bit format is kept over any
  // source.
  const bool ownFormat =
      format != nullptr && (format->bitDepth == 16 || (format->bitDepth > 24 && source->bmiHeader.biBitCount != 24));
  if (ownFormat) {
    header.biBitCount = format->bitDepth;
    header.biCompression = BI_BITFIELDS;
    // With BI_BITFIELDS the first three colour entries hold the channel masks, not colours.
    info.bmiColors[0] = format->redMask;
    info.bmiColors[1] = format->greenMask;
    info.bmiColors[2] = format->blueMask;
  } else {
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    if (format != nullptr && format->bitDepth == 32) SetRgb24ColorFormat(format);
  }
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return nullptr;
  void* sectionBits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &sectionBits, nullptr, 0);
  if (bitmap != nullptr) {
    HGDIOBJ before = SelectObject(dc, bitmap);
    // A negative source width mirrors: for 10 pixels the read starts at column 9 and runs 10
    // columns to the left.
    const int copied = mirror ? StretchDIBits(dc, 0, 0, width, height, width - 1, 0, -width, height, bits, source,
                                              DIB_RGB_COLORS, SRCCOPY)
                              : SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0,
                                                  0, static_cast<UINT>(height), bits, source, DIB_RGB_COLORS);
    // The bitmap must be out of the device context before it can be deleted or handed out.
    SelectObject(dc, before);
    // Both calls return the number of rows copied, so 0 means the section holds no picture and is
    // dropped.
    if (copied == 0) {
      DeleteObject(bitmap);
      bitmap = nullptr;
    }
  }
  DeleteDC(dc);
  return bitmap;
}
