// Saving a rectangle of the draw screen as a BMP, JPEG or PNG file.
#include "engine/graphics/display/screen_file.h"

#include "engine/core/library/heap.h"
#include "engine/core/library/log.h"
#include "engine/core/window/message_pump.h"
#include "engine/graphics/direct3d/direct3d_state.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/display/screen_capture.h"
#include "engine/graphics/graphics_texts.h"
#include "engine/graphics/graphs/graph_image.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/images/image_codecs.h"
#include "engine/graphics/surfaces/surface_draw.h"
#include "platform/files/files.h"
#include "platform/kernel/kernel.h"

#include <cstring>

namespace {

// The rectangle's pixels: over a locked surface (the target, or work
// surface 1 holding a copy of a video-memory target) or in the draw
// target's memory image. Unlocks when it goes.
class ScreenRows {
public:
  ScreenRows() = default;
  // Not copyable, since a copy would unlock the same surface a second time.
  ScreenRows(const ScreenRows&) = delete;
  ScreenRows& operator=(const ScreenRows&) = delete;
  ~ScreenRows() {
    if (locked_ != nullptr) locked_->Unlock(nullptr);
  }

  // False (logged when a lock failed) when the rows cannot be had.
  bool Open(const IntRect& rect) {
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
    IDirectDrawSurface7* surface = DrawTargetState.surface;
    if (IsSoftwareDrawMode() || surface == nullptr) return OpenImage(rect);
    const GraphicsStateRecord& s = GraphicsState;
    // The rectangle is relative to the draw screen, so the screen area's origin and the target's
    // offset are added to reach surface coordinates. With left 10, screenArea.left 100, offsetX 0
    // and width 50, the locked columns are 110 to 159, as right and bottom are exclusive.
    RECT area{rect.left + s.screenArea.left + DrawTargetState.offsetX,
              rect.top + s.screenArea.top + DrawTargetState.offsetY, 0, 0};
    area.right = area.left + width;
    area.bottom = area.top + height;
    // Reading video memory with the CPU is slow, so the pixels are first copied to the corner of
    // work surface 1. From there on the area starts at (0, 0) and the work surface is the one
    // locked.
    if (DrawTargetState.videoMemory) {
      IDirectDrawSurface7* work = GetWorkSurface(1);
      if (BlitSurfaceRect(work, surface, 0, 0, area, -1) != 0) return LockFailed();
      surface = work;
      area = RECT{0, 0, width, height};
    }
    DDSURFACEDESC2 desc{};
    if (surface->Lock(&area, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) != DD_OK) return LockFailed();
    // Set only after the lock succeeded, so the destructor has nothing to unlock after a failed
    // Open.
    locked_ = surface;
    // Lock was given a rectangle, so lpSurface already points at its first pixel and no offset is
    // added.
    first = static_cast<const uint8_t*>(desc.lpSurface);
    pitch = desc.lPitch;
    format = GetScreenColorFormatRecord();
    if (format.bitDepth == 8) {
      // The device palette is stored as blue, green, red, zero, the entry order of a BMP colour
      // table, which lets WriteBmp copy the whole table at once.
      for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = DisplayDevice.paletteEntries[i];
        format.palette[i][0] = e.peBlue, format.palette[i][1] = e.peGreen, format.palette[i][2] = e.peRed;
        format.palette[i][3] = 0;
      }
    }
    return true;
  }

  const uint8_t* first = nullptr;  // the rectangle's first pixel
  int pitch = 0, width = 0, height = 0;
  ColorFormat format{};

private:
  bool OpenImage(const IntRect& rect) {
    if (GraphicsState.drawScreen == kFrontScreen) SyncFrontImageFromScreen();
    const MEMIMG* image = DrawTargetState.softImage;
    if (image == nullptr || !HasMemImgPixels(*image)) return false;
    // The casts come before the multiplication so that the offset is computed in pointer width.
    first = image->pixels + static_cast<ptrdiff_t>(rect.top) * image->pitch +
            static_cast<ptrdiff_t>(rect.left) * MemImgBytesPerPixel(*image);
    pitch = image->pitch;
    format = *image->format;
    return true;
  }
  bool LockFailed() {
    WriteLogText(kMsgWorkSurfaceLockFailed);
    return false;
  }

