// Test input for the window stand-in: each call builds the SDL event that a
// person's action would make and pushes it into SDL's own queue
// (SDL_PushEvent). The window's thread turns it into messages at its next
// PeekMessageA, through the same translation as real input. Callable from
// any thread; false when SDL refused the event (video not running).
#pragma once

#include "platform/window/window_types.h"

#include <string>
#include <vector>

bool InjectCloseClick(HWND window);  // the close box
bool InjectQuitRequest();            // SDL_QUIT (last window closed, a signal)
bool InjectFocus(HWND window, bool gained);
// On: every window that becomes visible gets the focus, as a window manager
// gives it to a window it shows (the offscreen driver has none, so headless
// windows otherwise never become active). Off at start.
void FocusWindowsWhenShown(bool on);
// modifiers: MK_SHIFT, MK_CONTROL, MK_ALT.
bool InjectKeyDown(HWND window, WPARAM virtualKey, UINT modifiers = 0, bool repeat = false);
// A key pressed or released, by SDL scancode (its position).
bool InjectKey(HWND window, int sdlScancode, bool down);
// sdlButton: 1 left, 2 middle, 3 right, 4 and 5 the extra buttons.
bool InjectMouseButton(HWND window, int sdlButton, bool down);
bool InjectText(HWND window, const char* utf8);
// The composition with its cursor and the span the input method selected
// (in characters); a text too long for SDL_TEXTEDITING comes as
// SDL_TEXTEDITING_EXT, as SDL sends it.
bool InjectTextEditing(HWND window, const char* utf8, int cursorCharacters, int selectedCharacters = 0);
bool InjectWheel(HWND window, int notches, bool flipped = false);
bool InjectDroppedFiles(HWND window, const std::vector<std::string>& utf8Paths);
bool InjectUserResize(HWND window, int width, int height);  // the frame dragged to this size
bool InjectExpose(HWND window);
bool InjectMouseMotion(HWND window, int x, int y);  // window pixels

// The IME over the IBus bus that IBUS_ADDRESS names, also on a headless
// video driver (which otherwise keeps SDL's text input): starts connecting;
// the input context is there some pump rounds later (ImeBusConnected).
// Video thread.
void ConnectImeBus();
bool ImeBusConnected();
// Scripted reports of an input method into the window's composition source,
// as the IBus adapter makes them (positions in characters). Video thread;
// false elsewhere or for a window that is gone.
bool ScriptComposition(HWND window, const char* utf8, int cursorCharacters,
                       const std::vector<int>& clauseStartCharacters);
// An empty list closes it.
bool ScriptCandidates(HWND window, const std::vector<std::string>& utf8Candidates, int selection, int pageSize);
bool ScriptImeResult(HWND window, const char* utf8);
