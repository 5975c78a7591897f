// The library's main window: creation for window or full-screen mode, its
// styles, scaling by the extend rate, the mode switch, the cursor and mouse,
// and the state the rest of the library reads. The window procedure is in
// window_procedure.h. Everything here runs under ApiLock on the main thread.
#pragma once

#include "platform/window/window_types.h"

// --- Getters.
int GetQuitRequest();  // the end-request flag
int GetWindowActiveState();
HWND QueryMainWindowHandle();
int IsWindowModeSet();
int GetCursorShownState();
// 1 when the processor has the packed integer (MMX) instructions.
int HasMmxSupport();
// Any pointer may be null.
void GetDesktopMetrics(int* width, int* height, int* colourBits);
// The extend rate (a stored value not above 0 becomes 1.0); 1.0 in full screen.
double GetWindowScaleRate();

// --- Setters. All return 0.
int SetWindowCaption(const char* text);  // Shift-JIS, kept to 255 bytes
int SetWindowIconResource(int id);
int SetWindowScaleRate(double rate);  // restyles the window in window mode
int SetWindowModeFlag(int windowMode);
// Switches between window (1) and full screen (0) with the window up: the
// screen mode's result, 0 when nothing changes.
int ChangeWindowMode(int windowMode);

// --- Mouse.
int ShowMouseCursor(int show);
// Screen coordinates: in window mode relative to the client area and divided
// by the extend rate. Either pointer may be null.
int ReadMousePosition(int* x, int* y);
int MoveMouseCursor(int x, int y);  // clamped to the screen
int TakeMouseWheelDelta();          // notches since the last call
// Brings the system cursor's display count to -1 (hidden), from any count.
void HideSystemCursor();
// The desktop: planes x bits per pixel of the screen.
int ReadDesktopColorBits();
// Desktop width, height and colour bits into the window state.
void RecordDesktopMetrics();

// --- Window operations.
// Registers the window class and creates and shows the main window (part of
// the library start-up); 0, or -1 after the failure's log line.
int CreateMainWindow();
int RestyleWindow();
int FitWindowToScreen();
int UpdateClientArea(LPARAM position);  // WM_MOVE
int GetClientRectOnScreen(RECT* rect);
int ForceForegroundWindow(HWND window, int topmost);
// Posts WM_CLOSE to the main window unless the library already did.
void PostWindowCloseOnce();
