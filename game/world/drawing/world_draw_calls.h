// The draw entries the map drawing, the pictures and the screen's effects
// (tone, flash, transitions, the frozen screen) call, through one table: the
// library's own unless a test or benchmark puts recording ones in place
// (which may pass each call on to WorldDrawSeam.Real()), so that one
// recording sees the map, the pictures between its layers and the effects
// in their order. The graph-making calls of the zoomed paths (cut a piece,
// free it) are made on the library directly.
#pragma once

#include "platform/seam.h"

struct WorldDrawCalls {
  int (*drawAtPoint)(int x, int y, int graph, int transparent);
  int (*drawStretched)(int x1, int y1, int x2, int y2, int graph, int transparent);
  int (*drawPart)(int x, int y, int sourceX, int sourceY, int width, int height, int graph, int transparent, int turn);
  // Turned by angle (radians) and scaled about the centre (x, y).
  int (*drawRotated)(int x, int y, double scale, double angle, int graph, int transparent, int turn);
  int (*setBlendModeAndParam)(int mode, int param);
  int (*setBrightColor)(int r, int g, int b);
  // A filled box (x1, y1)-(x2, y2), right and bottom exclusive, in an RGB
  // colour (each channel held at 0-255 when packed for the screen).
  int (*fillBox)(int x1, int y1, int x2, int y2, int red, int green, int blue);
  // The graph at (x, y) through the blend graph, border level and range.
  int (*drawWithBlendGraph)(int x, int y, int graph, int transparent, int blendGraph, int border, int range);
  // Copies (x1, y1)-(x2, y2) of the draw screen into the graph.
  int (*copyScreenArea)(int x1, int y1, int x2, int y2, int graph, int flag);
};

extern constinit Seam<WorldDrawCalls> WorldDrawSeam;
