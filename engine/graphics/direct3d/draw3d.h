// The Direct3D halves of the draw entries: graphs at a point, stretched,
// turned, on four corners; filled boxes, outlines and texture-font text as
// pre-transformed vertices in the current device's batch.
#pragma once

#include "engine/graphics/direct3d/direct3d_state.h"

struct GraphRecord;

int DrawGraphAt3D(float x, float y, int ix, int iy, const GraphRecord* graph, int transparent, int integerFlag);
int DrawGraphStretched3D(float x1, float y1, float x2, float y2, const GraphRecord* graph, int transparent,
                         int integerFlag);
int DrawGraphRotated3D(float centerX, float centerY, double scale, double angle, const GraphRecord* graph,
                       int transparent, int turn);
int DrawGraphFourCorners3D(const float corners[8], const GraphRecord* graph, int transparent);
int DrawGraphFourCornersAffine3D(const int corners[8], const GraphRecord* graph, int transparent);
int DrawQuadPiece3D(int piece, const float corners[8]);
int DrawGridStrips3D(Device3DRecord& record, int columns, const TextureVertex* grid, int rows);
int FillBox3D(int x1, int y1, int x2, int y2, uint32_t color);
int DrawLineList3D(int x1, int y1, int x2, int y2, uint32_t color);
