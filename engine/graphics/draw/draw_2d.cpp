/*
 * Draws unscaled pieces and line lists and clears the draw target along one of two ways. In
 * software mode the entries write straight into the destination memory image. Otherwise they first
 * end the open scene and flush the batched vertices, then PrepareSurfaceDraw readies the shared
 * work image, the software routines draw into it and FlushWorkImageToSurface carries the result to
 * the surface. A piece that needs no pixel work skips the work image and is copied surface to
 * surface, and clears are plain fills of the target and its depth store.
 */
#include "engine/graphics/draw/draw_2d.h"

#include "engine/core/routines/number_routines.h"
#include "engine/graphics/direct3d/direct3d_state.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/surface_draw.h"
#include "engine/softrender/softrender.h"

#include <algorithm>
#include <bit>

namespace {

constexpr uint32_t kFarthestDepth = 0xFFFF;

void FillSurfaceRect(IDirectDrawSurface7* surface, RECT* rect, DWORD fillFlag, uint32_t value) {
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  // DDBLTFX keeps both fill fields in one union, so the flag alone decides whether value is read
  // as a colour or a depth.
  fx.dwFillColor = value;
  fx.dwFillDepth = value;
  surface->Blt(rect, nullptr, nullptr, fillFlag | DDBLT_WAIT, &fx);
}

// A drawable graph as draw target: a software image filled under the blend
// state, or its piece of a surface colour-filled (the rest of a shared
// surface belongs to other graphs); the depth store to the farthest depth.
int ClearGraphTarget() {
  ImageRecord* image = LookupImageRecord(GraphicsState.drawTargetImage);
  // A texture graph is no target of this path, so nothing is filled and the call still counts as a
  // success.
  if (image == nullptr || image->format.texture) return 0;
  if (MEMIMG* soft = DrawTargetState.softImage; soft != nullptr) {
    if (MEMIMG* depth = DrawTargetState.depthImage; depth != nullptr) FillMemImgRect(depth, nullptr, kFarthestDepth);
    const uint32_t colour = PackColor(*soft->format, kBackgroundRed, kBackgroundGreen, kBackgroundBlue, 255);
    FillSoftRect(soft, nullptr, static_cast<int32_t>(colour));
    return 0;
  }
  if (image->surface == nullptr) return 0;
  const DrawTargetStateRecord& t = DrawTargetState;
  // With offsets (64, 0) and a 100 x 50 draw screen the piece is (64, 0)-(164, 50); colour and
  // depth fills share it.
  RECT piece{t.offsetX, t.offsetY, t.offsetX + GraphicsState.drawScreenWidth,
             t.offsetY + GraphicsState.drawScreenHeight};
  if (image->zSurface != nullptr)
    FillSurfaceRect(image->zSurface->surface.Get(), &piece, DDBLT_DEPTHFILL, kFarthestDepth);
  const uint32_t colour = PackColor(image->surface->format, kBackgroundRed, kBackgroundGreen, kBackgroundBlue, 255);
  FillSurfaceRect(image->surface->surface.Get(), &piece, DDBLT_COLORFILL, colour);
  return 0;
}

}  // namespace

int32_t CoordinateFromBits(int32_t value, int integerFlag) {
  // With integerFlag 0, 0x40200000 is the float 2.5 and gives 2; with 1 it stays the integer
  // 1075838976.
  return integerFlag == 1 ? value : FloatToInt(std::bit_cast<float>(value));
}

