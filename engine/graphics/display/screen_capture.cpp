/*
 * Copies a rectangle of the current draw screen into a graph. CopyScreenAreaToGraph looks the
 * handle up and sends texture graphs to CaptureScreenToGraph, the others to
 * CopyScreenRectToGraph2D. The 2D copy checks the rectangle, finds the image behind the graph's
 * first piece and picks a path by where the pixels of the draw target and of the image live, on a
 * surface or in memory. DrawTargetState and GraphicsState are only read here, so the target they
 * describe at the time of the call is the one copied.
 */
#include "engine/graphics/display/screen_capture.h"

#include "engine/graphics/display/display_device.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphs/memimg.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/pixel_convert.h"
#include "engine/graphics/surfaces/surface2d.h"
#include "engine/graphics/surfaces/surface_dc.h"
#include "platform/display/gdi_blit.h"

namespace {

// Without DirectDraw there is no device object to wait for, so that case counts as ready.
bool HasDevice() { return !IsDirectDrawUsed() || ScreenDevice.objectCreated; }

// The copied pixels' spare bits set, when the screen format has any.
void SetCopiedSpareBits(int imageHandle, const IntRect& rect) {
  if (GetScreenColorFormatRecord().noAlphaOr == 0) return;
  int pitch;
  uint8_t* pixels;
  const ColorFormat* format;
  if (LockImage(imageHandle, &pitch, &pixels, 0, &rect, &format) == -1) return;
  // The lock covers only rect, so pixels already points at its corner and the fill starts at (0,
  // 0): a rect of (32, 16)-(96, 48) is filled as (0, 0)-(64, 32).
  FillSpareBits(IntRect{0, 0, rect.right - rect.left, rect.bottom - rect.top}, pixels, pitch, *format, 255);
  UnlockImage(imageHandle, &rect);
}

// Reads the rectangle of the target surface through work surface 1 and
// converts it into the software image at (destX, destY).
int CopySurfaceIntoSoftImage(IDirectDrawSurface7* source, const RECT& rect, MEMIMG* dest, int destX, int destY) {
  IDirectDrawSurface7* work = GetWorkSurface(1);
  // Overwrites the top left of the work surface, which is why the lock below starts at (0, 0) and
  // not at rect's position.
  if (work == nullptr || BlitSurfaceRect(work, source, 0, 0, rect, -1) != 0) return -1;
  RECT area{0, 0, rect.right - rect.left, rect.bottom - rect.top};
  DDSURFACEDESC2 desc{};
  if (work->Lock(&area, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) != DD_OK) return -1;
  // The result is kept rather than returned, so that the work surface is unlocked after a failed
  // conversion too.
  const int result =
      ConvertPixelRect(dest->pixels, dest->pitch, *dest->format, static_cast<const uint8_t*>(desc.lpSurface),
                       desc.lPitch, GetScreenColorFormatRecord(), nullptr, 0, nullptr, destX, destY,
                       IntRect{0, 0, area.right, area.bottom}, 0, 0, 0, 0, 0, 0, 0);
  work->Unlock(&area);
  return result < 0 ? -1 : 0;
}

// Converts the rectangle of the software target into the graph's surface.
int CopySoftImageIntoSurface(const MEMIMG& source, const IntRect& rect, int imageHandle, const IntRect& destRect) {
  int pitch;
  uint8_t* pixels;
  const ColorFormat* format;
  if (LockImage(imageHandle, &pitch, &pixels, 1, &destRect, &format) == -1) return -1;
  const int result = ConvertPixelRect(pixels, pitch, *format, source.pixels, source.pitch, *source.format, nullptr, 0,
                                      nullptr, 0, 0, rect, 0, 0, 0, 0, 0, 0, 0);
  UnlockImage(imageHandle, &destRect);
  return result < 0 ? -1 : 0;
}

}  // namespace

int BlitSurfaceRect(IDirectDrawSurface7* target, IDirectDrawSurface7* source, int x, int y, const RECT& rect,
                    int mode) {
  if (target == nullptr || source == nullptr) return -1;
  if (mode == -1) mode = DisplayDevice.useBitBlt;
  if (mode == 0) {
    // BltFast takes a pointer to a non-const RECT, hence the copy.
    RECT r = rect;
    return target->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), source, &r, DDBLTFAST_NOCOLORKEY) == DD_OK
               ? 0
               : -1;
  }
  // The inner scope destroys both contexts before GdiFlush, which makes GDI finish its batched
  // calls before the result is reported.
  BOOL done = FALSE;
  {
    const SurfaceDC to(target);
    if (!to) return -1;
    const SurfaceDC from(source);
    if (!from) return -1;
    done = BitBlt(to.Get(), x, y, rect.right - rect.left, rect.bottom - rect.top, from.Get(), rect.left, rect.top,
                  SRCCOPY);
  }
  GdiFlush();
  return done ? 0 : -1;
}

