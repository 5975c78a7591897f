// The steps the textured draws share: the device checks and the scene, the
// binding of each piece's texture, and quads written as six vertices into
// the current record's batch.
#pragma once

#include "engine/graphics/direct3d/direct3d_state.h"
#include "engine/graphics/direct3d/surface3d.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/images/image_record.h"

// Returned by the checks below when the draw goes on.
constexpr int kDraw3DGoesOn = 1;

// The corner of a quad: its place on the target, its texture coordinates
// and its place inside the graph (read for the blend graph's coordinates).
struct QuadCorner3D {
  float x, y;
  float u, v;
  float graphX, graphY;
};

// Every vertex's depth, and the offset of the draw screen on the target.
inline float DrawZ3D() { return GraphicsState.settings3DScale; }
inline bool DepthEnabled3D() { return GraphicsState.settings3D[0] != 0; }
inline float ScreenOffsetX3D() { return static_cast<float>(GraphicsState.screenArea.left); }
inline float ScreenOffsetY3D() { return static_cast<float>(GraphicsState.screenArea.top); }

// The current record: kDraw3DGoesOn with *record set; -1 without the
// Direct3D object or a record in use; 0 while Direct3D cannot render into
// the draw screen.
int CheckDevice3D(Device3DRecord** record);
// The scene opened and the draw state applied for the graph's first piece:
// kDraw3DGoesOn, or -1 when that piece is not a texture piece.
int StartTexturedDraw3D(const GraphRecord& graph, int flags);
// The texture surface behind a piece's image; null when it has none.
IDirectDrawSurface7* ImageTexture3D(const ImageRecord& image);
// Looks up a piece and its image and binds the image's texture when the
// record holds another, applying the stage states when they are dirty.
// Null for a handle that is not a texture piece with an image.
const Surface3DRecord* BindPiece3D(int handle, const ImageRecord** image);
// Queues the quad (top-left, top-right, bottom-left, bottom-right) as two
// listed triangles in the record's pending vertex type; the vertex colour in
// the first vertex of each. Nothing is written for untextured type 0.
void QueueQuad3D(Device3DRecord& record, const QuadCorner3D corners[4]);
// The same from six corners already in triangle order.
void QueueTriangles3D(Device3DRecord& record, const QuadCorner3D corners[6]);
// Ends the scene after the draw while the front screen is the target.
void FinishDraw3D();
// The flag a draw passes for depth.
inline int DepthFlag3D() { return DepthEnabled3D() ? 4 : 0; }
