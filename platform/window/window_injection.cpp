/*
 * Feeds made-up input to the window code by two routes. The Inject functions build SDL events and
 * push them on SDL's queue, where TranslateWaitingSdlEvents later picks them up like real ones;
 * their result says only whether the queue took the event. The Script functions bypass the queue
 * and change the IME state at once, so they need the video thread and a live window.
 */
#include "platform/window/window_injection.h"

#include "platform/input/ime_bus.h"
#include "platform/input/ime_composition.h"
#include "platform/input/virtual_keys.h"
#include "platform/window/window_internal.h"

#include <atomic>
#include <cstring>

namespace {

// A window that is not live gives id 0; the event is still pushed, and the lookup in Translate
// decides what becomes of it.
Uint32 IdOf(HWND window) { return IsLiveWindow(window) ? window->sdlId : 0; }

// SDL copies the event, so a local one will do. Both a filtered event (0) and an error (negative)
// count as failure.
bool Push(SDL_Event& event) { return SDL_PushEvent(&event) == 1; }

bool PushWindowEvent(HWND window, SDL_WindowEventID id, int data1 = 0, int data2 = 0) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = IdOf(window);
  event.window.event = static_cast<Uint8>(id);
  event.window.data1 = data1;
  event.window.data2 = data2;
  return Push(event);
}

bool PushDrop(HWND window, SDL_EventType type, const char* file) {
  SDL_Event event{};
  event.type = type;
  event.drop.windowID = IdOf(window);
  // The event needs its own copy, because OnDrop frees it with SDL_free. Once pushed, the copy
  // belongs to the queue; after a failed push it is freed here.
  event.drop.file = file ? SDL_strdup(file) : nullptr;
  if (Push(event)) return true;
  SDL_free(event.drop.file);
  return false;
}

// The reverse of ModifiersOf. The left-hand key stands for either, since the KMOD_SHIFT, KMOD_CTRL
// and KMOD_ALT masks cover both sides.
Uint16 ModOf(UINT modifiers) {
  Uint16 mod = KMOD_NONE;
  if (modifiers & MK_SHIFT) mod |= KMOD_LSHIFT;
  if (modifiers & MK_CONTROL) mod |= KMOD_LCTRL;
  if (modifiers & MK_ALT) mod |= KMOD_LALT;
  return mod;
}

}  // namespace

bool InjectCloseClick(HWND window) { return PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE); }

bool InjectQuitRequest() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  return Push(event);
}

namespace {

std::atomic<bool> g_focusWhenShown{false};

}  // namespace

void FocusWindowsWhenShown(bool on) { g_focusWhenShown = on; }

void FocusIfShownWindowsGetIt(HWND window) {
  if (g_focusWhenShown) InjectFocus(window, true);
}

bool InjectFocus(HWND window, bool gained) {
  return PushWindowEvent(window, gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}

// The modifiers travel in the event itself, so MK_ALT alone makes PostKeyDown send WM_SYSKEYDOWN.
// No release is pushed; InjectKey can send one.
bool InjectKeyDown(HWND window, WPARAM virtualKey, UINT modifiers, bool repeat) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.windowID = IdOf(window);
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = static_cast<SDL_Scancode>(ScancodeFromVirtualKey(virtualKey));
  event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
  event.key.keysym.mod = ModOf(modifiers);
  return Push(event);
}

bool InjectText(HWND window, const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  event.text.windowID = IdOf(window);
  // Text longer than the event's fixed array is cut to fit, terminator included.
  SDL_strlcpy(event.text.text, utf8, sizeof(event.text.text));
  return Push(event);
}

// Carries no modifiers: a key injected after Alt still arrives as a plain WM_KEYDOWN.
bool InjectKey(HWND window, int sdlScancode, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = IdOf(window);
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = static_cast<SDL_Scancode>(sdlScancode);
  event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
  return Push(event);
}

