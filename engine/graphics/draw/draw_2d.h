// The direct 2D draws of the draw path: a piece unscaled at a point, line
// lists and the clearing of the draw screen, in software-image mode into
// memory images, in DirectDraw mode through surfaces and the work image.
#pragma once

#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/graphs/memimg.h"

#include <cstdint>

// The 2D piece with its top-left corner at (x, y) of the draw screen. -1
// without a device or for a bad piece, else 0 (also when nothing lies in the
// draw area); -1 when the draw could not be readied.
int DrawImageAt2D(int x, int y, int pieceHandle, int transparent);
// The graph's first piece at (x, y): ints when integerFlag is 1, else the
// bit patterns of floats, truncated toward zero.
int DrawGraphAt2D(int32_t x, int32_t y, const GraphRecord* graph, int transparent, int integerFlag);
// Each line from its start (drawn) to its end (not drawn) in its colour. -1
// without a device or when the draw could not be readied, else 0.
int DrawLineList2D(const LineRecord* lines, int count);
// The library's background colour, which every clear of a draw screen
// fills with: black (no other is ever set).
constexpr int kBackgroundRed = 0, kBackgroundGreen = 0, kBackgroundBlue = 0;
// Clears the draw screen (or draw graph) to the background colour and its
// depth store to 0xFFFF. -1 without a device, else 0.
int ClearScreen2D();

// A coordinate given as an int (integerFlag 1) or as a float's bit pattern,
// truncated toward zero.
int32_t CoordinateFromBits(int32_t value, int integerFlag);
