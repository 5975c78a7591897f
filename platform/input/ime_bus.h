// The IME over an IBus bus (ime_bus.cpp, ime_bus_keys.cpp). Where the
// session has an IBus daemon, a window's IME is an input context of our own
// instead of SDL's text input: the adapter feeds it the window's keys and
// puts what the input method reports (composition, clauses, candidate list,
// result) into the window's composition source, so the library draws them
// itself. Without a bus nothing here does anything and SDL's text input
// stays the IME. GLib stays inside these files; everything runs on the video
// thread, pumped from the message pump without blocking.
#pragma once

#include "platform/window/platform_window.h"

#include <string>

// Starts connecting to the bus libibus finds (IBUS_ADDRESS, else the
// session's address file); nothing when there is none or IBUS_ADDRESS is
// set empty. Returns at once:
// the connection and the input context come in later pump rounds.
void StartImeBus();
// True once the input context exists.
bool ImeBusReady();
// Dispatches what the bus sent, without waiting.
void PumpImeBus();
// Drops the context and the connection; keys still held are let go to
// their windows.
void EndImeBus();
// The window whose IME is on over the bus (the context has the focus), or
// null (focus out).
void SetImeBusFocus(PlatformWindow* window);
// A key event of the focused window for the input method: true when it is
// taken. A taken key-down reaches the window (WM_KEYDOWN and its character)
// only when the input method answers that it passed it on.
bool ImeBusTakesKey(PlatformWindow& window, const SDL_KeyboardEvent& key);
// The input method drops its composition.
void ResetImeBus();
// Where the composition stands, in window pixels.
void SetImeBusCursorArea(const SDL_Rect& area);

// --- Keys (ime_bus_keys.cpp): an SDL key event as the input method's key
// value and modifier state; text is the character the key types when the
// input method passes it on (empty for keys that type none).
struct BusKey {
  unsigned keyval = 0;  // 0: a key the input method is not told of
  unsigned state = 0;
  std::string text;  // UTF-8
};
BusKey BusKeyOf(const SDL_KeyboardEvent& key);
// A key value the input method sends back to the window: the virtual key of
// an editing key (0 for others) and the character it types.
WPARAM VirtualKeyOfKeyval(unsigned keyval);
std::string TextOfKeyval(unsigned keyval);
