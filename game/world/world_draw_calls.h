// The draw entries the map drawing calls, through one table: the library's
// own unless a test or benchmark puts recording ones in place (which may
// pass each call on to WorldDrawSeam.Real()). The graph-making calls of the
// zoomed paths (cut a piece, free it) are made on the library directly.
#pragma once

#include "platform/seam.h"

struct WorldDrawCalls {
  int (*drawAtPoint)(int x, int y, int graph, int transparent);
  int (*drawStretched)(int x1, int y1, int x2, int y2, int graph, int transparent);
  int (*drawPart)(int x, int y, int sourceX, int sourceY, int width, int height, int graph, int transparent,
                  int turn);
  int (*setBlendModeAndParam)(int mode, int param);
  int (*setBrightColor)(int r, int g, int b);
};

extern constinit Seam<WorldDrawCalls> WorldDrawSeam;
