// The capture methods that read the draw screen through GDI: straight into
// each piece's texture (2), or into a work texture first, which a locked
// conversion (3) or the device's Load (4) brings into the texture.
#include "engine/core/library/log.h"
#include "engine/core/window/main_window.h"
#include "engine/graphics/capture_texts.h"
#include "engine/graphics/direct3d/screen_capture3d.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/surfaces/color_format.h"
#include "engine/graphics/surfaces/pixel_convert.h"
#include "engine/graphics/surfaces/surface_store.h"
#include "platform/display/gdi_blit.h"
#include "platform/kernel/kernel.h"

namespace {

// The device context of the source for one capture, given back on every
// path; the result of GetDC is kept for the log line.
class SourceDC {
public:
  explicit SourceDC(IDirectDrawSurface7* surface) : surface_(surface), result_(surface->GetDC(&dc_)) {}
  SourceDC(const SourceDC&) = delete;
  SourceDC& operator=(const SourceDC&) = delete;
  ~SourceDC() {
    if (result_ == DD_OK) surface_->ReleaseDC(dc_);
  }
  HRESULT Result() const { return result_; }
  HDC Get() const { return dc_; }

private:
  IDirectDrawSurface7* surface_;
  HDC dc_ = nullptr;
  HRESULT result_;
};

// The stand-in's BitBlt keeps no error code to read back.
constexpr unsigned kBitBltErrorCode = 0;

// GDI copy of a piece's rectangle from the source into a surface at the
// piece's texture position, through the surface's own context. The log
// lines of the method that copies.
struct GdiCopyMessages {
  const char* dc;
  const char* bitBlt;
  const char* release;
};
int CopyPieceThroughGdi(HDC from, IDirectDrawSurface7* to, const CapturePiece& part, const GdiCopyMessages& m) {
  HDC dc = nullptr;
  HRESULT hr = to->GetDC(&dc);
  if (hr != DD_OK) return WriteLogFormat(m.dc, hr);
  if (!BitBlt(dc, part.piece->textureX, part.piece->textureY, part.copyWidth, part.copyHeight, from, part.sourceX,
              part.sourceY, SRCCOPY)) {
    to->ReleaseDC(dc);
    return WriteLogFormat(m.bitBlt, kBitBltErrorCode);
  }
  hr = to->ReleaseDC(dc);
  if (hr != DD_OK) return WriteLogFormat(m.release, hr);
  return 0;
}

// A system-memory texture of the piece's image's size and format.
struct WorkTexture {
  IDirectDrawSurface7* surface = nullptr;
  WorkTexture() = default;
  WorkTexture(const WorkTexture&) = delete;
  WorkTexture& operator=(const WorkTexture&) = delete;
  ~WorkTexture() {
    if (surface != nullptr) surface->Release();
  }
};
HRESULT CreateWorkTexture(const ImageRecord& image, WorkTexture* work) {
  IDirectDraw7* object = GetDirectDrawObject();
  if (object == nullptr) return DDERR_GENERIC;
  const ColorFormat& format = *ImageColorFormat(image);
  DDPIXELFORMAT pixelFormat{};
  MakeRgbPixelFormat(&pixelFormat, format.bitDepth, format.redMask, format.greenMask, format.blueMask,
                     format.alphaMask);
  DDSURFACEDESC2 desc = DescribeSystemMemoryTexture(image.width, image.height, pixelFormat);
  return object->CreateSurface(&desc, &work->surface, nullptr);
}

struct WorkTextureMessages {
  const char* sourceDc;
  const char* create;
  GdiCopyMessages copy;
};
constexpr WorkTextureMessages kMethod3Messages{
    kMsgCapture3SourceDc,
    kMsgCapture3CreateSurface,
    {kMsgCapture3WorkDc, kMsgCapture3BitBlt, kMsgCapture3ReleaseDc},
};
constexpr WorkTextureMessages kMethod4Messages{
    kMsgCapture4SourceDc,
    kMsgCapture4CreateSurface,
    {kMsgCapture4WorkDc, kMsgCapture4BitBlt, kMsgCapture4ReleaseDc},
};

// The steps methods 3 and 4 share: for each piece, a work texture that
// receives the piece's rectangle through GDI, then bring(part, work).
template <typename Bring>
int CaptureThroughWorkTexture(int x1, int y1, int x2, int y2, GraphRecord* graph, int flag,
                              const WorkTextureMessages& m, Bring bring) {
  const CaptureSource source = CaptureSourceOf(CapturesDesktop(flag));
  if (!CaptureAreaFits(x1, y1, x2, y2, source, *graph)) return -1;
  const SourceDC from(source.surface);
  if (from.Result() != DD_OK) return WriteLogFormat(m.sourceDc, from.Result());
  return ForEachCapturePiece(x1, y1, source, *graph, [&](const CapturePiece& part) {
    WorkTexture work;
    const HRESULT hr = CreateWorkTexture(*part.image, &work);
    if (hr != DD_OK) return WriteLogFormat(m.create, hr);
    if (CopyPieceThroughGdi(from.Get(), work.surface, part, m.copy) != 0) return -1;
    if (bring(part, work.surface) != 0) return -1;
    SetImageColorKey(part.imageHandle);
    return 0;
  });
}

// The piece's rectangle at its texture position, which the work texture
// received. Only it is brought over: a derived graph's texture holds other
// graphs' pixels beside it.
RECT PieceTextureRect(const CapturePiece& part) {
  const LONG x = part.piece->textureX, y = part.piece->textureY;
  return RECT{x, y, x + part.copyWidth, y + part.copyHeight};
}

constexpr int kLoadTries = 10;

// The three lines a failed Load leaves for the driver's diagnosis.
void LogLoadFailure(HRESULT hr, const CapturePiece& part, const POINT& point, const RECT& rect,
                    const CaptureSource& source, int x1, int y1) {
  int width, height;
  QueryScreenSize(&width, &height);
  WriteLogFormat(kMsgCapture4LoadResult, hr, width, height, IsWindowModeSet() ? 0 : 1, static_cast<int>(point.x),
                 static_cast<int>(point.y), static_cast<int>(rect.top), static_cast<int>(rect.bottom),
                 static_cast<int>(rect.left), static_cast<int>(rect.right));
  const GraphFormatBytes& f = part.image->format;
  WriteLogFormat(kMsgCapture4LoadFormat, f.alphaChannel, f.alphaTest, f.colorBitDepth);
  WriteLogFormat(kMsgCapture4LoadPlace, GetScreenColorBits(), part.copyWidth, part.copyHeight, part.piece->x,
                 part.piece->y, source.offsetX, source.offsetY, x1, y1);
}

}  // namespace

