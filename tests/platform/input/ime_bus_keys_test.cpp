// SDL key events as the key values an IBus input method is told, and the
// character a key types when the input method passes it on.
#include "platform/input/ime_bus.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// Press or release is carried by the event's type alone: the braces zero all fields not assigned
// here, so key.state reads 0 even for a press.
SDL_KeyboardEvent Key(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool down = true) {
  SDL_KeyboardEvent key{};
  key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  key.keysym.scancode = scancode;
  key.keysym.sym = sym;
  key.keysym.mod = mod;
  return key;
}

// Key values and masks as the input method's protocol has them.
constexpr unsigned kShift = 1, kLock = 2, kControl = 4, kRelease = 1u << 30;

// Each row goes through BusKeyOf once, and its key value, state and text are checked separately,
// so one mismatch doesn't hide the others.
TEST(ImeBusKeys, KeyValuesModifiersAndTypedCharacters) {
  struct Case {
    const char* name;
    SDL_KeyboardEvent key;
    // A keyval of 0 marks a key the input method is not told of. The state is a sum of mask bits:
    // Caps Lock with Shift gives 2 | 1 = 3, while Num Lock adds no bit.
    unsigned keyval, state;
    // UTF-8, empty when the key types nothing; the layout's 0xE9 becomes the two bytes C3 A9.
    const char* text;
  };
  const Case cases[] = {
      {"a letter", Key(SDL_SCANCODE_A, SDLK_a), 'a', 0, "a"},
      {"Shift makes it upper case", Key(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT), 'A', kShift, "A"},
      {"Caps Lock too, Shift undoes it", Key(SDL_SCANCODE_A, SDLK_a, KMOD_CAPS | KMOD_LSHIFT), 'a', kShift | kLock,
       "a"},
      {"a shifted digit on a US keyboard", Key(SDL_SCANCODE_2, SDLK_2, KMOD_RSHIFT), '@', kShift, "@"},
      {"space", Key(SDL_SCANCODE_SPACE, SDLK_SPACE), ' ', 0, " "},
      {"Control types nothing", Key(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL), 'c', kControl, ""},
      {"Return", Key(SDL_SCANCODE_RETURN, SDLK_RETURN), 0xFF0D, 0, ""},
      {"Backspace", Key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), 0xFF08, 0, ""},
      {"a release", Key(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, false), 0xFF51, kRelease, ""},
      {"Henkan", Key(SDL_SCANCODE_INTERNATIONAL4, SDLK_UNKNOWN), 0xFF23, 0, ""},
      {"a keypad digit with Num Lock", Key(SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM), '7', 0, "7"},
      {"a keypad digit without", Key(SDL_SCANCODE_KP_7, SDLK_KP_7), 0, 0, ""},
      {"an accented letter of the layout", Key(SDL_SCANCODE_SEMICOLON, 0xE9), 0xE9, 0, "\xC3\xA9"},
      {"a key the input method is not told of", Key(SDL_SCANCODE_F5, SDLK_F5), 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BusKey key = BusKeyOf(c.key);
    EXPECT_EQ(key.keyval, c.keyval);
    EXPECT_EQ(key.state, c.state);
    EXPECT_EQ(key.text, c.text);
  }
}

// The two lookups complement each other here: Return has a virtual key but no text, 'x' has text
// but virtual key 0.
TEST(ImeBusKeys, KeysTheInputMethodSendsBack) {
  EXPECT_EQ(VirtualKeyOfKeyval(0xFF0D), 0x0Du);  // Return
  EXPECT_EQ(VirtualKeyOfKeyval(0xFF51), 0x25u);  // Left
  EXPECT_EQ(VirtualKeyOfKeyval('x'), 0u);
  EXPECT_EQ(TextOfKeyval('x'), "x");
  // This key value is not a Unicode code point: 0x4B1 must be mapped to U+30A2 before it is
  // encoded as three UTF-8 bytes.
  EXPECT_EQ(TextOfKeyval(0x4B1), "\xE3\x82\xA2");  // kana "ア"
  EXPECT_EQ(TextOfKeyval(0xFF0D), "");
}

}  // namespace
