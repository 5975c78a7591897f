// Front ends of the stretched blit, the box fill and the box outline.
#include "engine/softrender/front_ends.h"

#include "engine/graphics/draw/draw_2d.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/surfaces/surface_draw.h"
#include "engine/softrender/front_end_steps.h"
#include "engine/softrender/softrender.h"

#include <algorithm>

namespace {

// Stretched rectangles take 16.16 steps in 32-bit ints: each side stays below
// 32768 pixels (the scaled blit refuses larger ones too).
constexpr int64_t kStretchLimit = 32768;

// The source pixels a clipped axis of the stretch reads, as the scaled blit
// starts a clipped edge: from ((clip - corner) << 16) / step, as many as the
// clipped length covers rounded up, held inside the source; mirrored, counted
// from the far end.
void SourceSpan(int corner, int clippedFrom, int clippedTo, uint32_t step, int size, bool mirrored, int32_t* from,
                int32_t* to) {
  const uint32_t start = clippedFrom != corner ? (static_cast<uint32_t>(clippedFrom - corner) << 16) / step : 0;
  const uint32_t count = ((static_cast<uint32_t>(clippedTo - clippedFrom) << 16) + step - 1) / step;
  const int32_t first = static_cast<int32_t>(std::min<uint32_t>(start, static_cast<uint32_t>(size)));
  const int32_t last = static_cast<int32_t>(std::min<uint32_t>(start + count, static_cast<uint32_t>(size)));
  *from = mirrored ? size - last : first;
  *to = mirrored ? size - first : last;
}

}  // namespace

int DrawImageStretched2D(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const GraphRecord* graph, int transparent,
                         int integerFlag, int pieceHandle) {
  if (!HasDrawDevice()) return -1;
  if (pieceHandle == -1 && graph == nullptr) return -1;
  const int handle = pieceHandle != -1 ? pieceHandle : graph->pieces[0];
  FrontEndSource source;
  if (!ResolveFrontEndSource(handle, &source)) return -1;
  const int32_t corners[4] = {CoordinateFromBits(x1, integerFlag), CoordinateFromBits(y1, integerFlag),
                              CoordinateFromBits(x2, integerFlag), CoordinateFromBits(y2, integerFlag)};
  if (IsSoftwareDrawMode()) {
    MEMIMG view;
    const MEMIMG* from = SoftSourceImage(source, &view);
    MEMIMG* dest = SoftDrawDestination();
    if (from == nullptr || dest == nullptr) return -1;
    BlitSoftImageScaled(dest, from, corners, transparent, source.blendImage);
    return 0;
  }
  EndDirect3DWork();
  const bool mirrorX = corners[2] < corners[0], mirrorY = corners[3] < corners[1];
  const IntRect rect{std::min(corners[0], corners[2]), std::min(corners[1], corners[3]),
                     std::max(corners[0], corners[2]), std::max(corners[1], corners[3])};
  const int sourceWidth = pieceHandle != -1 ? source.piece->width : graph->width;
  const int sourceHeight = pieceHandle != -1 ? source.piece->height : graph->height;
  const int64_t width = int64_t{rect.right} - rect.left, height = int64_t{rect.bottom} - rect.top;
  if (width == 0 || height == 0) return -1;
  if (width == sourceWidth && height == sourceHeight && !mirrorX && !mirrorY)
    return DrawImageAt2D(rect.left, rect.top, handle, transparent);
  if (width >= kStretchLimit || height >= kStretchLimit || sourceWidth <= 0 || sourceHeight <= 0) return -1;
  const uint32_t stepX = static_cast<uint32_t>((width << 16) / sourceWidth);
  const uint32_t stepY = static_cast<uint32_t>((height << 16) / sourceHeight);
  if (stepX == 0 || stepY == 0) return -1;
  IntRect dest = rect;
  ClipRectToArea(&dest, GraphicsState.drawArea);
  if (dest.left == dest.right || dest.top == dest.bottom) return -1;
  IntRect from;
  SourceSpan(rect.left, dest.left, dest.right, stepX, sourceWidth, mirrorX, &from.left, &from.right);
  SourceSpan(rect.top, dest.top, dest.bottom, stepY, sourceHeight, mirrorY, &from.top, &from.bottom);
  if (PrepareSurfaceDraw(source.piece, 0, &from, dest) != 0) return -1;
  BlitSoftImageScaled(SoftWorkImage, SoftWorkSourceImage, corners, transparent, source.blendImage);
  FlushWorkImageToSurface();
  return 0;
}

int FillBox2D(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  if (!HasDrawDevice()) return -1;
  const int32_t corners[4] = {x1, y1, x2, y2};
  if (IsSoftwareDrawMode()) {
    if (MEMIMG* dest = SoftDrawDestination(); dest != nullptr)
      FillSoftRect(dest, corners, static_cast<int32_t>(colour));
    return 0;
  }
  EndDirect3DWork();
  // Reversed corners clip to nothing here.
  if (PrepareSurfaceDraw(nullptr, 0, nullptr, IntRect{x1, y1, x2, y2}) != 0) return -1;
  FillSoftRect(SoftWorkImage, corners, static_cast<int32_t>(colour));
  FlushWorkImageToSurface();
  return 0;
}

int DrawBoxFrame2D(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  // Each line covers its start and not its end, and each starts where the
  // one before ended: every outline pixel is drawn once.
  const int32_t right = SaturatedDifference(x2, 1), bottom = SaturatedDifference(y2, 1);
  const int32_t c = static_cast<int32_t>(colour), p = GraphicsState.blendParam;
  const LineRecord lines[4] = {{x1, y1, right, y1, c, p},
                               {right, y1, right, bottom, c, p},
                               {right, bottom, x1, bottom, c, p},
                               {x1, bottom, x1, y1, c, p}};
  return DrawLineList2D(lines, 4);
}