int G_D3D_GetDrawScreenGraphFunction2(int x1, int y1, int x2, int y2, GraphRecord* graph, int flag) {
  const CaptureSource source = CaptureSourceOf(CapturesDesktop(flag));
  if (!CaptureAreaFits(x1, y1, x2, y2, source, *graph)) return -1;
  const SourceDC from(source.surface);
  if (from.Result() != DD_OK) return WriteLogFormat(kMsgCapture2SourceDc, from.Result());
  const GdiCopyMessages messages{kMsgCapture2PieceDc, kMsgCapture2BitBlt, kMsgCapture2ReleaseDc};
  return ForEachCapturePiece(x1, y1, source, *graph, [&](const CapturePiece& part) {
    if (CopyPieceThroughGdi(from.Get(), part.texture, part, messages) != 0) return -1;
    SetImageColorKey(part.imageHandle);
    return 0;
  });
}

int G_D3D_GetDrawScreenGraphFunction3(int x1, int y1, int x2, int y2, GraphRecord* graph, int flag) {
  return CaptureThroughWorkTexture(
      x1, y1, x2, y2, graph, flag, kMethod3Messages, [](const CapturePiece& part, IDirectDrawSurface7* work) {
        DDSURFACEDESC2 to{}, from{};
        to.dwSize = from.dwSize = sizeof(DDSURFACEDESC2);
        HRESULT hr = part.texture->Lock(nullptr, &to, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr);
        if (hr != DD_OK) return WriteLogFormat(kMsgCapture3LockTexture, hr);
        hr = work->Lock(nullptr, &from, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr);
        if (hr != DD_OK) {
          part.texture->Unlock(nullptr);
          return WriteLogFormat(kMsgCapture3LockWork, hr);
        }
        const ColorFormat& kind = *ImageColorFormat(*part.image);
        const RECT r = PieceTextureRect(part);
        ConvertPixelRect(static_cast<uint8_t*>(to.lpSurface), to.lPitch, kind,
                         static_cast<const uint8_t*>(from.lpSurface), from.lPitch, kind, nullptr, 0, nullptr, r.left,
                         r.top, IntRect{r.left, r.top, r.right, r.bottom}, 0, kind.alphaWidth != 0 ? 1 : 0,
                         static_cast<uint32_t>(part.image->colorKey), 0, 0, 0, 0);
        work->Unlock(nullptr);
        part.texture->Unlock(nullptr);
        return 0;
      });
}

int G_D3D_GetDrawScreenGraphFunction4(int x1, int y1, int x2, int y2, GraphRecord* graph, int flag) {
  const CaptureSource source = CaptureSourceOf(CapturesDesktop(flag));
  return CaptureThroughWorkTexture(x1, y1, x2, y2, graph, flag, kMethod4Messages,
                                   [&](const CapturePiece& part, IDirectDrawSurface7* work) {
                                     const Device3DRecord* record = CurrentDevice3DRecord();
                                     IDirect3DDevice7* device = record != nullptr ? record->device : nullptr;
                                     RECT rect = PieceTextureRect(part);
                                     POINT point{rect.left, rect.top};
                                     HRESULT hr = DDERR_GENERIC;
                                     for (int tries = 0; device != nullptr && tries < kLoadTries; ++tries) {
                                       hr = device->Load(part.texture, &point, work, &rect, 0);
                                       if (hr != DDERR_SURFACEBUSY) break;
                                       part.texture->Restore();
                                       Sleep(1);
                                     }
                                     if (hr == DD_OK) return 0;
                                     LogLoadFailure(hr, part, point, rect, source, x1, y1);
                                     return -1;
                                   });
}