int DrawImageAt2D(int x, int y, int pieceHandle, int transparent) {
  if (!HasDrawDevice()) return -1;
  const Surface2DRecord* piece = LookupSurface2D(pieceHandle);
  ImageRecord* image = piece != nullptr ? LookupImageRecord(piece->image) : nullptr;
  if (image == nullptr) return -1;
  const MEMIMG* blendImage = GetBlendGraphImage();
  if (IsSoftwareDrawMode()) {
    MEMIMG* dest = SoftDrawDestination();
    if (dest == nullptr || !HasMemImgPixels(image->softImage)) return -1;
    MEMIMG view;
    BlitSoftImage(dest, PieceSoftImage(*piece, *image, &view), x, y, transparent, blendImage);
    return 0;
  }
  EndSceneCurrentDevice();
  // Vertices batched by earlier draws must go out first, or they would land on top of this piece.
  FlushCurrentVertexBatch();
  IntRect dest{x, y, SaturatedSum(x, piece->width), SaturatedSum(y, piece->height)};
  ClipRectToArea(&dest, GraphicsState.drawArea);
  // A piece wholly outside the draw area ends here, before any surface is prepared.
  if (dest.left == dest.right || dest.top == dest.bottom) return 0;
  // The clipped rectangle is moved back into the piece's own coordinates: a 64 x 64 piece at x =
  // -10 with the area starting at 0 covers 0 to 54 and reads columns 10 to 64.
  const IntRect from{dest.left - x, dest.top - y, dest.right - x, dest.bottom - y};
  if (PrepareSurfaceDraw(piece, 1, &from, dest) != 0) return -1;
  if (WorkImageState.directCopy) {
    const WorkImageStateRecord& w = WorkImageState;
    // BltFast takes a non-const RECT pointer, hence the local copy. It is given only a top-left
    // target corner and takes the size from this rectangle, so nothing is scaled.
    RECT sourceRect = w.directSourceRect;
    w.directTarget->BltFast(static_cast<DWORD>(w.directTargetRect.left), static_cast<DWORD>(w.directTargetRect.top),
                            w.directSource, &sourceRect, transparent ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY);
    return 0;
  }
  BlitSoftImage(SoftWorkImage, SoftWorkSourceImage, x, y, transparent, blendImage);
  FlushWorkImageToSurface();
  return 0;
}

int DrawGraphAt2D(int32_t x, int32_t y, const GraphRecord* graph, int transparent, int integerFlag) {
  // The graph is used unchecked here, so callers must pass a record that was found, as
  // DrawGraphAtPoint does after BeginGraphDraw.
  FlushCurrentVertexBatch();
  return DrawImageAt2D(CoordinateFromBits(x, integerFlag), CoordinateFromBits(y, integerFlag), graph->pieces[0],
                       transparent);
}

int DrawLineList2D(const LineRecord* lines, int count) {
  if (!HasDrawDevice()) return -1;
  if (IsSoftwareDrawMode()) {
    if (MEMIMG* dest = SoftDrawDestination(); dest != nullptr) DrawSoftLineList(dest, lines, count);
    return 0;
  }
  FlushCurrentVertexBatch();
  if (DisplayDevice.directDrawStarted) EndSceneCurrentDevice();
  // Every end point's pixel, the last ones included.
  int32_t left = 1000000, top = 1000000, right = -1000000, bottom = -1000000;
  for (int i = 0; i < count; ++i) {
    const LineRecord& l = lines[i];
    left = std::min({left, l.x1, l.x2});
    top = std::min({top, l.y1, l.y2});
    right = std::max({right, l.x1, l.x2});
    bottom = std::max({bottom, l.y1, l.y2});
  }
  // Right and bottom are exclusive, hence the added one: a line from (5, 8) to (2, 20) gives the
  // box (2, 8)-(6, 21).
  const IntRect box{left, top, SaturatedSum(right, 1), SaturatedSum(bottom, 1)};
  if (PrepareSurfaceDraw(nullptr, 0, nullptr, box) != 0) return -1;
  DrawSoftLineList(SoftWorkImage, lines, count);
  FlushWorkImageToSurface();
  return 0;
}

int ClearScreen2D() {
  if (!HasDrawDevice()) return -1;
  EndSceneCurrentDevice();
  FlushCurrentVertexBatch();
  const int screen = GraphicsState.drawScreen;
  if (screen != kFrontScreen && screen != kBackScreen) return ClearGraphTarget();
  if (IsSoftwareDrawMode()) {
    if (MEMIMG* image = SoftDrawTargetImage(true); image != nullptr)
      FillMemImgRect(image, nullptr, PackColor(*image->format, kBackgroundRed, kBackgroundGreen, kBackgroundBlue, 255));
    if (MEMIMG* depth = DrawTargetState.depthImage; depth != nullptr) FillMemImgRect(depth, nullptr, kFarthestDepth);
    return 0;
  }
  IDirectDrawSurface7* surface = DrawTargetState.surface;
  if (surface == nullptr) return 0;
  int width, height;
  QueryScreenSize(&width, &height);
  RECT rect{0, 0, width, height};
  // The primary surface spans the whole desktop, so in a window the fill has to move to where the
  // screen lies on it.
  if (IsDrawTargetPrimaryInWindow()) GetScreenRectOnDesktop(&rect);
  FillSurfaceRect(surface, &rect, DDBLT_COLORFILL, PackScreenColor(kBackgroundRed, kBackgroundGreen, kBackgroundBlue));
  if (DisplayDevice.zbuffer) FillSurfaceRect(DisplayDevice.zbuffer.Get(), nullptr, DDBLT_DEPTHFILL, kFarthestDepth);
  return 0;
}
