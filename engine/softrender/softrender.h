// The software renderer's entry points: image blits, box fill and lines into
// memory images, under the draw state of GraphicsState (draw area, blend mode
// and parameter, bright colour) and the blend tables. Refused or empty draws
// are silent and leave the destination untouched. Not reentrant: every call
// runs under the library lock.
#pragma once

#include "engine/graphics/graphs/memimg.h"

#include <cstdint>

// Draws the whole source one to one with its top-left corner at (x, y),
// clipped to the draw area. transparent != 0 skips transparent pixels;
// exactly 1 lets an uncut draw follow the source's run table. blendImage, an
// 8-bit image at least as large as the source, weights each source pixel by
// its byte at the same position (a smaller one refuses the draw).
void BlitSoftImage(MEMIMG* dest, const MEMIMG* src, int x, int y, int transparent, const MEMIMG* blendImage);

// Draws the whole source stretched or shrunk onto the rectangle corners
// (x1, y1, x2, y2); reversed corners mirror that axis. A same-size unmirrored
// rectangle goes to BlitSoftImage. Refused: a destination of another pixel
// type or with palette or alpha, an empty source or one over 65536 pixels on
// an axis, a rectangle 32768 pixels or more on an axis.
void BlitSoftImageScaled(MEMIMG* dest, const MEMIMG* src, const int32_t corners[4], int transparent,
                         const MEMIMG* blendImage);

// Fills the rectangle corners (x1, y1, x2, y2) (null: the whole image) with one
// packed pixel of the image's type under the blend state. Returns 1 when the
// image has a palette or alpha (nothing drawn), else 0.
int FillSoftRect(MEMIMG* image, const int32_t* corners, int32_t color);

// Draws from (x1, y1) toward (x2, y2): the first point is drawn, the second
// is not.
void DrawSoftLine(MEMIMG* image, int x1, int y1, int x2, int y2, int32_t color);

// DrawSoftLine for each record in order; nothing when count <= 0.
void DrawSoftLineList(MEMIMG* image, const LineRecord* lines, int count);

// --- Turned images and triangles (14.18 fixed point: every coordinate, size
// and corner between -8192 and 8191 pixels, or nothing is drawn).

// One corner of a textured triangle: destination pixel (x, y) and texel
// point (u, v), the top-left corner of a texel, in whole texels.
struct TexturedVertex {
  int32_t x, y, u, v;
};
struct TexturedTriangle {
  TexturedVertex vertex[3];
};

// Draws the whole source turned by angle (radians, clockwise on the screen)
// and scaled by scale about (x, y), where the source's grid point (width / 2,
// height / 2) lands; every destination pixel of the turned image's box shows
// the source pixel its position maps back onto. turn != 0 mirrors the image
// left to right and draws it as the two triangles of RasterTexturedQuad.
// Refused besides the blits' refusals: a scale of 0, a non-finite scale or
// angle, a source side or turned corner outside the fixed-point range, a
// step of 8192 source pixels or more per destination pixel, and a box whose
// left edge maps back to source positions outside the range (or further
// apart than it reaches).
void BlitSoftImageRotated(MEMIMG* dest, const MEMIMG* src, int x, int y, float angle, float scale, int transparent,
                          int turn, const MEMIMG* blendImage);

// The box of destination pixels (right and bottom exclusive, before the
// draw area) that BlitSoftImageRotated of a width x height source may write:
// the box its walk covers, or with turn the pixels its quad's triangles can
// cover. False when the draw is refused for its geometry (nothing is drawn).
bool TurnedImageBox(int width, int height, int x, int y, float angle, float scale, int turn, IntRect* box);

// The box of pixels (right and bottom exclusive) that triangles with these
// corners can cover. The rasteriser walks from the corners' pixel centres and
// takes whole parts toward zero, so a negative largest coordinate can reach
// one pixel further; every other pixel lies within the corners' own columns
// and rows, the largest ones included.
IntRect RasterPixelBox(const int32_t* xs, const int32_t* ys, int count);

// Fills one triangle clipped to the draw area: each covered pixel shows the
// source texel of its whole position under the affine mapping of the corners'
// texel points, or, without a source, the flat colour (a pixel value of the
// destination's type, lit by the bright colour; transparency and blend image
// are then ignored). Either winding is accepted. Refused besides the blits'
// refusals: a coordinate or texel point outside the fixed-point range, a
// texel step of 8192 or more per pixel.
void RasterTexturedTriangle(MEMIMG* dest, const MEMIMG* src, const TexturedTriangle& triangle, int transparent,
                            const MEMIMG* blendImage, uint32_t flatColor);

// The whole source onto four corners x0, y0, ..., x3, y3, which receive its
// top-left, top-right, bottom-left and bottom-right corners: the triangles
// (0, 1, 2) and (1, 2, 3), sharing the edge from corner 1 to corner 2.
// Nothing is set up when the corners' box, widened by 2 to the left and top
// and 4 to the right and bottom, misses the draw area.
void RasterTexturedQuad(MEMIMG* dest, const MEMIMG* src, const int32_t corners[8], int transparent,
                        const MEMIMG* blendImage);
