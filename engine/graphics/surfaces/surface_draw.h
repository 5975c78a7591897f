// The 2D and software draw path: where draws that do not go through Direct3D
// get their pixels from and put them. In software-image mode the software
// renderer draws straight into the draw target's memory image. In DirectDraw
// mode a draw is either one surface-to-surface copy, or the target (and the
// source) are locked and seen as memory images for the renderer, then
// written back: PrepareSurfaceDraw readies them, FlushWorkImageToSurface
// completes the draw. One such draw is under way at a time (library lock).
#pragma once

#include "engine/graphics/display/mask_screen.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/draw/rect.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphs/memimg.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/surface2d.h"
#include "platform/display/ddraw.h"

#include <cstdint>

// A readied rectangle of a surface: locked in place, or copied into a work
// surface whose copy is locked at (0, 0).
struct LockedSurfaceRect {
  int32_t locked;
  int32_t copied;
  IDirectDrawSurface7* surface;  // the surface the rectangle belongs to
  RECT rect;                     // the rectangle on it
};

// What PrepareSurfaceDraw readied, valid until FlushWorkImageToSurface.
struct WorkImageStateRecord {
  int32_t directCopy;  // 1: the draw is one BltFast of the rectangles below
  IDirectDrawSurface7* directSource;
  RECT directSourceRect;  // on the source surface
  IDirectDrawSurface7* directTarget;
  RECT directTargetRect;     // on the target surface
  LockedSurfaceRect target;  // through work surface 1 when copied
  LockedSurfaceRect source;  // through work surface 2 when copied
};

extern WorkImageStateRecord WorkImageState;
// The destination and source memory images of a DirectDraw-mode draw, set by
// PrepareSurfaceDraw. The destination is addressed in draw-screen
// coordinates, the source in the coordinates of its piece; only the readied
// rectangles lie in locked memory.
extern MEMIMG* SoftWorkImage;
extern MEMIMG* SoftWorkSourceImage;

// 1 unless DirectDraw is in use and its object does not exist.
inline int HasDrawDevice() { return ScreenDevice.noDirectDrawFlag || ScreenDevice.objectCreated ? 1 : 0; }
// 1 when draws go straight into memory images: software-image mode on a
// screen that is not 8-bit.
inline int IsSoftwareDrawMode() { return ScreenDevice.softwareImageFlag && ScreenDevice.colorBits != 8 ? 1 : 0; }
// The memory image of the current draw screen, or null when it is a surface;
// the back image readied for a write (ReadyBackImageForWrite, whole or not).
MEMIMG* SoftDrawTargetImage(bool whole = false);
// The memory image a 2D draw goes into in software mode: the mask screen's
// while the mask is active, else the draw target's (null when none).
inline MEMIMG* SoftDrawDestination() { return GraphicsState.maskActive ? GetMaskDrawImage() : SoftDrawTargetImage(); }
// The memory image of the current blend graph: null without one, for a bad
// handle, a texture graph, a piece or image that does not resolve, or an
// image without pixels. The image's whole memory image, not its piece.
MEMIMG* BlendGraphImageOf(int handle);
inline MEMIMG* GetBlendGraphImage() {
  return GraphicsState.blendGraph == -1 ? nullptr : BlendGraphImageOf(GraphicsState.blendGraph);
}
// The piece's pixels as a memory image: the image's own record when the
// piece covers it, else view, made to show the piece.
inline MEMIMG* PieceSoftImage(const Surface2DRecord& piece, ImageRecord& image, MEMIMG* view) {
  if (piece.width == image.width && piece.height == image.height) return &image.softImage;
  return InitMemImgView(view, image.softImage, piece.imageX, piece.imageY, piece.width, piece.height);
}

// Readies a DirectDraw-mode draw of the source piece (null: none) into
// destRect of the draw screen; sourceRect (null: the whole piece) is in the
// piece's coordinates. Returns 0 when ready (at once in software mode), -1
// when there is nothing to draw: the destination clipped to the draw area is
// empty, a surface cannot be locked or copied, or the screen's pixels are not
// in a pixel type of the renderer (8-bit palette screens). On -1 nothing is
// locked and no pixel may be written. With directAllowed, a draw that needs
// no blending or bright colour between surfaces in the same kind of memory
// is readied as one BltFast (directCopy; the caller copies; no flush).
int PrepareSurfaceDraw(const Surface2DRecord* piece, int directAllowed, const IntRect* sourceRect,
                       const IntRect& destRect);
// Writes the work image back (a copy through work surface 1 goes back to
// the target) and releases the locks. Always 0.
int FlushWorkImageToSurface();
