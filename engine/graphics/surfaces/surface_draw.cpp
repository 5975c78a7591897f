#include "engine/graphics/surfaces/surface_draw.h"

#include "engine/graphics/display/display_device.h"
#include "engine/graphics/display/mask_screen.h"
#include "engine/graphics/display/screen_capture.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphs/graph_record.h"

WorkImageStateRecord WorkImageState{};
MEMIMG* SoftWorkImage = nullptr;
MEMIMG* SoftWorkSourceImage = nullptr;

namespace {

// The records behind the work images: over locked target memory, over a
// software target at its offsets, over locked source memory, and a view of
// a software source's piece.
MEMIMG TargetRecord, TargetView, SourceRecord, SourceView;

// Blending reads the target: every mode but a plain copy, a source with
// alpha, a blend graph. The bright colour alone does not.
bool NeedsBlending(bool sourceAlpha) {
  const GraphicsStateRecord& s = GraphicsState;
  const bool copy = s.blendMode == 0 || (s.blendMode == 1 && s.blendParam == 255);
  return !copy || sourceAlpha || s.blendGraph != -1;
}

// The renderer draws 5:6:5 (type 0) and B, G, R, X (type 1) pixels; a screen
// in any other layout (an 8-bit palette) has no work image.
bool ScreenInRendererLayout() {
  GetScreenColorFormatRecord();  // brings the format kind up to date
  const ScreenFormatKind kind = ScreenDevice.screenFormatKind;
  return (kind == ScreenFormatKind::Rgb565 && ScreenDevice.colorBits == 16) ||
         (kind == ScreenFormatKind::Rgb888 && ScreenDevice.colorBits == 32);
}

int WorkPixelType() { return ScreenDevice.colorBits == 16 ? 0 : 1; }

RECT Moved(const IntRect& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// A memory image over locked memory whose first pixel is (x0, y0) of the
// image, so that image coordinates are those of the target (or piece).
void InitRecordOverLock(MEMIMG* record, const DDSURFACEDESC2& locked, int x0, int y0, int width, int height,
                        uint32_t transparent) {
  // Every field but the palette areas is set here (the record has no
  // palette), so the 2 KB of areas are not cleared for each draw.
  record->magic = 0;
  record->runTable = nullptr;
  const int type = WorkPixelType();
  const intptr_t back = static_cast<intptr_t>(x0) * (type == 0 ? 2 : 4) + static_cast<intptr_t>(y0) * locked.lPitch;
  record->pixels = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(locked.lpSurface) - back);
  InitSoftImage(record, width, height, locked.lPitch, transparent, type, 0, 0, 0);
}

// Locks the rectangle of surface, or first copies it into the work surface
// and locks that copy at (0, 0). False when a copy or lock fails (nothing
// left locked).
bool LockRect(IDirectDrawSurface7* surface, const RECT& rect, bool throughWork, int workSurface,
              LockedSurfaceRect* readied, DDSURFACEDESC2* locked) {
  IDirectDrawSurface7* lockedSurface = surface;
  RECT lockRect = rect;
  if (throughWork) {
    lockedSurface = GetWorkSurface(workSurface);
    lockRect = RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    if (BlitSurfaceRect(lockedSurface, surface, 0, 0, rect, -1) != 0) return false;
  }
  if (lockedSurface == nullptr || lockedSurface->Lock(&lockRect, locked, DDLOCK_WAIT, nullptr) != DD_OK) return false;
  *readied = LockedSurfaceRect{1, throughWork ? 1 : 0, surface, rect};
  return true;
}

void Unlock(LockedSurfaceRect* readied, int workSurface) {
  if (readied->locked) (readied->copied ? GetWorkSurface(workSurface) : readied->surface)->Unlock(nullptr);
  readied->locked = 0;
}

void UnlockAll() {
  Unlock(&WorkImageState.target, 1);
  Unlock(&WorkImageState.source, 2);
}

// Nothing readied: locks given back, no work image.
int PrepareNothing() {
  UnlockAll();
  WorkImageState = WorkImageStateRecord{};
  SoftWorkImage = SoftWorkSourceImage = nullptr;
  return -1;
}

// The target: the draw target's own memory image, or the rectangle of its
// surface locked (through work surface 1 when a video-memory target is
// blended, which reads it).
bool PrepareTarget(IDirectDrawSurface7* surface, bool videoMemory, bool blending, const IntRect& rect) {
  const GraphicsStateRecord& s = GraphicsState;
  const DrawTargetStateRecord& t = DrawTargetState;
  MEMIMG* soft = t.softImage;
  if (!s.maskActive && soft != nullptr && HasMemImgPixels(*soft)) {
    SoftWorkImage = soft;
    if (t.offsetX != 0 || t.offsetY != 0)
      SoftWorkImage = InitMemImgView(&TargetView, *soft, t.offsetX, t.offsetY, s.drawScreenWidth, s.drawScreenHeight);
    return true;
  }
  if (surface == nullptr || !ScreenInRendererLayout()) return false;
  const int offsetX = s.screenArea.left + t.offsetX, offsetY = s.screenArea.top + t.offsetY;
  const RECT onSurface = Moved(rect, offsetX, offsetY);
  const bool copy = videoMemory && blending;
  DDSURFACEDESC2 locked{};
  if (!LockRect(surface, onSurface, copy, 1, &WorkImageState.target, &locked)) return false;
  InitRecordOverLock(&TargetRecord, locked, rect.left, rect.top, s.drawScreenWidth, s.drawScreenHeight, 0);
  SoftWorkImage = &TargetRecord;
  return true;
}

// The source: a software image as it is (or a view of the piece), or the
// rectangle of its surface locked, addressed in the piece's coordinates.
bool PrepareSource(const Surface2DRecord& piece, ImageRecord& image, const IntRect& rect) {
  if (image.surface == nullptr) {
    if (!HasMemImgPixels(image.softImage)) return false;
    SoftWorkSourceImage = PieceSoftImage(piece, image, &SourceView);
    return true;
  }
  if (!ScreenInRendererLayout()) return false;
  IDirectDrawSurface7* surface = image.surface->surface.Get();
  const RECT onImage = Moved(rect, piece.imageX, piece.imageY);
  const bool copy = SurfaceMemoryKind(surface) == MemoryKind::Video;
  DDSURFACEDESC2 locked{};
  if (!LockRect(surface, onImage, copy, 2, &WorkImageState.source, &locked)) return false;
  const uint32_t key = static_cast<uint32_t>(image.colorKey);
  const uint32_t transparent =
      PackColor(*SoftImageFormat(WorkPixelType(), 0, 0), key >> 16 & 0xFF, key >> 8 & 0xFF, key & 0xFF, 255);
  InitRecordOverLock(&SourceRecord, locked, rect.left, rect.top, piece.width, piece.height, transparent);
  SoftWorkSourceImage = &SourceRecord;
  return true;
}

}  // namespace

