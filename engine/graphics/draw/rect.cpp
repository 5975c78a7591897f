/*
 * Cuts rectangles down to an area or to one piece of a graph, forming sums and differences in 64
 * bits so that corners near the int limits do not wrap before the result is narrowed.
 */
#include "engine/graphics/draw/rect.h"

#include <algorithm>

namespace {

// A value past the far edge becomes the far edge, else a value before the
// near edge becomes the near edge.
int32_t ClampInto(int32_t value, int32_t nearEdge, int32_t farEdge) {
  if (value > farEdge) return farEdge;
  if (value < nearEdge) return nearEdge;
  return value;
}

}  // namespace

int ClipRectToArea(IntRect* rect, const IntRect& area) {
  if (rect->right < rect->left) rect->right = rect->left;
  if (rect->bottom < rect->top) rect->bottom = rect->top;
  // Both edges go through the same clamp, so a span wholly outside ends up empty on the nearer
  // edge: 700..800 against 0..640 becomes 640..640.
  rect->bottom = ClampInto(rect->bottom, area.top, area.bottom);
  rect->top = ClampInto(rect->top, area.top, area.bottom);
  rect->right = ClampInto(rect->right, area.left, area.right);
  rect->left = ClampInto(rect->left, area.left, area.right);
  return 0;
}

bool ClipTransferToPiece(const IntRect& source, int destX, int destY, int pieceX, int pieceY, int pieceWidth,
                         int pieceHeight, IntRect* part, int* insideX, int* insideY) {
  const int64_t width = int64_t{source.right} - source.left;
  const int64_t height = int64_t{source.bottom} - source.top;
  // The overlap is found in graph coordinates. A source 10..110 written at 200 against a piece
  // covering 256..512 overlaps in 256..300, giving a part of 66..110 and insideX 0.
  const int64_t left = std::max<int64_t>(destX, pieceX);
  const int64_t top = std::max<int64_t>(destY, pieceY);
  const int64_t right = std::min<int64_t>(destX + width, int64_t{pieceX} + pieceWidth);
  const int64_t bottom = std::min<int64_t>(destY + height, int64_t{pieceY} + pieceHeight);
  // Rectangles that only touch share no pixel; the outputs are then left unwritten.
  if (left >= right || top >= bottom) return false;
  *part = {static_cast<int32_t>(source.left + (left - destX)), static_cast<int32_t>(source.top + (top - destY)),
           static_cast<int32_t>(source.left + (right - destX)), static_cast<int32_t>(source.top + (bottom - destY))};
  *insideX = static_cast<int>(left - pieceX);
  *insideY = static_cast<int>(top - pieceY);
  return true;
}

namespace {

int32_t Saturated(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

}  // namespace

int32_t SaturatedSum(int32_t a, int32_t b) { return Saturated(int64_t{a} + b); }

int32_t SaturatedDifference(int32_t a, int32_t b) { return Saturated(int64_t{a} - b); }
