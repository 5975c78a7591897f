// SDL events into window messages, on the video thread.
#include "platform/input/ime_bus.h"
#include "platform/input/ime_composition.h"
#include "platform/input/input_record.h"
#include "platform/input/typed_text.h"
#include "platform/input/virtual_keys.h"
#include "platform/kernel/kernel.h"
#include "platform/window/window_internal.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

void Post(PlatformWindow& window, UINT message, WPARAM wParam, LPARAM lParam, UINT modifiers = 0) {
  PostToThread(window.owner, MSG{&window, message, wParam, lParam, timeGetTime(), modifiers});
}

UINT ModifiersOf(Uint16 mod) {
  UINT keys = 0;
  if (mod & KMOD_SHIFT) keys |= MK_SHIFT;
  if (mod & KMOD_CTRL) keys |= MK_CONTROL;
  if (mod & KMOD_ALT) keys |= MK_ALT;
  return keys;
}

// A key the IME over the bus takes reaches the window only if it passes it on.
void OnKey(PlatformWindow& window, const SDL_KeyboardEvent& key) {
  if (ImeBusTakesKey(window, key) || key.type != SDL_KEYDOWN) return;
  PostKeyDown(window, key);
}

void OnTextInput(PlatformWindow& window, const char* utf8) {
  EndComposition(window);
  for (unsigned char byte : TypedTextToSjis(utf8)) Post(window, WM_CHAR, byte, 1);
}

// SDL counts the cursor and the selected span in characters. The selected
// span (the clause being converted) stands as a clause of its own between
// the text before and after it.
void OnTextEditing(PlatformWindow& window, const char* utf8, int start, int length) {
  std::vector<int> clauseStarts;
  if (length > 0) clauseStarts = {start, static_cast<int>(std::min<int64_t>(int64_t{start} + length, INT32_MAX))};
  SetComposition(window, utf8, start, clauseStarts);
}

// One message per notch, as a notched wheel sends them.
void OnWheel(PlatformWindow& window, const SDL_MouseWheelEvent& wheel) {
  const int notches = std::clamp(wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y, -100, 100);
  if (notches == 0) return;
  POINT at{0, 0};
  GetCursorPos(&at);
  const WPARAM wParam =
      MAKEWPARAM(static_cast<int>(ModifiersOf(SDL_GetModState())), notches > 0 ? WHEEL_DELTA : -WHEEL_DELTA);
  for (int i = 0; i < std::abs(notches); ++i) Post(window, WM_MOUSEWHEEL, wParam, MAKELPARAM(at.x, at.y));
}

// A size we did not set ourselves is the user dragging the frame: WM_SIZING
// with the new rectangle (the edge from what changed), then WM_SIZE.
void OnSizeChanged(PlatformWindow& window, int width, int height) {
  if (window.fullScreen) {
    window.knownWidth = width;
    window.knownHeight = height;
    Post(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(window.width, window.height));
    return;
  }
  if (width != window.knownWidth || height != window.knownHeight) {
    const bool wider = width != window.knownWidth, taller = height != window.knownHeight;
    const WPARAM edge = wider && taller ? WMSZ_BOTTOMRIGHT : wider ? WMSZ_RIGHT : WMSZ_BOTTOM;
    window.knownWidth = width;
    window.knownHeight = height;
    POINT origin{0, 0};
    ClientToScreen(&window, &origin);
    window.sizingRect = RECT{origin.x, origin.y, origin.x + width, origin.y + height};
    Post(window, WM_SIZING, edge, reinterpret_cast<LPARAM>(&window.sizingRect));
  }
  Post(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
}

void OnWindowEvent(PlatformWindow& window, const SDL_WindowEvent& event) {
  const bool minimized = (SDL_GetWindowFlags(window.sdl) & SDL_WINDOW_MINIMIZED) != 0;
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: Post(window, WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      Post(window, WM_ACTIVATEAPP, 1, 0);
      Post(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, minimized), 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      Post(window, WM_ACTIVATEAPP, 0, 0);
      Post(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, minimized), 0);
      break;
    case SDL_WINDOWEVENT_EXPOSED: window.paintDue = true; break;
    case SDL_WINDOWEVENT_MOVED:
      if (!window.fullScreen) {
        window.x = event.data1;
        window.y = event.data2;
        Post(window, WM_MOVE, 0, MAKELPARAM(event.data1, event.data2));
      }
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: OnSizeChanged(window, event.data1, event.data2); break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      Post(window, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(window.knownWidth, window.knownHeight));
      break;
    default: break;
  }
}

