// Rectangles of four signed 32-bit ints, right and bottom exclusive, and the
// clip that every 2D and software draw applies to them.
#pragma once

#include <cstdint>

struct IntRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// Clips rect in place to area. A reversed rectangle first collapses onto its
// left (top) edge; then bottom, top, right and left are each clamped into the
// area's range. Afterwards left <= right and top <= bottom, left and top never
// decrease, and the result is empty exactly when its width or height is 0.
// Always returns 0.
int ClipRectToArea(IntRect* rect, const IntRect& area);

// a + b held inside the int range (the far edge of a rectangle whose corner
// a caller gave).
int32_t SaturatedSum(int32_t a, int32_t b);
int32_t SaturatedDifference(int32_t a, int32_t b);

// The part of a transfer that lands on one piece of a graph: the source
// rectangle is written to (destX, destY) of the graph, the piece covers
// width x height at (pieceX, pieceY). Gives the part of the source that
// falls on the piece and where it starts inside the piece; false when the
// two do not overlap.
bool ClipTransferToPiece(const IntRect& source, int destX, int destY, int pieceX, int pieceY, int pieceWidth,
                         int pieceHeight, IntRect* part, int* insideX, int* insideY);
