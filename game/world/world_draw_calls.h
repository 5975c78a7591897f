// The draw entries the map drawing and the pictures call, through one table:
// the library's own unless a test or benchmark puts recording ones in place
// (which may pass each call on to WorldDrawSeam.Real()), so that one
// recording sees the map and the pictures between its layers in their
// order. The graph-making calls of the zoomed paths (cut a piece, free it)
// are made on the library directly.
#pragma once

#include "platform/seam.h"

struct WorldDrawCalls {
  int (*drawAtPoint)(int x, int y, int graph, int transparent);
  int (*drawStretched)(int x1, int y1, int x2, int y2, int graph, int transparent);
  int (*drawPart)(int x, int y, int sourceX, int sourceY, int width, int height, int graph, int transparent,
                  int turn);
  // Turned by angle (radians) and scaled about the centre (x, y).
  int (*drawRotated)(int x, int y, double scale, double angle, int graph, int transparent, int turn);
  int (*setBlendModeAndParam)(int mode, int param);
  int (*setBrightColor)(int r, int g, int b);
};

extern constinit Seam<WorldDrawCalls> WorldDrawSeam;
