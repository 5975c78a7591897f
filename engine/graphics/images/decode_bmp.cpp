// BMP files: run-length and plain 4-, 8- and 24-bit images are decoded here;
// every other kind (1, 16 and 32 bits, bit fields) is drawn by the GDI
// stand-in into a 24-bit DIB section, as the system would convert it.
#include "engine/core/library/log.h"
#include "engine/graphics/images/bmp_rle.h"
#include "engine/graphics/images/image_codecs.h"
#include "engine/graphics/images/image_input.h"
#include "engine/graphics/images/image_texts.h"
#include "platform/display/gdi_blit.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kRle8 = 1, kRle4 = 2;
constexpr int kFileHeaderSize = 14, kInfoHeaderSize = 40;
// A run-length image may describe at most this many pixels per byte of its
// data: far more than any encoding of real pictures needs (a run of 255
// pixels takes 2 bytes), and it keeps a few hostile bytes from sizing a
// huge image.
constexpr int64_t kRunPixelsPerByte = 4096;

struct BmpHeader {
  int64_t width, height;  // height: rows, always positive
  bool bottomUp;
  int bits;
  uint32_t compression;
  uint32_t colorsUsed;
  int64_t pixelOffset;
  int64_t infoSize;
};

bool ReadHeader(const ImageInput& in, BmpHeader* h) {
  uint8_t b[kFileHeaderSize + kInfoHeaderSize];
  if (!in.Read(b, sizeof(b)) || b[0] != 'B' || b[1] != 'M') return false;
  const uint8_t* info = b + kFileHeaderSize;
  h->pixelOffset = Le32(b + 10);
  h->infoSize = Le32(info);
  h->width = static_cast<int32_t>(Le32(info + 4));
  const int64_t height = static_cast<int32_t>(Le32(info + 8));
  h->bottomUp = height > 0;
  h->height = height < 0 ? -height : height;
  h->bits = static_cast<int>(Le16(info + 14));
  h->compression = Le32(info + 16);
  h->colorsUsed = Le32(info + 32);
  if (h->infoSize < kInfoHeaderSize || h->width < 1 || h->height < 1 || h->height > INT32_MAX) return false;
  switch (h->compression) {
    case BI_RGB: return h->bits == 1 || h->bits == 4 || h->bits == 8 || h->bits == 16 || h->bits == 24 || h->bits == 32;
    case kRle8: return h->bits == 8 && h->bottomUp;
    case kRle4: return h->bits == 4 && h->bottomUp;
    case BI_BITFIELDS: return h->bits == 16 || h->bits == 32;
  }
  return false;
}

// The colour table (bit counts up to 8: the entries the header says are
// used, else 2^bits) right after the info header, or the three channel
// masks of bit fields after the 40-byte header.
bool ReadColorData(const ImageInput& in, const BmpHeader& h, BITMAPINFO* info) {
  if (h.bits <= 8) {
    const uint32_t full = 1u << h.bits;
    const uint32_t count = h.colorsUsed > 0 && h.colorsUsed < full ? h.colorsUsed : full;
    return in.Seek(kFileHeaderSize + h.infoSize) && in.Read(info->bmiColors, count * 4);
  }
  if (h.compression != BI_BITFIELDS) return true;
  uint8_t masks[12];
  if (!in.Seek(kFileHeaderSize + kInfoHeaderSize) || !in.Read(masks, sizeof(masks))) return false;
  for (int i = 0; i < 3; ++i) info->bmiColors[i] = Le32(masks + 4 * i);
  return true;
}

void SetPaletteFromTable(const BITMAPINFO& info, ColorFormat* format) {
  SetPaletteColorFormat(format);
  for (int i = 0; i < 256; ++i) {
    const DWORD c = info.bmiColors[i];
    format->palette[i][0] = static_cast<uint8_t>(c);
    format->palette[i][1] = static_cast<uint8_t>(c >> 8);
    format->palette[i][2] = static_cast<uint8_t>(c >> 16);
    format->palette[i][3] = 0;
  }
}

int DecodeRunLengths(const BmpHeader& h, const BITMAPINFO& info, const std::vector<uint8_t>& data, GraphImage* image) {
  if (h.width * h.height > kRunPixelsPerByte * static_cast<int64_t>(data.size())) return -1;
  GraphImage out{};
  SetPaletteFromTable(info, &out.format);
  if (!AllocImagePixels(&out, h.width, h.height, PaddedRowBytes(h.width, 8))) return -1;
  DecodeBmpRunLengths(data.data(), data.size(), h.bits, out.width, out.height, h.bottomUp, out.pixels, out.pitch);
  *image = out;
  return 0;
}

