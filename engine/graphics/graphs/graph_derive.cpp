// Derived graphs, colour fills and image transfers into graphs.
#include "engine/core/library/log.h"
#include "engine/graphics/direct3d/surface3d.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphics_texts.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/surface2d.h"
#include "platform/files/files.h"

#include <algorithm>
#include <string>

// Cuts the rectangle to the parent, makes a record with the parent's settings, and then has the 3D
// or 2D code derive the pieces. A negative x or y is refused and not shifted, so only the right
// and bottom edges are ever cut.
int DeriveSubGraph(int x, int y, int width, int height, int parentHandle) {
  const GraphRecord* parent = LookupGraph(parentHandle);
  if (parent == nullptr) return -1;
  // Only a rectangle that starts inside the parent and has pixels is taken;
  // one reaching past the far edges is cut there.
  if (x < 0 || y < 0 || x >= parent->width || y >= parent->height || width <= 0 || height <= 0) {
    return -1;
  }
  // With a parent 100 wide, x = 80 and width = 50 give min(50, 20) = 20. The sum x + width is
  // never formed, so a huge width cannot overflow here.
  width = static_cast<int>(std::min<int64_t>(width, int64_t{parent->width} - x));
  height = static_cast<int>(std::min<int64_t>(height, int64_t{parent->height} - y));
  GraphRecord* graph;
  const int handle = AllocGraphRecord(width, height, parent->format.texture, parent->format.alphaChannel,
                                      parent->format.paletteSource, &graph);
  // Without a record the handle goes back as it came, which is 0 while graphics are inactive, not
  // -1.
  if (graph == nullptr) return handle;
  // The parent is looked up afresh after the allocation, so nothing below relies on the pointer
  // taken before it.
  parent = LookupGraph(parentHandle);
  // The parent's format bytes replace those AllocGraphRecord chose from the current creation
  // options, because the new graph shows the parent's pixels whatever the options are now.
  graph->format = parent->format;
  graph->mirroredLoad = parent->mirroredLoad;
  graph->movie = parent->movie;
  SetGraphSource(graph, parent->fileName, parent->folder);
  // Offsets add up through nested derivations: a parent starting at 32 in its file and x = 10 give
  // 42. The reload after a device loss reads from this offset.
  graph->sourceX = parent->sourceX + x;
  graph->sourceY = parent->sourceY + y;
  const int made = graph->format.texture ? DeriveSubGraph3D(graph, x, y, width, height, parent)
                                         : DeriveSurface2DForGraph(graph, x, y, width, height, parent);
  // The record is in the table already, so a failed derivation has to free it again.
  if (made != 0) {
    WriteLogText(kMsgDeriveFailed);
    FreeGraph(handle, 0);
    return -1;
  }
  return handle;
}

// Texture graphs are filled piece by piece. A bad piece stops the loop with -1, and the pieces
// before it keep the new colour.
int FillGraphColor(int handle, int r, int g, int b, int a) {
  GraphRecord* graph = LookupGraph(handle);
  if (graph == nullptr) return -1;
  if (graph->format.texture) {
    if (Direct3DState.object == nullptr) return -1;
    // A suspended scene counts as success although nothing is filled.
    if (Direct3DState.sceneSuspended) return 0;
    for (int i = 0; i < graph->pieceCount && i < kMaxGraphPieces; ++i) {
      const Surface3DRecord* piece = LookupSurface3D(graph->pieces[i]);
      if (piece == nullptr || FillImageColor(piece->image, r, g, b, a) != 0) return -1;
    }
    return 0;
  }
  // The same holds for a 2D graph while DirectDraw is used but its object does not exist: 0, and
  // no pixel changes.
  if (IsDirectDrawUsed() && !ScreenDevice.objectCreated) return 0;
  const Surface2DRecord* piece = LookupSurface2D(graph->pieces[0]);
  if (piece == nullptr) return -1;
  return FillImageColor(piece->image, r, g, b, a) != 0 ? -1 : 0;
}

// The source is recorded before the pixels are written, so it stays recorded even when the
// transfer fails. A null file name forgets an earlier one. While graphics are inactive nothing is
// recorded at all.
int LoadImageIntoGraph(const GraphImage& image, const GraphImage* alpha, int sourceX, int sourceY, int handle,
                       const char* fileName, int mirroredLoad) {
  if (GraphicsState.inactive) return 0;
  GraphRecord* graph = LookupGraph(handle);
  if (graph == nullptr) return -1;
  SetGraphSource(graph, fileName, CurrentFolderName().c_str());
  graph->sourceX = sourceX;
  graph->sourceY = sourceY;
  graph->mirroredLoad = mirroredLoad;
  return graph->format.texture ? UploadImageToGraphTextures(image, alpha, sourceX, sourceY, graph)
                               : TransferImageToGraph2D(image, alpha, sourceX, sourceY, graph);
}

// The source offset is left alone, so it must already be right for this file.
int RememberGraphFileName(int handle, const char* fileName, int mirroredLoad) {
  GraphRecord* graph = LookupGraph(handle);
  if (graph == nullptr) return -1;
  SetGraphSource(graph, fileName, CurrentFolderName().c_str());
  graph->mirroredLoad = mirroredLoad;
  return 0;
}

// Unlike LoadImageIntoGraph, this leaves the graph's remembered file, offset and mirror option as
// they are.
int TransferImageRectToGraph(const GraphImage& image, const GraphImage* alpha, const IntRect& rect, int destX,
                             int destY, int handle) {
  if (GraphicsState.inactive) return 0;
  GraphRecord* graph = LookupGraph(handle);
  if (graph == nullptr) return -1;
  return graph->format.texture ? UploadImageRectToGraph3D(image, alpha, rect, destX, destY, graph)
                               : TransferImageToGraphRect2D(image, alpha, rect, destX, destY, graph);
}
