// The capture into texture graphs: the dispatcher with its two memories,
// the source and argument rules every method shares, and the two methods
// that copy between surfaces without GDI (5 and 1).
#include "engine/graphics/direct3d/screen_capture3d.h"

#include "engine/core/library/log.h"
#include "engine/core/window/main_window.h"
#include "engine/graphics/capture_texts.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/display/screen_capture.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/surfaces/pixel_convert.h"
#include "engine/graphics/surfaces/surface2d.h"
#include "platform/window/window.h"

namespace {

bool HasDirect3DObject() { return Direct3DState.object != nullptr; }

// The memory of the graph's kind: [1] when its first image has alpha or
// alpha test, else [0]; null when the first piece is not a texture piece.
int32_t* CaptureMemoryOf(const GraphRecord& graph) {
  if (graph.pieceCount < 1) return nullptr;
  const Surface3DRecord* first = LookupSurface3D(graph.pieces[0]);
  const ImageRecord* image = first != nullptr ? LookupImageRecord(first->image) : nullptr;
  if (image == nullptr) return nullptr;
  return &Direct3DState.captureMethods[image->format.alphaChannel || image->format.alphaTest ? 1 : 0];
}

constexpr int kCaptureMethodCount = static_cast<int>(std::size(CaptureMethodTable)) - 1;

}  // namespace

bool CapturesDesktop(int flag) { return flag == 0 && IsWindowModeSet() && GraphicsState.drawScreen == kFrontScreen; }

CaptureSource CaptureSourceOf(bool desktop) {
  CaptureSource source{};
  source.surface = GetDrawTargetSurface();
  if (source.surface == nullptr) source.surface = DrawTargetState.surface;  // a graph drawn into
  if (desktop) {
    source.width = GetSystemMetrics(SM_CXSCREEN);
    source.height = GetSystemMetrics(SM_CYSCREEN);
    return source;
  }
  QueryGraphSize(GraphicsState.drawScreen, &source.width, &source.height);
  // The screen area lies on the desktop while the draw target is the
  // window-mode primary.
  source.offsetX = GraphicsState.screenArea.left;
  source.offsetY = GraphicsState.screenArea.top;
  return source;
}

bool CaptureAreaFits(int x1, int y1, int x2, int y2, const CaptureSource& source, const GraphRecord& graph) {
  return source.surface != nullptr && x1 >= 0 && x1 < x2 && y1 >= 0 && y1 < y2 && x1 <= source.width &&
         y1 <= source.height && int64_t{x2} - x1 <= graph.width && int64_t{y2} - y1 <= graph.height;
}

int CaptureScreenToGraph(int x1, int y1, int x2, int y2, GraphRecord* graph, int flag) {
  if (!HasDirect3DObject()) return -1;
  if (Direct3DState.targetUnusable) return 0;
  FlushCurrentVertexBatch();
  EndSceneCurrentDevice();
  int32_t* memory = graph != nullptr ? CaptureMemoryOf(*graph) : nullptr;
  if (memory == nullptr) return -1;
  if (*memory >= 0 && *memory < kCaptureMethodCount && CaptureMethodTable[*memory](x1, y1, x2, y2, graph, flag) >= 0)
    return 0;
  // The walk starts again at the first method, the remembered one included.
  int result = -1;
  for (int i = 0; CaptureMethodTable[i] != nullptr; ++i) {
    result = CaptureMethodTable[i](x1, y1, x2, y2, graph, flag);
    if (result == 0) {
      *memory = i;
      return 0;
    }
  }
  *memory = -1;
  return result;
}

int G_D3D_GetDrawScreenGraphFunction5(int x1, int y1, int x2, int y2, GraphRecord* graph, int flag) {
  if (CapturesDesktop(flag)) return -1;
  const CaptureSource source = CaptureSourceOf(false);
  if (!CaptureAreaFits(x1, y1, x2, y2, source, *graph)) return -1;
  IDirectDrawSurface7* work = GetWorkSurface(1);
  const RECT from{x1 + source.offsetX, y1 + source.offsetY, x2 + source.offsetX, y2 + source.offsetY};
  if (BlitSurfaceRect(work, source.surface, 0, 0, from, -1) != 0) return -1;
  RECT area{0, 0, x2 - x1, y2 - y1};
  DDSURFACEDESC2 copied{};
  copied.dwSize = sizeof(copied);
  HRESULT hr = work->Lock(&area, &copied, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr);
  if (hr != DD_OK) return WriteLogFormat(kMsgCapture5LockWork, hr);
  const ColorFormat& screen = GetScreenColorFormatRecord();
  const int result = ForEachCapturePiece(x1, y1, source, *graph, [&](const CapturePiece& part) {
    // Only the rectangle was copied into the work surface: a graph larger
    // than it keeps its pixels past the rectangle.
    const int px = part.piece->x, py = part.piece->y;
    const int width = std::min(part.copyWidth, x2 - x1 - px), height = std::min(part.copyHeight, y2 - y1 - py);
    if (width <= 0 || height <= 0) return 0;
    RECT to{part.piece->textureX, part.piece->textureY, part.piece->textureX + part.piece->usedWidth,
            part.piece->textureY + part.piece->usedHeight};
    DDSURFACEDESC2 locked{};
    locked.dwSize = sizeof(locked);
    hr = part.texture->Lock(&to, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr);
    if (hr != DD_OK) return WriteLogFormat(kMsgCapture5LockTexture, hr);
    const ColorFormat& kind = *ImageColorFormat(*part.image);
    // The lock's pointer is the texture position's pixel already.
    ConvertPixelRect(static_cast<uint8_t*>(locked.lpSurface), locked.lPitch, kind,
                     static_cast<const uint8_t*>(copied.lpSurface), copied.lPitch, screen, nullptr, 0, nullptr, 0, 0,
                     IntRect{px, py, px + width, py + height}, 0, kind.alphaWidth != 0 ? 1 : 0,
                     static_cast<uint32_t>(part.image->colorKey), 0, 0, 0, 0);
    part.texture->Unlock(&to);
    SetImageColorKey(part.imageHandle);
    return 0;
  });
  work->Unlock(&area);
  return result;
}

int G_D3D_GetDrawScreenGraphFunction1(int x1, int y1, int x2, int y2, GraphRecord* graph, int flag) {
  const CaptureSource source = CaptureSourceOf(CapturesDesktop(flag) && IsDrawTargetPrimaryInWindow());
  if (!CaptureAreaFits(x1, y1, x2, y2, source, *graph)) return -1;
  return ForEachCapturePiece(x1, y1, source, *graph, [&](const CapturePiece& part) {
    RECT from{part.sourceX, part.sourceY, part.sourceX + part.copyWidth, part.sourceY + part.copyHeight};
    const HRESULT hr =
        part.texture->BltFast(part.piece->textureX, part.piece->textureY, source.surface, &from, DDBLTFAST_NOCOLORKEY);
    if (hr != DD_OK) return WriteLogFormat(kMsgCapture1BltFast, hr);
    SetImageColorKey(part.imageHandle);
    return 0;
  });
}