MEMIMG* SoftDrawTargetImage(bool whole) {
  MEMIMG* image = DrawTargetState.softImage;
  if (image == &ScreenDevice.backImage) ReadyBackImageForWrite(whole);
  return image;
}

MEMIMG* BlendGraphImageOf(int handle) {
  const GraphRecord* graph = LookupGraph(handle);
  if (graph == nullptr || graph->format.texture) return nullptr;
  const Surface2DRecord* piece = LookupSurface2D(graph->pieces[0]);
  ImageRecord* image = piece != nullptr ? LookupImageRecord(piece->image) : nullptr;
  if (image == nullptr || !HasMemImgPixels(image->softImage)) return nullptr;
  return &image->softImage;
}

int PrepareSurfaceDraw(const Surface2DRecord* piece, int directAllowed, const IntRect* sourceRect,
                       const IntRect& destRect) {
  WorkImageState = WorkImageStateRecord{};
  SoftWorkImage = SoftWorkSourceImage = nullptr;
  if (IsSoftwareDrawMode()) return 0;
  const GraphicsStateRecord& s = GraphicsState;
  const bool mask = s.maskActive != 0;
  IDirectDrawSurface7* target = mask ? MaskScreen.surface : DrawTargetState.surface;
  const bool targetVideo =
      mask ? MaskScreen.surface != nullptr && MaskScreen.videoMemory : DrawTargetState.videoMemory != 0;
  ImageRecord* source = piece != nullptr ? LookupImageRecord(piece->image) : nullptr;
  if (piece != nullptr && source == nullptr) return -1;
  const bool blending = NeedsBlending(source != nullptr && source->format.alphaChannel);
  const IntRect from =
      sourceRect != nullptr ? *sourceRect : IntRect{0, 0, piece ? piece->width : 0, piece ? piece->height : 0};

  if (directAllowed && source != nullptr && source->surface != nullptr && !blending &&
      !IsBrightColorOn(s.brightColor) && target != nullptr) {
    IDirectDrawSurface7* sourceSurface = source->surface->surface.Get();
    if ((SurfaceMemoryKind(sourceSurface) == MemoryKind::Video) == targetVideo) {
      WorkImageStateRecord& w = WorkImageState;
      w.directCopy = 1;
      w.directSource = sourceSurface;
      w.directSourceRect = Moved(from, piece->imageX, piece->imageY);
      w.directTarget = target;
      w.directTargetRect =
          Moved(destRect, s.screenArea.left + DrawTargetState.offsetX, s.screenArea.top + DrawTargetState.offsetY);
      return 0;
    }
  }

  IntRect rect = destRect;
  ClipRectToArea(&rect, s.drawArea);
  if (rect.left == rect.right || rect.top == rect.bottom) return -1;
  if (!PrepareTarget(target, targetVideo, blending, rect)) return PrepareNothing();
  if (source != nullptr && !PrepareSource(*piece, *source, from)) return PrepareNothing();
  return 0;
}

int FlushWorkImageToSurface() {
  if (IsSoftwareDrawMode()) return 0;
  const LockedSurfaceRect target = WorkImageState.target;
  UnlockAll();
  if (target.copied) {
    const RECT& r = target.rect;
    BlitSurfaceRect(target.surface, GetWorkSurface(1), r.left, r.top, RECT{0, 0, r.right - r.left, r.bottom - r.top},
                    -1);
  }
  WorkImageState = WorkImageStateRecord{};
  SoftWorkImage = SoftWorkSourceImage = nullptr;
  return 0;
}
