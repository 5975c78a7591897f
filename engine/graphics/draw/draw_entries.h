// The draw entries the game calls through the API: graphs at a point,
// stretched, mirrored, turned, on four free corners, a part of a graph, a
// graph through a blend graph for one draw, filled and outlined rectangles,
// and the clearing of the draw screen. Each checks the draw state, waits
// while the window is inactive, keeps the front screen of software-image
// mode up to date around the draw and hands the draw to a back end: texture
// graphs (and rectangles while Direct3D draws) to the Direct3D one, which
// emulates the subtract blend, the rest to the 2D and software one.
//
// Graph draws return 0 at once while graphics are inactive or the draw area
// is empty; -1 for a bad graph and while a blend graph is set that is smaller
// than the graph; else the back end's result.
#pragma once

#include "engine/graphics/graphs/graph_record.h"

#include <cstdint>

int DrawGraphAtPoint(int x, int y, int graph, int transparent);
// Reversed corners mirror that axis.
int DrawGraphStretched(int x1, int y1, int x2, int y2, int graph, int transparent);
// The graph mirrored left to right with its top-left corner at (x, y).
int DrawGraphMirrored(int x, int y, int graph, int transparent);
// Turned about the centre (x, y) by angle (radians) and scaled; turn 1
// mirrors the graph left to right.
int DrawGraphRotated(float x, float y, double scale, double angle, int graph, int transparent, int turn);
int DrawGraphRotatedInt(int x, int y, double scale, double angle, int graph, int transparent, int turn);
// The graph's top-left, top-right, bottom-right and bottom-left corners on
// the four points given in that (clockwise) order.
int DrawGraphFourCorners(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int graph,
                         int transparent);
// The rectangle (sourceX, sourceY, width, height) of the graph with its
// top-left corner at (x, y); turn 1 mirrors it left to right. The draw area
// is narrowed for the draw and put back afterwards, also on failure.
int DrawGraphPart(int x, int y, int sourceX, int sourceY, int width, int height, int graph, int transparent, int turn);
// The source rectangle stretched onto (x1, y1)-(x2, y2); reversed corners
// mirror.
int DrawGraphPartStretched(int x1, int y1, int x2, int y2, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                           int graph, int transparent);
// DrawGraphAtPoint with the blend graph and its border parameter and range
// set for this one draw; the previous ones are put back. Always 0.
int DrawGraphWithBlendGraph(int x, int y, int graph, int transparent, int blendGraph, int border, int range);
// Rectangles in a pixel value of the screen's format (PackScreenColor):
// filled, or their one-pixel outline. 0 at once while graphics are inactive
// or the draw area is empty.
int FillRectangle(int x1, int y1, int x2, int y2, uint32_t colour);
int OutlineRectangle(int x1, int y1, int x2, int y2, uint32_t colour);
int DrawRectangleShape(int x1, int y1, int x2, int y2, uint32_t colour, int fill);
// Clears the draw screen to the background colour (black). 0 at once while
// graphics are inactive.
int EraseDrawScreen();
// 0 when the current blend graph is valid and at least as wide and high as
// the graph, else -1.
int CheckBlendGraphSize(const GraphRecord& graph);