int FillSpareBits(const IntRect& rect, uint8_t* pixels, int pitch, const ColorFormat& format, uint32_t value) {
  // With a spare mask of 0x8000 and an orShift of 15, value 255 becomes 0x7F8000 and the mask
  // leaves 0x8000. The bits are OR-ed in, so a value of 0 changes nothing and bits already set
  // stay set.
  const uint32_t spare = format.noAlphaOr;
  const int bytes = format.bytesPerPixel;
  if (spare == 0 || pixels == nullptr || (bytes != 2 && bytes != 4)) return 0;
  // Only the spare bits change, whatever the value holds.
  const uint32_t bits = (spare == 0xFF000000u ? value << 24 : value << format.orShift) & spare;
  for (int y = rect.top; y < rect.bottom; ++y) {
    uint8_t* p = pixels + static_cast<ptrdiff_t>(y) * pitch + static_cast<ptrdiff_t>(rect.left) * bytes;
    for (int x = rect.left; x < rect.right; ++x, p += bytes) WritePixelValue(p, bytes, ReadPixelValue(p, bytes) | bits);
  }
  return 0;
}

int CopyScreenRectToGraph2D(int x1, int y1, int x2, int y2, GraphRecord* graph) {
  if (!HasDevice() || graph == nullptr) return -1;
  const GraphicsStateRecord& s = GraphicsState;
  // x2 and y2 are exclusive, so they may equal the draw screen's size.
  if (x1 < 0 || y1 < 0 || x2 <= x1 || y2 <= y1 || x2 > s.drawScreenWidth || y2 > s.drawScreenHeight) return -1;
  const int width = x2 - x1, height = y2 - y1;
  if (width != graph->width || height != graph->height) return -1;
  const Surface2DRecord* piece = LookupSurface2D(graph->pieces[0]);
  ImageRecord* image = piece != nullptr ? LookupImageRecord(piece->image) : nullptr;
  if (image == nullptr) return -1;
  const IntRect source{x1, y1, x2, y2};
  // A 64x32 copy into a piece at (128, 0) of its image lands on (128, 0)-(192, 32).
  const IntRect dest{piece->imageX, piece->imageY, piece->imageX + width, piece->imageY + height};
  if (dest.right > image->width || dest.bottom > image->height) return -1;

  // Stays -1 when no path below applies, such as a target with neither surface nor memory image.
  int result = -1;
  if (IsSoftwareImageMode()) {
    // The front image must be brought up to date before it is read as the source.
    if (s.drawScreen == kFrontScreen) SyncFrontImageFromScreen();
    if (DrawTargetState.softImage == nullptr || !HasMemImgPixels(image->softImage)) return -1;
    return CopyMemImgRect(&image->softImage, *DrawTargetState.softImage, &source, dest.left, dest.top) < 0 ? -1 : 0;
  }
  IDirectDrawSurface7* target = DrawTargetState.surface;
  const bool softDest = HasMemImgPixels(image->softImage) != 0;
  if (target != nullptr) {
    // The rectangle on the target surface: within its image, and on the
    // desktop when the target is the window-mode primary.
    int originX = DrawTargetState.offsetX, originY = DrawTargetState.offsetY;
    // With the client area at (200, 150) and no target offset, (10, 20)-(74, 52) is read from
    // (210, 170)-(274, 202).
    if (IsDrawTargetPrimaryInWindow()) {
      int x, y;
      GetClientOrigin(&x, &y);
      originX += x, originY += y;
    }
    const RECT from{x1 + originX, y1 + originY, x2 + originX, y2 + originY};
    if (softDest) {
      result = CopySurfaceIntoSoftImage(target, from, &image->softImage, dest.left, dest.top);
    } else if (image->surface != nullptr) {
      RECT to{dest.left, dest.top, dest.right, dest.bottom};
      RECT sourceRect = from;
      result = image->surface->surface->Blt(&to, target, &sourceRect, DDBLT_WAIT, nullptr) == DD_OK ? 0 : -1;
    }
  } else if (DrawTargetState.softImage != nullptr) {
    if (softDest) {
      result = CopyMemImgRect(&image->softImage, *DrawTargetState.softImage, &source, dest.left, dest.top) < 0 ? -1 : 0;
    } else {
      result = CopySoftImageIntoSurface(*DrawTargetState.softImage, source, piece->image, dest);
    }
  }
  // Runs only after a successful copy; the software mode above returns before this step.
  if (result == 0) SetCopiedSpareBits(piece->image, dest);
  return result;
}

int CopyScreenAreaToGraph(int x1, int y1, int x2, int y2, int handle, int flag) {
  // Comes before the handle lookup, so while inactive even an invalid handle yields 0 and the
  // graph keeps its old pixels.
  if (GraphicsState.inactive) return 0;
  GraphRecord* graph = LookupGraph(handle);
  if (graph == nullptr) return -1;
  // flag matters only for texture graphs; the 2D copy ignores it.
  if (graph->format.texture) return CaptureScreenToGraph(x1, y1, x2, y2, graph, flag);
  return CopyScreenRectToGraph2D(x1, y1, x2, y2, graph);
}
