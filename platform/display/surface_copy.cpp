/*
 * Fills and copies rectangles of raw pixels, clipping the destination and choosing a loop to suit
 * the layouts, the scaling and the key. CopyPixelRect first settles the clipped area, then maps
 * each destination column and row back to a source one and writes row by row from the top down.
 * Unkeyed rows of equal layouts are copied as raw values, 5:6:5 into XRGB goes to the row
 * converter, and the general loop at the end handles keys and the remaining layouts.
 */
#include "platform/display/surface_copy.h"

#include "platform/display/rgb565_rows.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

uint8_t* At(const PixelRows& rows, int x, int y) {
  // The products are widened to ptrdiff_t first, so a large block can't overflow int, and a
  // negative pitch steps backwards in memory.
  return rows.pixels + static_cast<ptrdiff_t>(y) * rows.pitch + static_cast<ptrdiff_t>(x) * rows.layout.bytes;
}

}  // namespace

bool RectInside(const RECT& r, int width, int height) {
  // Right and bottom are exclusive, so they may equal width and height. An empty rectangle passes,
  // an inverted one doesn't.
  return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom && r.right <= width && r.bottom <= height;
}

void FillPixelRect(const PixelRows& dest, const RECT& rect, uint32_t value) {
  const int left = std::max<int>(rect.left, 0), top = std::max<int>(rect.top, 0);
  const int right = std::min<int>(rect.right, dest.width), bottom = std::min<int>(rect.bottom, dest.height);
  if (left >= right || top >= bottom) return;
  const int bytes = dest.layout.bytes;
  uint8_t* first = At(dest, left, top);
  // Only the first row is written pixel by pixel; the later rows are byte copies of it, whatever
  // the pixel size.
  for (int x = 0; x < right - left; ++x) WriteRawPixel(first + x * bytes, bytes, value);
  const size_t rowBytes = static_cast<size_t>(right - left) * bytes;
  for (int y = top + 1; y < bottom; ++y) std::memcpy(At(dest, left, y), first, rowBytes);
}

void CopyPixelRect(const PixelRows& dest, const RECT& d, const PixelRows& source, const RECT& s, const uint32_t* key) {
  const int dw = d.right - d.left, dh = d.bottom - d.top;
  const int sw = s.right - s.left, sh = s.bottom - s.top;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  const int left = std::max<int>(d.left, 0), top = std::max<int>(d.top, 0);
  const int right = std::min<int>(d.right, dest.width), bottom = std::min<int>(d.bottom, dest.height);
  if (left >= right || top >= bottom) return;

  // A copy within one block goes through a copy of the source rectangle.
  PixelRows src = source;
  RECT sr = s;
  std::vector<uint8_t> held;
  // Rows are written from the top down, so without the copy an overlapping move downwards would
  // read source rows it had already overwritten. The copy is packed and starts at 0, 0, hence the
  // new pitch and rectangle.
  if (source.pixels == dest.pixels) {
    const size_t rowBytes = static_cast<size_t>(sw) * source.layout.bytes;
    held.resize(rowBytes * sh);
    for (int y = 0; y < sh; ++y) std::memcpy(held.data() + rowBytes * y, At(source, s.left, s.top + y), rowBytes);
    src = PixelRows{held.data(), sw, sh, static_cast<int>(rowBytes), source.layout};
    sr = RECT{0, 0, sw, sh};
  }

  const int db = dest.layout.bytes, sb = src.layout.bytes;
  const bool same = SameLayout(dest.layout, src.layout);
  const bool unscaled = dw == sw && dh == sh;
  // 5:6:5 into XRGB, the conversion of every 16-bit picture shown in a
  // 32-bit window, goes through the row converter: straight into the row
  // when unscaled, else the source columns once into a row of their own.
  const bool rgb565 = !key && IsRgb565Layout(src.layout) && IsXrgbLayout(dest.layout);
  std::vector<int> columns(static_cast<size_t>(right - left));
  // Offsets count from d.left, not from the clipped left: with sw 2, dw 4 and d.left -2, the first
  // visible x of 0 takes source column 2 * 2 / 4 = 1. The 64-bit product keeps large sizes from
  // overflowing.
  for (int x = left; x < right; ++x) columns[x - left] = sr.left + static_cast<int>(int64_t{x - d.left} * sw / dw);
  // The columns never decrease, so the last is the largest. Shrinking 100 source columns to 10
  // gives columns 0 to 90, a span of 91.
  const int firstColumn = columns.front(), columnSpan = columns.back() - firstColumn + 1;
  std::vector<uint8_t> convertedRow(rgb565 && !unscaled ? static_cast<size_t>(columnSpan) * 4 : 0);
  const size_t outBytes = static_cast<size_t>(right - left) * db;
  std::optional<PixelConverter> converter;
  if (!same && !rgb565) converter.emplace(src.layout, dest.layout);
  int previousSy = -1;
  for (int y = top; y < bottom; ++y) {
    const int sy = sr.top + static_cast<int>(int64_t{y - d.top} * sh / dh);
    uint8_t* out = At(dest, left, y);
    // Row y - 1 is inside the clipped area, because previousSy starts at -1 and the first row
    // can't match. A key rules this out, since skipped pixels keep what each destination row held
    // before.
    if (!key && sy == previousSy) {  // a repeated source row gives the same row
      std::memcpy(out, At(dest, left, y - 1), outBytes);
      continue;
    }
    previousSy = sy;
    if (same && unscaled && !key) {
      std::memcpy(out, At(src, firstColumn, sy), outBytes);
      continue;
    }
    if (rgb565 && unscaled) {
      Rgb565RowToXrgb(At(src, firstColumn, sy), out, right - left);
      continue;
    }
    const uint8_t* row = At(src, 0, sy);
    if (rgb565) {
      Rgb565RowToXrgb(At(src, firstColumn, sy), convertedRow.data(), columnSpan);
      for (int x = 0; x < right - left; ++x)
        std::memcpy(out + 4 * x, convertedRow.data() + 4 * static_cast<ptrdiff_t>(columns[x] - firstColumn), 4);
      continue;
    }
    if (same && !key && (db == 2 || db == 4)) {
      for (int x = 0; x < right - left; ++x) {
        if (db == 4)
          std::memcpy(out + 4 * x, row + 4 * static_cast<ptrdiff_t>(columns[x]), 4);
        else
          std::memcpy(out + 2 * x, row + 2 * static_cast<ptrdiff_t>(columns[x]), 2);
      }
      continue;
    }
    if (!key && db == 4 && sb == 2) {  // other 16-bit layouts into 32-bit
      for (int x = 0; x < right - left; ++x) {
        // The converter is set here: equal layouts and 5:6:5 into XRGB have already been handled
        // above.
        const uint32_t v = (*converter)(ReadRawPixel(row + 2 * static_cast<ptrdiff_t>(columns[x]), 2));
        std::memcpy(out + 4 * x, &v, 4);
      }
      continue;
    }
    for (int x = 0; x < right - left; ++x, out += db) {
      const uint32_t v = ReadRawPixel(row + static_cast<ptrdiff_t>(columns[x]) * sb, sb);
      // The key is compared with the raw source value, before any conversion.
      if (key && v == *key) continue;
      WriteRawPixel(out, db, same ? v : RgbToPixel(dest.layout, PixelToRgb(src.layout, v)));
    }
  }
}