  IDirectDrawSurface7* locked_ = nullptr;
};

// A tracked-heap block freed when it goes.
struct HeapBlock {
  // A failed allocation leaves bytes null; the user of the block has to test it before writing.
  explicit HeapBlock(size_t size) : bytes(static_cast<uint8_t*>(AllocMemory(size, __FILE__, __LINE__))) {}
  HeapBlock(const HeapBlock&) = delete;
  HeapBlock& operator=(const HeapBlock&) = delete;
  ~HeapBlock() { FreeMemory(bytes); }
  uint8_t* bytes;
};

void PutLittleEndian(uint8_t* p, uint32_t value, int bytes) { WritePixelValue(p, bytes, value); }

// A BMP of the rows: 8 bits with the palette on an 8-bit screen, else 24
// bits; rows bottom-up, each padded to 4 bytes.
int WriteBmp(const char* fileName, const ScreenRows& rows) {
  const bool palette = rows.format.bitDepth == 8;
  const int bytesIn = rows.format.bytesPerPixel;
  // Rounds up to a multiple of 4: a width of 5 gives 15 bytes at 24 bits, stored as 16, and 5
  // palette bytes, stored as 8. The 64-bit type keeps the size products below from overflowing
  // int.
  const int64_t rowBytes = (int64_t{rows.width} * (palette ? 1 : 3) + 3) / 4 * 4;
  // The file header takes 14 bytes and the info header 40; a palette adds 256 entries of 4 bytes,
  // 1078 in all.
  const uint32_t headerBytes = 54 + (palette ? 1024 : 0);
  HeapBlock header(headerBytes);
  if (header.bytes == nullptr) return WriteLogText(kMsgBitmapInfoNoMemory);
  HeapBlock pixels(static_cast<size_t>(rowBytes * rows.height));
  if (pixels.bytes == nullptr) return WriteLogText(kMsgSavePixelsNoMemory);

  uint8_t* h = header.bytes;
  // Header fields not written below, such as the compression type and the resolution, have to be
  // zero.
  std::memset(h, 0, headerBytes);
  h[0] = 'B', h[1] = 'M';
  PutLittleEndian(h + 2, static_cast<uint32_t>(headerBytes + rowBytes * rows.height), 4);
  PutLittleEndian(h + 10, headerBytes, 4);
  PutLittleEndian(h + 14, 40, 4);
  PutLittleEndian(h + 18, static_cast<uint32_t>(rows.width), 4);
  // A positive height declares bottom-up rows and must agree with the row order of the copy loop.
  PutLittleEndian(h + 22, static_cast<uint32_t>(rows.height), 4);
  PutLittleEndian(h + 26, 1, 2);
  PutLittleEndian(h + 28, palette ? 8 : 24, 2);
  PutLittleEndian(h + 34, static_cast<uint32_t>(rowBytes * rows.height), 4);
  if (palette) {
    PutLittleEndian(h + 46, 256, 4);
    std::memcpy(h + 54, rows.format.palette, 1024);
  }
  const ColorFormat& f = rows.format;
  for (int y = 0; y < rows.height; ++y) {
    const uint8_t* in = rows.first + static_cast<ptrdiff_t>(y) * rows.pitch;
    // The top row goes last: with 3 rows, row 0 lands at rowBytes * 2 and row 2 at 0.
    uint8_t* out = pixels.bytes + rowBytes * (rows.height - 1 - y);
    // Clears the padding bytes too, which the pixel loop does not reach.
    std::memset(out, 0, static_cast<size_t>(rowBytes));
    if (palette) {
      std::memcpy(out, in, static_cast<size_t>(rows.width));
      continue;
    }
    for (int x = 0; x < rows.width; ++x, in += bytesIn, out += 3) {
      // Four-byte pixels already hold blue, green, red in their low bytes, so only the fourth byte
      // is dropped.
      if (bytesIn == 4) {
        out[0] = in[0], out[1] = in[1], out[2] = in[2];
        continue;
      }
      const uint32_t v = ReadPixelValue(in, bytesIn);
      // Each channel is moved down to bit 0 and then up to the top of its byte. The 5:6:5 value
      // 0xF800 gives red 31, written as 248, with green and blue 0.
      out[0] = static_cast<uint8_t>((v & f.blueMask) >> f.blueShift << (8 - f.blueWidth));
      out[1] = static_cast<uint8_t>((v & f.greenMask) >> f.greenShift << (8 - f.greenWidth));
      out[2] = static_cast<uint8_t>((v & f.redMask) >> f.redShift << (8 - f.redWidth));
    }
  }

  DeleteFileA(fileName);
  // Opened only once both buffers are complete, so a failed allocation leaves an earlier file of
  // that name as it was.
  HANDLE file = CreateFileA(fileName, GENERIC_WRITE, 0, CREATE_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) return WriteLogText(kMsgBmpFileOpenFailed);
  DWORD written = 0, writtenPixels = 0;
  const BOOL ok = WriteFile(file, header.bytes, headerBytes, &written) &&
                  WriteFile(file, pixels.bytes, static_cast<DWORD>(rowBytes * rows.height), &writtenPixels);
  CloseHandle(file);
  // A short write counts as a failure even when WriteFile itself reported success.
  return ok && written == headerBytes && writtenPixels == rowBytes * rows.height ? 0 : -1;
}

