// The software renderer's entry points: image blits, box fill and lines into
// memory images, under the draw state of GraphicsState (draw area, blend mode
// and parameter, bright colour) and the blend tables. Refused or empty draws
// are silent and leave the destination untouched. Not reentrant: every call
// runs under the library lock.
#pragma once

#include "engine/graphics/memimg.h"

#include <cstdint>

// Draws the whole source one to one with its top-left corner at (x, y),
// clipped to the draw area. transparent != 0 skips transparent pixels;
// exactly 1 lets an uncut draw follow the source's run table. blendImage, an
// 8-bit image at least as large as the source, weights each source pixel by
// its byte at the same position (a smaller one refuses the draw).
void BlitSoftImage(MEMIMG* dest, const MEMIMG* src, int x, int y, int transparent,
                   const MEMIMG* blendImage);

// Draws the whole source stretched or shrunk onto the rectangle corners
// (x1, y1, x2, y2); reversed corners mirror that axis. A same-size unmirrored
// rectangle goes to BlitSoftImage. Refused: a destination of another pixel
// type or with palette or alpha, an empty source or one over 65536 pixels on
// an axis, a rectangle 32768 pixels or more on an axis.
void BlitSoftImageScaled(MEMIMG* dest, const MEMIMG* src, const int32_t corners[4],
                         int transparent, const MEMIMG* blendImage);

// Fills the rectangle corners (x1, y1, x2, y2) (null: the whole image) with one
// packed pixel of the image's type under the blend state. Returns 1 when the
// image has a palette or alpha (nothing drawn), else 0.
int FillSoftRect(MEMIMG* image, const int32_t* corners, int32_t color);

// Draws from (x1, y1) toward (x2, y2): the first point is drawn, the second
// is not.
void DrawSoftLine(MEMIMG* image, int x1, int y1, int x2, int y2, int32_t color);

// DrawSoftLine for each record in order; nothing when count <= 0.
void DrawSoftLineList(MEMIMG* image, const LineRecord* lines, int count);
