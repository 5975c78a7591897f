// MainWindowProc: the main window's messages. Runs inside ProcessMessage on
// the main thread, under ApiLock.
#pragma once

#include "platform/window/window_types.h"

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// WM_SIZING: moves the dragged edges of rect (a window rectangle) so that
// its client area keeps the screen's aspect ratio. Left and right edges
// drive the height, top and bottom the width, a corner the larger relative
// change against the old client size. Returns the new client width.
int KeepAspectWhileSizing(RECT* rect, WPARAM edge, int screenWidth, int screenHeight, int oldClientWidth,
                          int oldClientHeight);