// The rows as a GraphImage of their own format, handed to the PNG or JPEG
// writer.
int WriteEncoded(const char* fileName, const ScreenRows& rows, int format, int jpegQuality, int pngLevel) {
  const int rowBytes = rows.width * rows.format.bytesPerPixel;
  // The rows are packed without gaps, because the source pitch can be larger than the row's own
  // bytes. The block lives until the encoder has returned.
  HeapBlock copy(static_cast<size_t>(rowBytes) * rows.height);
  if (copy.bytes == nullptr) return WriteLogText(kMsgSaveImageNoMemory);
  for (int y = 0; y < rows.height; ++y)
    std::memcpy(copy.bytes + static_cast<ptrdiff_t>(y) * rowBytes, rows.first + static_cast<ptrdiff_t>(y) * rows.pitch,
                static_cast<size_t>(rowBytes));
  const GraphImage image{rows.format, rows.width, rows.height, rowBytes, copy.bytes};
  return format == 1 ? SaveJpegImage(fileName, image, jpegQuality) : SavePngImage(fileName, image, pngLevel);
}

}  // namespace

int WriteScreenBmp(int x1, int y1, int x2, int y2, const char* fileName, int format, int jpegQuality, int,
                   int pngLevel) {
  if (!HasDrawDevice()) return -1;
  WaitWhileInactive();
  EndSceneCurrentDevice();
  // Pending vertices have to reach the target before its pixels are read.
  FlushCurrentVertexBatch();
  IntRect rect{x1, y1, x2, y2};
  ClipRectToArea(&rect, GraphicsState.drawArea);
  if (rect.left == rect.right || rect.top == rect.bottom) return -1;
  // Checked before Open, so WriteEncoded sees only 1 or 2 and an unknown format never locks a
  // surface.
  if (format < 0 || format > 2) return -1;
  // Lives to the end of the function, so the surface stays locked while the file is written and is
  // unlocked on each return path.
  ScreenRows rows;
  if (!rows.Open(rect)) return -1;
  return format == 0 ? WriteBmp(fileName, rows) : WriteEncoded(fileName, rows, format, jpegQuality, pngLevel);
}
