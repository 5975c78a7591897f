// Test input for the window stand-in: each call builds the SDL event that a
// person's action would make and pushes it into SDL's own queue
// (SDL_PushEvent). The window's thread turns it into messages at its next
// PeekMessageA, through the same translation as real input. Callable from
// any thread; false when SDL refused the event (video not running).
#pragma once

#include "platform/window_types.h"

#include <string>
#include <vector>

bool InjectCloseClick(HWND window);            // the close box
bool InjectQuitRequest();                      // SDL_QUIT (last window closed, a signal)
bool InjectFocus(HWND window, bool gained);
// modifiers: MK_SHIFT, MK_CONTROL, MK_ALT.
bool InjectKeyDown(HWND window, WPARAM virtualKey, UINT modifiers = 0, bool repeat = false);
bool InjectText(HWND window, const char* utf8);
bool InjectTextEditing(HWND window, const char* utf8, int cursorCharacters);
bool InjectWheel(HWND window, int notches, bool flipped = false);
bool InjectDroppedFiles(HWND window, const std::vector<std::string>& utf8Paths);
bool InjectUserResize(HWND window, int width, int height);  // the frame dragged to this size
bool InjectExpose(HWND window);
bool InjectMouseMotion(HWND window, int x, int y);           // window pixels
