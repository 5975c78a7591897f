// API entries of the main window and the message pump.
#include "engine/core/api.h"
#include "engine/core/api/api_lock.h"
#include "engine/core/window/main_window.h"
#include "engine/core/window/message_pump.h"

// The lock is recursive, so code reached from here on the same thread may call API entries again
// without blocking itself.
int ApiProcessMessage() {
  ApiLockScope lock;
  return ProcessMessage();
}

int ApiSetRunWhileInactive(int flag) {
  ApiLockScope lock;
  return SetRunWhileInactive(flag);
}

// Takes no lock here, unlike the neighbouring entries: a scope would hold the lock for the whole
// wait and keep the pump thread and other callers queued.
int ApiWaitMilliseconds(int ms) { return WaitMilliseconds(ms); }

int ApiGetWindowActiveState() {
  ApiLockScope lock;
  return GetWindowActiveState();
}

int ApiGetCursorShownState() {
  ApiLockScope lock;
  return GetCursorShownState();
}

double ApiGetWindowScaleRate() {
  ApiLockScope lock;
  return GetWindowScaleRate();
}

int ApiChangeWindowMode(int windowMode) {
  ApiLockScope lock;
  return ChangeWindowMode(windowMode);
}

int ApiSetWindowCaption(const char* text) {
  ApiLockScope lock;
  return SetWindowCaption(text);
}

int ApiSetWindowIconResource(int id) {
  ApiLockScope lock;
  return SetWindowIconResource(id);
}

int ApiSetWindowScaleRate(double rate) {
  ApiLockScope lock;
  return SetWindowScaleRate(rate);
}

int ApiShowMouseCursor(int show) {
  ApiLockScope lock;
  return ShowMouseCursor(show);
}

// Both coordinates are fetched within one hold of the lock, so no other thread's locked call falls
// between them.
int ApiReadMousePosition(int* x, int* y) {
  ApiLockScope lock;
  return ReadMousePosition(x, y);
}

int ApiMoveMouseCursor(int x, int y) {
  ApiLockScope lock;
  return MoveMouseCursor(x, y);
}

int ApiTakeMouseWheelDelta() {
  ApiLockScope lock;
  return TakeMouseWheelDelta();
}