void OnDrop(const SDL_DropEvent& drop) {
  PlatformWindow* window = FindWindowBySdlId(drop.windowID);
  if (drop.type == SDL_DROPFILE && window) {
    if (!window->openDrop) window->openDrop = NewDropList();
    AddDroppedFile(window->openDrop, drop.file);
  }
  if (drop.type == SDL_DROPCOMPLETE && window && window->openDrop) {
    Post(*window, WM_DROPFILES, reinterpret_cast<WPARAM>(window->openDrop), 0);
    window->openDrop = nullptr;
  }
  SDL_free(drop.file);
}

// Keys and mouse buttons are noted whichever window has the focus.
void NoteInput(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
    NoteKeyEvent(event.key.keysym.scancode, event.type == SDL_KEYDOWN);
  } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
    NoteMouseButtonEvent(event.button.button, event.type == SDL_MOUSEBUTTONDOWN);
  }
}

void Translate(const SDL_Event& event) {
  NoteInput(event);
  if (event.type == SDL_QUIT) {
    for (PlatformWindow* window : WindowsOfThread(GetCurrentThreadId())) Post(*window, WM_CLOSE, 0, 0);
    return;
  }
  if (event.type >= SDL_DROPFILE && event.type <= SDL_DROPCOMPLETE) {
    OnDrop(event.drop);
    return;
  }
  // Every other event we take names its window in the same place.
  PlatformWindow* window = FindWindowBySdlId(event.window.windowID);
  if (!window) return;
  switch (event.type) {
    case SDL_WINDOWEVENT: OnWindowEvent(*window, event.window); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: OnKey(*window, event.key); break;
    case SDL_TEXTINPUT: OnTextInput(*window, event.text.text); break;
    case SDL_TEXTEDITING: OnTextEditing(*window, event.edit.text, event.edit.start, event.edit.length); break;
    case SDL_TEXTEDITING_EXT:
      OnTextEditing(*window, event.editExt.text ? event.editExt.text : "", event.editExt.start, event.editExt.length);
      break;
    case SDL_MOUSEWHEEL: OnWheel(*window, event.wheel); break;
    case SDL_MOUSEMOTION:
      window->mouse = POINT{event.motion.x, event.motion.y};
      NoteMouseWindow(window);
      break;
    default: break;
  }
}

}  // namespace

void PostKeyDown(PlatformWindow& window, const SDL_KeyboardEvent& key) {
  const WPARAM virtualKey = VirtualKeyFromScancode(key.keysym.scancode);
  if (!virtualKey) return;
  const UINT modifiers = ModifiersOf(key.keysym.mod);
  const bool system = (modifiers & MK_ALT) != 0;
  // Repeat count 1, bit 29 Alt held, bit 30 key already down.
  LPARAM lParam = 1;
  if (system) lParam |= LPARAM{1} << 29;
  if (key.repeat) lParam |= LPARAM{1} << 30;
  Post(window, system ? WM_SYSKEYDOWN : WM_KEYDOWN, virtualKey, lParam, modifiers);
}

void TranslateWaitingSdlEvents() {
  PumpImeBus();
  SDL_PumpEvents();
  // The window's events only: joypad and audio events stay for their readers.
  constexpr Uint32 kRanges[][2] = {{SDL_FIRSTEVENT, SDL_MOUSEWHEEL}, {SDL_DROPFILE, SDL_DROPCOMPLETE}};
  SDL_Event event;
  for (const auto& range : kRanges) {
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, range[0], range[1]) == 1) {
      Translate(event);
      if (event.type == SDL_TEXTEDITING_EXT) SDL_free(event.editExt.text);
    }
  }
}
