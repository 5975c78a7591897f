// The API entries of the draws and of the screen device: each runs under
// ApiLock, except ApiEnableDirectDrawDevice.
#include "engine/core/api.h"
#include "engine/core/api/api_lock.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/display/screen_file.h"
#include "engine/graphics/draw/draw_entries.h"

// The scope object holds the lock until the inner call has returned. The pump thread takes the
// same lock around ProcessMessage, so its background work cannot run in the middle of a draw.
int ApiEraseDrawScreen() {
  ApiLockScope lock;
  return EraseDrawScreen();
}

int ApiDrawGraphAtPoint(int x, int y, int graph, int transparent) {
  ApiLockScope lock;
  return DrawGraphAtPoint(x, y, graph, transparent);
}

int ApiDrawGraphStretched(int x1, int y1, int x2, int y2, int graph, int transparent) {
  ApiLockScope lock;
  return DrawGraphStretched(x1, y1, x2, y2, graph, transparent);
}

int ApiDrawGraphRotatedInt(int x, int y, double scale, double angle, int graph, int transparent, int turn) {
  ApiLockScope lock;
  return DrawGraphRotatedInt(x, y, scale, angle, graph, transparent, turn);
}

// Arguments go on in the same order: destination point, source point, then one size that serves
// both.
int ApiDrawGraphPart(int x, int y, int sourceX, int sourceY, int width, int height, int graph, int transparent,
                     int turn) {
  ApiLockScope lock;
  return DrawGraphPart(x, y, sourceX, sourceY, width, height, graph, transparent, turn);
}

int ApiDrawGraphWithBlendGraph(int x, int y, int graph, int transparent, int blendGraph, int border, int range) {
  ApiLockScope lock;
  return DrawGraphWithBlendGraph(x, y, graph, transparent, blendGraph, border, range);
}

int ApiDrawRectangleShape(int x1, int y1, int x2, int y2, uint32_t colour, int fill) {
  ApiLockScope lock;
  return DrawRectangleShape(x1, y1, x2, y2, colour, fill);
}

// The caller chooses the area, name and option; the values 2, 80 and -1 are fixed for every call
// through this entry.
int ApiWriteScreenBmp(int x1, int y1, int x2, int y2, const char* fileName, int option) {
  ApiLockScope lock;
  return WriteScreenBmp(x1, y1, x2, y2, fileName, 2, 80, option, -1);
}

int ApiSetSoftwareRenderFlag(int flag) {
  ApiLockScope lock;
  return SetSoftwareRenderFlag(flag);
}

// Returns the packed colour itself, not a status, so the result must not be tested for -1.
uint32_t ApiPackScreenColor(int red, int green, int blue) {
  ApiLockScope lock;
  return PackScreenColor(red, green, blue);
}

int ApiSetScreenModeParams(int width, int height, int bits, int refreshRate) {
  ApiLockScope lock;
  return SetScreenModeParams(width, height, bits, refreshRate);
}

// Holding the lock for the whole present keeps draws made through the locked entries on other
// threads out of the frame being shown.
int ApiPresentFrame() {
  ApiLockScope lock;
  return PresentFrame();
}

int ApiPresentSoftScreen() {
  ApiLockScope lock;
  return PresentSoftScreen();
}

// With no lock taken here, a call does not wait for a locked entry that is running on another
// thread.
int ApiEnableDirectDrawDevice(int flag) { return EnableDirectDrawDevice(flag); }
