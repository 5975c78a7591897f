// The transfer of a decoded image into a 2D surface of an 8-bit screen: the
// image goes through a DIB section and a GDI copy, which maps every colour
// to the nearest entry of the screen palette.
#include "engine/graphics/surfaces/surface2d.h"

#include "engine/core/library/heap.h"
#include "engine/core/library/log.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/graphics_texts.h"
#include "engine/graphics/graphs/graph_image_dib.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/surface_dc.h"

namespace {

// The image as a DIB section, copied into the surface through its context.
bool CopyThroughSurfaceDC(IDirectDrawSurface7* surface, const GraphImage& image, const IntRect& rect, int destX,
                          int destY) {
  const SurfaceDC surfaceDc(surface);
  if (!surfaceDc) return false;
  BITMAPINFO info;
  void* bits = nullptr;
  const int copied = ConvertGraphImageToDib24(image, &info, &bits, 0, 1);
  HBITMAP bitmap = nullptr;
  if (copied < 0) {
    WriteLogText(kMsgImageToDibFailed);
  } else {
    bitmap = CreateDibSectionFromBits(&info, bits, 0, nullptr);
    if (bitmap == nullptr) WriteLogText(kMsgDibToBitmapFailed);
  }
  if (copied == 1) FreeMemory(bits);
  BOOL done = FALSE;
  if (bitmap != nullptr) {
    HDC memory = CreateCompatibleDC(surfaceDc.Get());
    if (memory != nullptr) {
      HGDIOBJ before = SelectObject(memory, bitmap);
      done = BitBlt(surfaceDc.Get(), destX, destY, rect.right - rect.left, rect.bottom - rect.top, memory, rect.left,
                    rect.top, SRCCOPY);
      SelectObject(memory, before);
      DeleteDC(memory);
    }
    DeleteObject(bitmap);
  }
  return done != FALSE;
}

}  // namespace

int TransferImageThroughGdi(const GraphImage& image, const IntRect& rect, int destX, int destY, int imageHandle) {
  ImageRecord* store = LookupImageRecord(imageHandle);
  if (store == nullptr || store->surface == nullptr) return -1;
  IDirectDrawSurface7* surface = store->surface->surface.Get();
  // The surface's device context maps colours through its palette: the
  // screen's, as on the display.
  OwnedRef<IDirectDrawPalette> palette;
  if (surface->GetPalette(palette.Receive()) != DD_OK && DisplayDevice.palette)
    surface->SetPalette(DisplayDevice.palette.Get());
  if (!CopyThroughSurfaceDC(surface, image, rect, destX, destY)) return -1;
  SetImageColorKey(imageHandle);
  return 0;
}
