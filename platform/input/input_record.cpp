/*
 * Event writers and polling readers share atomics: one flag per SDL scancode and one word of
 * button bits. Key events also signal a registered kernel event, whose handle a mutex guards;
 * button events and ReleaseHeldInput signal nothing. GetKeyboardState reads the flags one by one,
 * so a key noted during the call may or may not show in its answer.
 */
#include "platform/input/input_record.h"

#include "platform/input/virtual_keys.h"
#include "platform/kernel/kernel.h"

#include <SDL.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

namespace {

std::array<std::atomic<bool>, SDL_NUM_SCANCODES> g_keys{};
std::atomic<unsigned> g_buttons{0};
std::mutex g_eventMutex;
HANDLE g_keyChangeEvent = nullptr;

// SDL numbers the buttons left 1, middle 2, right 3, then the extra ones.
unsigned ButtonBit(int sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1u;
    case SDL_BUTTON_RIGHT: return 2u;
    case SDL_BUTTON_MIDDLE: return 4u;
    case SDL_BUTTON_X1: return 8u;
    case SDL_BUTTON_X2: return 16u;
    default: return 0;
  }
}

// Windows keeps the left and right modifier keys apart besides the shared code.
WPARAM SideKeyOf(int scancode) {
  switch (scancode) {
    case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
    case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL: return VK_RCONTROL;
    case SDL_SCANCODE_LALT: return VK_LMENU;
    case SDL_SCANCODE_RALT: return VK_RMENU;
    default: return 0;
  }
}

}  // namespace

void NoteKeyEvent(int sdlScancode, bool down) {
  if (sdlScancode <= 0 || sdlScancode >= SDL_NUM_SCANCODES) return;
  g_keys[static_cast<size_t>(sdlScancode)].store(down, std::memory_order_relaxed);
  // The flag is stored before the event is set, so a woken thread can find the new state. Holding
  // the mutex across SetEvent means that once SetKeyChangeEvent returns, the former handle is no
  // longer signalled.
  std::lock_guard lock(g_eventMutex);
  if (g_keyChangeEvent) SetEvent(g_keyChangeEvent);
}

void NoteMouseButtonEvent(int sdlButton, bool down) {
  // An unknown button gives 0, which makes both the OR and the AND below leave the mask as it was.
  const unsigned bit = ButtonBit(sdlButton);
  if (down) {
    g_buttons.fetch_or(bit, std::memory_order_relaxed);
  } else {
    g_buttons.fetch_and(~bit, std::memory_order_relaxed);
  }
}

void ReleaseHeldInput() {
  for (auto& key : g_keys) key.store(false, std::memory_order_relaxed);
  g_buttons.store(0, std::memory_order_relaxed);
}

bool IsScancodeDown(int sdlScancode) {
  if (sdlScancode <= 0 || sdlScancode >= SDL_NUM_SCANCODES) return false;
  return g_keys[static_cast<size_t>(sdlScancode)].load(std::memory_order_relaxed);
}

unsigned MouseButtonsHeld() { return g_buttons.load(std::memory_order_relaxed); }

void SetKeyChangeEvent(HANDLE event) {
  std::lock_guard lock(g_eventMutex);
  g_keyChangeEvent = event;
}

BOOL GetKeyboardState(BYTE* states) {
  if (!states) return FALSE;
  // The caller's array must hold 256 bytes.
  std::memset(states, 0, 256);
  for (int code = 1; code < SDL_NUM_SCANCODES; ++code) {
    if (!IsScancodeDown(code)) continue;
    // Bytes are only set in this loop, so with both Shift keys held, letting go of the left one
    // still leaves VK_SHIFT at 0x80 through the right.
    if (const WPARAM key = VirtualKeyFromScancode(code); key && key < 256) states[key] = 0x80;
    if (const WPARAM side = SideKeyOf(code)) states[side] = 0x80;
  }
  const unsigned buttons = MouseButtonsHeld();
  if (buttons & 1u) states[VK_LBUTTON] = 0x80;
  if (buttons & 2u) states[VK_RBUTTON] = 0x80;
  if (buttons & 4u) states[VK_MBUTTON] = 0x80;
  return TRUE;
}
