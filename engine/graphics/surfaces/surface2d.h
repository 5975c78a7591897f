// 2D-surface pieces (handle type 5): a rectangle of a shared image record
// that a 2D graph shows, and the 2D side of the draw-target selection.
#pragma once

#include "engine/core/library/library_handle.h"
#include "engine/graphics/graphs/graph_image.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/graphs/memimg.h"
#include "engine/graphics/surfaces/surface_store.h"

#include <cstdint>

constexpr int kSurface2DTableSize = 32768;

struct Surface2DRecord {
  int32_t check;
  int32_t* lostFlag;        // set to 1 when the piece is freed; may be null
  uint16_t x, y;            // position of the piece within its graph
  uint16_t imageX, imageY;  // position of the piece's rectangle within the image
  uint16_t width, height;
  int32_t owner;  // the graph that owns the piece
  int32_t image;  // image handle; one reference held
};

// A new piece; with a source piece it shares the source's image at
// (imageX, imageY) of the source's rectangle, else a new image of the size
// with the creation options. -1 without a device, with a full table or when
// memory or the image runs out.
int AddSurface2D(int width, int height, int x, int y, int owner, const Surface2DRecord* source, int imageX, int imageY,
                 const GraphFormatBytes& options);
// The table of 2D pieces; lookups run inline, as every draw makes one.
inline LibraryHandleTable<Surface2DRecord>& Surface2DTable() {
  static LibraryHandleTable<Surface2DRecord> table(kHandleTypeSurface2D, kSurface2DTableSize);
  return table;
}
inline Surface2DRecord* LookupSurface2D(int handle) { return Surface2DTable().Find(handle); }
int SetSurface2DLostFlagPointer(int handle, int32_t* flag);
int CreateSurface2DForGraph(GraphRecord* graph);
int DeriveSurface2DForGraph(GraphRecord* graph, int imageX, int imageY, int width, int height,
                            const GraphRecord* source);
// Drops the piece's image reference (freeing the image with the last one)
// and sets the piece's lost flag.
int FreeSurface2D(int handle);
int FreeAllSurfaces2D();
int FreeGraphSurfaces2D(GraphRecord* graph);
int CountSurfaces2D();
// Restores the lost surface of each piece's image (RestoreImageSurface):
// the OR of the results (-1 when pixels were lost); -1 at the first invalid
// piece or without a device.
int RestoreGraphSurfaces2D(const GraphRecord* graph);
// The main surfaces, then the image of every piece: the OR of the image
// results; -1 without a device.
int RestoreAllSurfaces2D();
// Around a release of the display object: the pixel store of every piece's
// image released, and made again (empty) with its colour key. Pieces and
// image records stay.
void ReleaseAllSurface2DPixels();
void RecreateAllSurface2DPixels();

// Copies the source rectangle of the image into the piece's image at
// (destX, destY) of the image; on an 8-bit screen a surface is written
// through GDI. 0, -1 on failure.
int TransferImageToSurface2DRect(const GraphImage& image, const GraphImage* alpha, const IntRect& rect, int destX,
                                 int destY, int handle, int alphaAsColour);
// The 8-bit-screen path: the image as a 24-bit DIB section, copied with
// BitBlt through the surface's device context; 0, -1 on failure.
int TransferImageThroughGdi(const GraphImage& image, const IntRect& rect, int destX, int destY, int imageHandle);
// Every piece of the graph from (x + piece x, y + piece y) of the image.
int TransferImageToGraph2D(const GraphImage& image, const GraphImage* alpha, int x, int y, GraphRecord* graph);
// The rectangle of the image to (destX, destY) of the graph, cut per piece.
int TransferImageToGraphRect2D(const GraphImage& image, const GraphImage* alpha, const IntRect& rect, int destX,
                               int destY, GraphRecord* graph);

// What the 2D draw paths draw into.
struct DrawTargetStateRecord {
  IDirectDrawSurface7* surface;  // null for software targets
  MEMIMG* softImage;             // null unless the target is a software image
  MEMIMG* depthImage;
  int32_t offsetX, offsetY;  // the target's position within its image
  int32_t videoMemory;       // the target surface reports video memory
};
extern DrawTargetStateRecord DrawTargetState;

// Selects the front screen (-4), the back screen (-2) or a graph as the 2D
// target. 0, or -1 for a bad graph or a 2D graph without a valid piece.
int SelectDrawTarget(int target, int previous);
// Points the 2D target at the current front or back screen's surface and
// images again (after the screen's surfaces were made anew).
void RefreshScreenDrawTarget();
