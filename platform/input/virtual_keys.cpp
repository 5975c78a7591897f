/*
 * Scancodes become virtual keys by arithmetic where both numberings run in step, and by a linear
 * search of kKeys for the rest. The reverse lookup has no table of its own: it tries scancodes in
 * rising order through the forward function, so a new row in kKeys serves both directions.
 */
#include "platform/input/virtual_keys.h"

#include <SDL.h>

#include <array>
#include <utility>

namespace {

using Pair = std::pair<SDL_Scancode, WPARAM>;

// Keys without a single letter or digit. Letters, digits, F1-F12 and the
// numeric pad's digits are ranges (below).
// clang-format off
constexpr Pair kKeys[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN},      {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},      {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},            {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_LEFT, VK_LEFT},          {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},        {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_DELETE, VK_DELETE},      {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_HOME, VK_HOME},          {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},       {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT}, {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},  {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},       {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},      {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LALT, VK_MENU},          {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY}, {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},  {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    // Punctuation at the positions of a Japanese keyboard.
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},    {SDL_SCANCODE_EQUALS, VK_OEM_7},
    {SDL_SCANCODE_INTERNATIONAL3, VK_OEM_5}, {SDL_SCANCODE_LEFTBRACKET, VK_OEM_3},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_4}, {SDL_SCANCODE_SEMICOLON, VK_OEM_PLUS},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_1},   {SDL_SCANCODE_BACKSLASH, VK_OEM_6},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_6},    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},  {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_INTERNATIONAL1, VK_OEM_102},
};
// clang-format on

}  // namespace

WPARAM VirtualKeyFromScancode(int code) {
  // The virtual key of a letter is its capital ASCII code: SDL_SCANCODE_D lies 3 past
  // SDL_SCANCODE_A and gives 'A' + 3 = 'D'.
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return 'A' + static_cast<WPARAM>(code - SDL_SCANCODE_A);
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return '1' + static_cast<WPARAM>(code - SDL_SCANCODE_1);
  // SDL numbers 0 after 9 while ASCII has '0' before '1', so this key cannot join the range above;
  // the numeric pad's 0 is apart for the same reason.
  if (code == SDL_SCANCODE_0) return '0';
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return VK_F1 + static_cast<WPARAM>(code - SDL_SCANCODE_F1);
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
    return VK_NUMPAD0 + 1 + static_cast<WPARAM>(code - SDL_SCANCODE_KP_1);
  if (code == SDL_SCANCODE_KP_0) return VK_NUMPAD0;
  for (const Pair& pair : kKeys) {
    if (pair.first == code) return pair.second;
  }
  return 0;
}

int ScancodeFromVirtualKey(WPARAM key) {
  // Where scancodes share a virtual key, the lowest one wins: VK_RETURN gives the main Return key
  // (40), not the numeric pad's Enter (88). Side codes such as VK_LSHIFT find nothing, because
  // kKeys holds only the shared ones.
  for (int code = SDL_SCANCODE_UNKNOWN + 1; code < SDL_NUM_SCANCODES; ++code) {
    if (VirtualKeyFromScancode(code) == key) return code;
  }
  return 0;
}
