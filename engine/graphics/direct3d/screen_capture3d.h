// The capture of the draw screen into texture graphs: five methods, because
// drivers differ in which of them work (surface blits, GDI copies through
// device contexts, locked-memory conversion), tried in the order of
// CaptureMethodTable. The method that worked last is remembered, apart for
// graphs whose first image has alpha or alpha test and for the others.
#pragma once

#include "engine/graphics/direct3d/surface3d.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/images/image_record.h"
#include "platform/display/ddraw.h"

#include <algorithm>
#include <iterator>

// Every method: (x1, y1)-(x2, y2) of the draw screen into the graph's
// texture pieces; 0, or -1 with its log line. Flag 0 reads the desktop in
// window mode while the draw screen is the front screen.
using CaptureMethod = int (*)(int x1, int y1, int x2, int y2, GraphRecord* graph, int flag);

// Method 5: through work surface 1 and a locked conversion.
int G_D3D_GetDrawScreenGraphFunction5(int x1, int y1, int x2, int y2, GraphRecord* graph, int flag);
// Method 1: BltFast straight into each piece's texture.
int G_D3D_GetDrawScreenGraphFunction1(int x1, int y1, int x2, int y2, GraphRecord* graph, int flag);
// Method 3: GDI into a work texture, then a locked conversion.
int G_D3D_GetDrawScreenGraphFunction3(int x1, int y1, int x2, int y2, GraphRecord* graph, int flag);
// Method 2: GDI straight into each piece's texture.
int G_D3D_GetDrawScreenGraphFunction2(int x1, int y1, int x2, int y2, GraphRecord* graph, int flag);
// Method 4: GDI into a work texture, then the device's Load.
int G_D3D_GetDrawScreenGraphFunction4(int x1, int y1, int x2, int y2, GraphRecord* graph, int flag);

// The methods in the order they are tried, ended by an empty entry.
inline constexpr CaptureMethod CaptureMethodTable[] = {
    G_D3D_GetDrawScreenGraphFunction5, G_D3D_GetDrawScreenGraphFunction1, G_D3D_GetDrawScreenGraphFunction3,
    G_D3D_GetDrawScreenGraphFunction2, G_D3D_GetDrawScreenGraphFunction4, nullptr,
};

// The surface a capture reads, its size and where the draw screen starts
// on it.
struct CaptureSource {
  IDirectDrawSurface7* surface;
  int width, height;
  int offsetX, offsetY;
};

// Whether the capture reads the desktop: flag 0, window mode, the front
// screen drawn to.
bool CapturesDesktop(int flag);
// The source of a method: the desktop's (GetSystemMetrics' size, no
// offset) when desktop is set, else the draw screen's.
CaptureSource CaptureSourceOf(bool desktop);
// The argument check every method makes: a non-empty rectangle starting
// inside the source and no larger than the graph.
bool CaptureAreaFits(int x1, int y1, int x2, int y2, const CaptureSource& source, const GraphRecord& graph);

// One piece of the graph as a method copies it: the copy's size and where
// it starts on the source surface.
struct CapturePiece {
  Surface3DRecord* piece;
  int imageHandle;
  ImageRecord* image;
  IDirectDrawSurface7* texture;
  int copyWidth, copyHeight;
  int sourceX, sourceY;
};
// Walks the pieces that take part (those starting inside the source, with
// a copy of at least one pixel), calling copy on each; -1 as soon as a
// piece is not a texture piece or copy fails, else 0.
template <typename Copy>
int ForEachCapturePiece(int x1, int y1, const CaptureSource& source, const GraphRecord& graph, Copy copy) {
  for (int i = 0; i < graph.pieceCount && i < kMaxGraphPieces; ++i) {
    Surface3DRecord* piece = LookupSurface3D(graph.pieces[i]);
    ImageRecord* image = piece != nullptr ? LookupImageRecord(piece->image) : nullptr;
    if (image == nullptr || image->surface == nullptr) return -1;
    if (x1 + piece->x > source.width || y1 + piece->y > source.height) continue;
    CapturePiece part{piece,
                      piece->image,
                      image,
                      image->surface->surface.Get(),
                      std::min<int>(piece->usedWidth, source.width - x1 - piece->x),
                      std::min<int>(piece->usedHeight, source.height - y1 - piece->y),
                      x1 + piece->x + source.offsetX,
                      y1 + piece->y + source.offsetY};
    if (part.copyWidth <= 0 || part.copyHeight <= 0) continue;
    if (copy(part) != 0) return -1;
  }
  return 0;
}
