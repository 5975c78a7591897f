// Graph handles (type 1): every picture the library draws or draws into.
// A graph is a view: its pixels live in one 2D piece (handle type 5) or up
// to 64 texture pieces (type 6), and each piece points at a shared,
// reference-counted image record (type 7) that owns the pixel store.
#pragma once

#include "engine/core/library/library_handle.h"
#include "engine/graphics/direct3d/direct3d_state.h"
#include "engine/graphics/draw/rect.h"
#include "engine/graphics/graphs/graph_image.h"

#include <cstdint>
#include <string>

constexpr int kGraphTableSize = 32768;
constexpr int kMaxGraphPieces = 64;
constexpr int kFrontScreen = -4;
constexpr int kBackScreen = -2;

struct GraphRecord {
  int32_t check;
  int32_t* deletedFlag;  // set to 1 when the graph is deleted; may be null
  int32_t handle;
  GraphFormatBytes format;
  int32_t mirroredLoad;             // 1: the file image was mirrored left-right when loaded
  int32_t blendImageOption;         // the blend-image option at creation
  int32_t pieces[kMaxGraphPieces];  // one 2D piece or up to 64 texture pieces
  int32_t pieceCount;
  char* fileName;            // null when not loaded from a file; any length
  char* folder;              // the current folder when the file was loaded
  int32_t sourceX, sourceY;  // where the graph's pixels start in the file's image
  int32_t width, height;
  int32_t movie;  // -1 when the graph shows no movie
  int32_t needsRestore;
  void* ownedBuffer;  // freed with the graph (tracked heap); may be null
};

// A new graph record with its format bytes decided from the draw state's
// creation options; the handle, or 0 while graphics are inactive. A full
// table or a failed allocation ends the program.
int AllocGraphRecord(int width, int height, int textureAllowed, int alphaChannel, int paletteSource, GraphRecord** out);
// AllocGraphRecord and then its pieces; -1 when the pieces cannot be made.
int CreateGraphWithImage(int width, int height, int textureAllowed, int alphaChannel, int paletteSource);
int CreateBlankGraph(int width, int height, int only2D);
// 0, or -1 for a bad handle; 0 without effect while graphics are inactive.
int FreeGraph(int handle, int logFlag);
void FreeAllGraphs(int logFlag);
int CountGraphs();
// The table of graphs; lookups run inline, as every draw makes one.
inline LibraryHandleTable<GraphRecord>& GraphTable() {
  static LibraryHandleTable<GraphRecord> table(kHandleTypeGraph, kGraphTableSize);
  return table;
}
inline GraphRecord* LookupGraph(int handle) { return GraphTable().Find(handle); }
// Size of a graph, or of the screen for -4 and -2; -1 for a bad handle.
int QueryGraphSize(int handle, int* width, int* height);
int SetGraphDeletedFlagPointer(int handle, int32_t* flag);
// A new graph showing the rectangle (x, y, width, height) of the parent and
// sharing its pixels; the rectangle is cut to the parent's edge. -1 for a
// bad parent or a rectangle that does not start inside the parent.
int DeriveSubGraph(int x, int y, int width, int height, int parent);
// Fills every piece's image with one colour; -1 on a bad handle or piece.
int FillGraphColor(int handle, int r, int g, int b, int a);
// Copies (x1, y1)-(x2, y2) of the draw screen into the graph: a 2D graph
// through its image, a texture graph through the capture (which needs the
// Direct3D object and fails with -1 without it). -1 for a bad handle, 0
// while graphics are inactive.
int CopyScreenAreaToGraph(int x1, int y1, int x2, int y2, int handle, int flag);
// The file the graph was loaded from and the folder that was current then;
// "" when none.
const char* GraphFileName(const GraphRecord& graph);
const char* GraphFolder(const GraphRecord& graph);
// Remembers a file name and folder of any length (one tracked-heap block,
// freed with the graph); an empty or null name forgets them. Out of memory
// leaves the graph without a file.
void SetGraphSource(GraphRecord* graph, const char* fileName, const char* folder);
// Remembers the file name with the current folder and the mirrored-load
// option, which the built-in reload after a device loss uses. -1 for a bad
// handle.
int RememberGraphFileName(int handle, const char* fileName, int mirroredLoad);
// Writes the image (and optional alpha image), from the source offset, into
// the graph's pieces after remembering file name, folder, offset and option.
int LoadImageIntoGraph(const GraphImage& image, const GraphImage* alpha, int sourceX, int sourceY, int handle,
                       const char* fileName, int mirroredLoad);
// Writes the rectangle of the image to (destX, destY) of the graph.
int TransferImageRectToGraph(const GraphImage& image, const GraphImage* alpha, const IntRect& rect, int destX,
                             int destY, int handle);

// The walk over the table: one past the highest slot in use, and the graph
// in a slot (null when empty).
int GraphTableHighWater();
GraphRecord* GraphAtSlot(int slot);
// Empties the graph, image and piece tables (graphics start-up).
void ClearGraphTables();