// Plain 4-bit (one index byte each, high nibble first), 8-bit and 24-bit
// rows, turned top-down.
int DecodePlainRows(const BmpHeader& h, const BITMAPINFO& info, const std::vector<uint8_t>& data, int64_t fileRow,
                    GraphImage* image) {
  GraphImage out{};
  if (h.bits == 24)
    SetRgb24ColorFormat(&out.format);
  else
    SetPaletteFromTable(info, &out.format);
  const int64_t pitch = h.bits == 4 ? PaddedRowBytes(h.width, 8) : fileRow;
  if (!AllocImagePixels(&out, h.width, h.height, pitch)) return -1;
  for (int64_t y = 0; y < h.height; ++y) {
    const uint8_t* in = data.data() + (h.bottomUp ? h.height - 1 - y : y) * fileRow;
    uint8_t* row = out.pixels + y * out.pitch;
    if (h.bits == 4) {
      for (int64_t x = 0; x < h.width; ++x) row[x] = (x % 2 == 0) ? in[x / 2] >> 4 : in[x / 2] & 0x0F;
    } else {
      std::memcpy(row, in, static_cast<size_t>(h.width * h.bits / 8));
    }
  }
  *image = out;
  return 0;
}

// Any other kind, converted through a 24-bit top-down DIB section.
int DecodeThroughDib(const BmpHeader& h, BITMAPINFO* info, const std::vector<uint8_t>& data, GraphImage* image) {
  BITMAPINFO target{};
  target.bmiHeader.biSize = kInfoHeaderSize;
  target.bmiHeader.biWidth = static_cast<LONG>(h.width);
  target.bmiHeader.biHeight = -static_cast<LONG>(h.height);
  target.bmiHeader.biPlanes = 1;
  target.bmiHeader.biBitCount = 24;
  target.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &target, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (section == nullptr) {
    WriteLogText(kMsgDibCreateFailed);
    return -1;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ before = SelectObject(dc, section);
  const int rows = SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(h.width), static_cast<DWORD>(h.height), 0, 0, 0,
                                     static_cast<UINT>(h.height), data.data(), info, DIB_RGB_COLORS);
  SelectObject(dc, before);
  DeleteDC(dc);
  GraphImage out{};
  SetRgb24ColorFormat(&out.format);
  int result = -1;
  if (rows <= 0) {
    WriteLogText(kMsgDibCreateFailed);
  } else if (!AllocImagePixels(&out, h.width, h.height, PaddedRowBytes(h.width, 24))) {
    WriteLogText(kMsgDib24NoMemory);
  } else {
    std::memcpy(out.pixels, bits, static_cast<size_t>(out.pitch) * out.height);
    *image = out;
    result = 0;
  }
  DeleteObject(section);
  return result;
}

}  // namespace

int DecodeBmpImage(const StreamOps* ops, void* context, GraphImage* image) {
  const ImageInput in(ops, context);
  BmpHeader h{};
  BITMAPINFO info{};
  std::vector<uint8_t> data;
  if (!ReadHeader(in, &h) || !ReadColorData(in, h, &info) || !in.Seek(h.pixelOffset) || !in.ReadRest(&data)) {
    return -1;
  }
  if (h.compression == kRle8 || h.compression == kRle4) return DecodeRunLengths(h, info, data, image);
  // Plain rows: the data must hold every row (the last one without its
  // padding).
  const int64_t fileRow = PaddedRowBytes(h.width, h.bits);
  if (fileRow < 0 || (h.height - 1) * fileRow + (h.width * h.bits + 7) / 8 > static_cast<int64_t>(data.size())) {
    return -1;
  }
  data.resize(std::max(data.size(), static_cast<size_t>(fileRow * h.height)));  // the last row's padding
  if (h.compression == BI_RGB && (h.bits == 4 || h.bits == 8 || h.bits == 24)) {
    return DecodePlainRows(h, info, data, fileRow, image);
  }
  info.bmiHeader.biSize = kInfoHeaderSize;
  info.bmiHeader.biWidth = static_cast<LONG>(h.width);
  info.bmiHeader.biHeight = static_cast<LONG>(h.bottomUp ? h.height : -h.height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(h.bits);
  info.bmiHeader.biCompression = h.compression;
  return DecodeThroughDib(h, &info, data, image);
}
