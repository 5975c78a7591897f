// The software renderer's front ends: the 2D draws of graphs stretched,
// turned and on free corners, filled boxes and box outlines, handed to the
// blits, the rasteriser, the box fill and the lines. In software mode they
// draw into the draw target's memory image (the mask screen's while the mask
// is active); in DirectDraw mode they ready the rectangles they touch with
// PrepareSurfaceDraw, draw into the work image and write it back. Each
// returns 0 when the draw was handed on, -1 when it was refused: no device
// (DirectDraw in use without its object), a piece that does not resolve, or
// in DirectDraw mode nothing left to ready.
#pragma once

#include "engine/graphics/graphs/graph_record.h"
#include "engine/softrender/softrender.h"

#include <cstdint>

// The graph (pieceHandle -1) or the given 2D piece (graph may be null)
// stretched onto the corners (x1, y1)-(x2, y2), right and bottom exclusive;
// reversed corners mirror that axis. The corners are ints when integerFlag is
// 1, else float bit patterns truncated toward zero.
int DrawImageStretched2D(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const GraphRecord* graph, int transparent,
                         int integerFlag, int pieceHandle);
// The graph turned by angle (radians, clockwise on the screen) and scaled
// about the centre (x, y), truncated toward zero; turn 1 mirrors it left to
// right first.
int DrawImageRotated2D(float x, float y, double scale, double angle, const GraphRecord* graph, int transparent,
                       int turn);
// --- Triangles and quads of a graph.

// One triangle of the graph's piece (texel points in the piece's own
// coordinates), or without a graph an untextured one in the flat colour (a
// pixel value of the draw screen's type; no blend image). -1 also when there
// is nothing to ready in DirectDraw mode (a triangle without area there).
int DrawImageTriangle2D(const TexturedTriangle& triangle, const GraphRecord* graph, int transparent,
                        uint32_t flatColour);
// The graph on four corners, which receive its top-left, top-right,
// bottom-left and bottom-right corners (texel points 0 and the graph's width
// and height): the triangles (0, 1, 2) and (1, 2, 3). Always 0.
int DrawImageQuad2D(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                    const GraphRecord* graph, int transparent);
// The same with float corners, truncated toward zero.
int DrawImageQuadFloat2D(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
                         const GraphRecord* graph, int transparent);

// --- Boxes.

// The box (x1, y1)-(x2, y2), right and bottom exclusive, filled with a
// pixel value of the screen's format under the blend state. In DirectDraw
// mode reversed corners are refused.
int FillBox2D(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
// The box's one-pixel outline as four lines, each pixel once.
int DrawBoxFrame2D(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
