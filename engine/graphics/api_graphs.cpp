// The API entries for graphs and the draw state: each runs under ApiLock.
#include "engine/core/api.h"
#include "engine/core/api/api_lock.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphs/graph_record.h"

int ApiCreateBlankGraph(int width, int height, int only2D) {
  ApiLockScope lock;
  return CreateBlankGraph(width, height, only2D);
}

// Under the lock, a draw already running on another thread through these entries finishes before
// the graph is freed.
int ApiFreeGraph(int graph, int logFlag) {
  ApiLockScope lock;
  return FreeGraph(graph, logFlag);
}

int ApiCountGraphs() {
  ApiLockScope lock;
  return CountGraphs();
}

// Reports 0 in every case; the inner call's outcome is not passed on.
int ApiFreeAllGraphs(int logFlag) {
  ApiLockScope lock;
  FreeAllGraphs(logFlag);
  return 0;
}

// The size goes out through the two pointers, and the return value is the inner call's own result.
int ApiQueryGraphSize(int graph, int* width, int* height) {
  ApiLockScope lock;
  return QueryGraphSize(graph, width, height);
}

int ApiDeriveSubGraph(int x, int y, int width, int height, int parent) {
  ApiLockScope lock;
  return DeriveSubGraph(x, y, width, height, parent);
}

int ApiCopyScreenAreaToGraph(int x1, int y1, int x2, int y2, int graph, int flag) {
  ApiLockScope lock;
  return CopyScreenAreaToGraph(x1, y1, x2, y2, graph, flag);
}

int ApiChooseDrawFilter(int mode) {
  ApiLockScope lock;
  return ChooseDrawFilter(mode);
}

// Mode and parameter change under one lock, so a locked draw on another thread never meets the new
// mode with the old parameter.
int ApiSetBlendModeAndParam(int mode, int param) {
  ApiLockScope lock;
  return SetBlendModeAndParam(mode, param);
}

// The three components likewise change as one set.
int ApiSetBrightColor(int r, int g, int b) {
  ApiLockScope lock;
  return SetBrightColor(r, g, b);
}

int ApiSelectDrawScreen(int screen) {
  ApiLockScope lock;
  return SelectDrawScreen(screen);
}

int ApiEnable3DDrawing(int flag) {
  ApiLockScope lock;
  return Enable3DDrawing(flag);
}

int ApiSetTransparentKeyColor(int r, int g, int b) {
  ApiLockScope lock;
  return SetTransparentKeyColor(r, g, b);
}

// Registering under the lock keeps the handler from changing while a locked restore is running.
int ApiSetGraphRestoreHandler(GraphRestoreHandler handler) {
  ApiLockScope lock;
  return SetGraphRestoreHandler(handler);
}