// Translate passes this to NoteMouseButtonEvent but posts no window message for it.
bool InjectMouseButton(HWND window, int sdlButton, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.windowID = IdOf(window);
  event.button.button = static_cast<Uint8>(sdlButton);
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  return Push(event);
}

bool InjectTextEditing(HWND window, const char* utf8, int cursorCharacters, int selectedCharacters) {
  SDL_Event event{};
  // Strictly less, to leave room for the terminator. Longer text goes in the extended event, which
  // holds a pointer instead of an array.
  if (std::strlen(utf8) < sizeof(event.edit.text)) {
    event.type = SDL_TEXTEDITING;
    event.edit.windowID = IdOf(window);
    SDL_strlcpy(event.edit.text, utf8, sizeof(event.edit.text));
    event.edit.start = cursorCharacters;
    event.edit.length = selectedCharacters;
    return Push(event);
  }
  event.type = SDL_TEXTEDITING_EXT;
  event.editExt.windowID = IdOf(window);
  // TranslateWaitingSdlEvents frees this copy once the event is translated, so it is freed here
  // only if the push fails.
  event.editExt.text = SDL_strdup(utf8);
  event.editExt.start = cursorCharacters;
  event.editExt.length = selectedCharacters;
  if (Push(event)) return true;
  SDL_free(event.editExt.text);
  return false;
}

bool InjectWheel(HWND window, int notches, bool flipped) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.windowID = IdOf(window);
  // OnWheel negates a flipped wheel again, so the window sees the sign asked for: 3 flipped is
  // pushed as -3 and arrives as three messages of +WHEEL_DELTA.
  event.wheel.y = flipped ? -notches : notches;
  event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  return Push(event);
}

// OnDrop starts its list at the first file and posts WM_DROPFILES at the closing event, so the
// order matters. With no paths there is no list and no message. If a push fails midway, the events
// before it stay queued.
bool InjectDroppedFiles(HWND window, const std::vector<std::string>& utf8Paths) {
  if (!PushDrop(window, SDL_DROPBEGIN, nullptr)) return false;
  for (const std::string& path : utf8Paths) {
    if (!PushDrop(window, SDL_DROPFILE, path.c_str())) return false;
  }
  return PushDrop(window, SDL_DROPCOMPLETE, nullptr);
}

// A size other than the known one reads as the user dragging the frame, giving WM_SIZING and then
// WM_SIZE; the same size gives WM_SIZE alone. The push itself does not resize the SDL window.
bool InjectUserResize(HWND window, int width, int height) {
  return PushWindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED, width, height);
}

bool InjectExpose(HWND window) { return PushWindowEvent(window, SDL_WINDOWEVENT_EXPOSED); }

// The position is in window pixels, not logical units; GetCursorPos converts it in full screen.
bool InjectMouseMotion(HWND window, int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = IdOf(window);
  event.motion.x = x;
  event.motion.y = y;
  return Push(event);
}

// Does nothing off the video thread; ImeBusConnected tells whether the bus is ready.
void ConnectImeBus() {
  if (OnVideoThread()) StartImeBus();
}

bool ImeBusConnected() { return ImeBusReady(); }

// Can set several clause starts, where a text editing event gives only the one selected span.
bool ScriptComposition(HWND window, const char* utf8, int cursorCharacters,
                       const std::vector<int>& clauseStartCharacters) {
  if (!OnVideoThread() || !IsLiveWindow(window)) return false;
  SetComposition(*window, utf8, cursorCharacters, clauseStartCharacters);
  return true;
}

bool ScriptCandidates(HWND window, const std::vector<std::string>& utf8Candidates, int selection, int pageSize) {
  if (!OnVideoThread() || !IsLiveWindow(window)) return false;
  SetCandidates(*window, utf8Candidates, selection, pageSize);
  return true;
}

bool ScriptImeResult(HWND window, const char* utf8) {
  if (!OnVideoThread() || !IsLiveWindow(window)) return false;
  CommitComposition(*window, utf8);
  return true;
}
