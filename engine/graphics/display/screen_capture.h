// Copies of the draw screen into graphs: the 2D copy into a graph's image
// and the capture into texture graphs, with the surface-to-surface copy and
// the spare-bit fill they use.
#pragma once

#include "engine/graphics/draw/rect.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/surfaces/color_format.h"
#include "platform/display/ddraw.h"

#include <cstdint>

// Copies the rectangle of source to (x, y) of target: mode 0 BltFast, any
// other mode a GDI BitBlt between the two surfaces' device contexts, -1 the
// method the start-up timing chose. 0, or -1 when the copy failed.
int BlitSurfaceRect(IDirectDrawSurface7* target, IDirectDrawSurface7* source, int x, int y, const RECT& rect, int mode);
// Sets the bits of every pixel of the rectangle (of pixels, rows pitch
// apart) that no channel of the format covers: value at the format's
// OR-value shift, or in byte 3 for formats whose spare bits are that byte.
// Nothing for formats without spare bits or pixels of 1 or 3 bytes.
int FillSpareBits(const IntRect& rect, uint8_t* pixels, int pitch, const ColorFormat& format, uint32_t value);
// Copies (x1, y1)-(x2, y2) of the draw screen into the 2D graph's image.
// -1 without a device, for an empty rectangle, one of another size than
// the graph or one outside the draw screen, or when a copy fails.
int CopyScreenRectToGraph2D(int x1, int y1, int x2, int y2, GraphRecord* graph);
// The capture into a texture graph's pieces, by the method that worked
// last for graphs of its kind, else by the first method of the table that
// works: 0; -1 without the Direct3D object, for a graph whose first piece
// is not a texture piece or when every method failed; 0 at once while
// Direct3D cannot draw into the draw screen.
int CaptureScreenToGraph(int x1, int y1, int x2, int y2, GraphRecord* graph, int flag);
