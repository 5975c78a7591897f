// What drawing a text entry needs from the graphics and font parts of the
// library, which fill these links when they start. Until then the geometry
// is worked out all the same (with a 16-pixel font whose single-byte
// characters are half as wide as they are high) and nothing is drawn: the
// glyphs and boxes are the links' to put on screen.
#pragma once

#include "platform/seam.h"

#include <cstdint>

struct TextEntryGraphics {
  int (*fontSize)() = nullptr;                                // the default font's size
  int (*measureText)(const char* text, int bytes) = nullptr;  // width in pixels
  // The glyphs, with an edge of the second colour. Drawing runs with 3D
  // drawing switched off, as text boxes are drawn.
  void (*drawText)(int x, int y, const char* text, int bytes, int64_t color, int64_t edgeColor) = nullptr;
  void (*drawBox)(int x1, int y1, int x2, int y2, int64_t color) = nullptr;  // filled, right and bottom open
  int64_t (*packColor)(int red, int green, int blue) = nullptr;              // the screen's packed colour
  // The draw area wrapped text stays inside; null: the 640 x 480 screen.
  void (*drawArea)(int* left, int* top, int* right, int* bottom) = nullptr;
};

extern constinit Seam<TextEntryGraphics> TextEntryDrawLinks;

// A colour as the screen packs it (0xRRGGBB until the graphics say).
int64_t PackTextEntryColor(int red, int green, int blue);
