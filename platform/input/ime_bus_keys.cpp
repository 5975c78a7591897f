// SDL key events as the input method's key values. SDL names a key by the
// character it types unshifted in the desktop's layout; the shifted
// character comes from the punctuation of a US or a Japanese keyboard,
// whichever the layout's '[' position says it is.
#include "platform/input/ime_bus.h"

#include <ibus.h>

#include <cctype>
#include <cstring>

namespace {

// Matched on the keycode, so these follow the desktop's layout, while the Positioned table below
// is matched on the scancode.
struct Named {
  SDL_Keycode sym;
  unsigned keyval;
};
constexpr Named kNamedKeys[] = {
    {SDLK_RETURN, IBUS_KEY_Return},
    {SDLK_KP_ENTER, IBUS_KEY_KP_Enter},
    {SDLK_BACKSPACE, IBUS_KEY_BackSpace},
    {SDLK_TAB, IBUS_KEY_Tab},
    {SDLK_ESCAPE, IBUS_KEY_Escape},
    {SDLK_DELETE, IBUS_KEY_Delete},
    {SDLK_LEFT, IBUS_KEY_Left},
    {SDLK_RIGHT, IBUS_KEY_Right},
    {SDLK_UP, IBUS_KEY_Up},
    {SDLK_DOWN, IBUS_KEY_Down},
    {SDLK_HOME, IBUS_KEY_Home},
    {SDLK_END, IBUS_KEY_End},
    {SDLK_PAGEUP, IBUS_KEY_Page_Up},
    {SDLK_PAGEDOWN, IBUS_KEY_Page_Down},
    {SDLK_INSERT, IBUS_KEY_Insert},
    {SDLK_LSHIFT, IBUS_KEY_Shift_L},
    {SDLK_RSHIFT, IBUS_KEY_Shift_R},
    {SDLK_LCTRL, IBUS_KEY_Control_L},
    {SDLK_RCTRL, IBUS_KEY_Control_R},
    {SDLK_LALT, IBUS_KEY_Alt_L},
    {SDLK_RALT, IBUS_KEY_Alt_R},
    {SDLK_CAPSLOCK, IBUS_KEY_Caps_Lock},
};

// The Japanese keys, by position.
struct Positioned {
  SDL_Scancode scancode;
  unsigned keyval;
};
constexpr Positioned kJapaneseKeys[] = {
    {SDL_SCANCODE_INTERNATIONAL4, IBUS_KEY_Henkan},
    {SDL_SCANCODE_INTERNATIONAL5, IBUS_KEY_Muhenkan},
    {SDL_SCANCODE_INTERNATIONAL2, IBUS_KEY_Hiragana_Katakana},
    {SDL_SCANCODE_LANG1, IBUS_KEY_Henkan},
    {SDL_SCANCODE_LANG2, IBUS_KEY_Muhenkan},
};

// Unshifted and shifted characters, pair by pair.
constexpr char kUsShift[] = "`~1!2@3#4$5%6^7&8*9(0)-_=+[{]}\\|;:'\",<.>/?";
// Characters at even places are unshifted, and each is followed by its shifted form. '0' has no
// pair here, so Shift+0 stays '0'.
constexpr char kJapaneseShift[] = "1!2\"3#4$5%6&7'8(9)-=^~\\|@`[{;+:*]},<.>/?";

// Asked anew for each key, so a layout switched while running is followed.
bool JapaneseLayout() { return SDL_GetKeyFromScancode(SDL_SCANCODE_LEFTBRACKET) == '@'; }

// With Shift, '2' becomes '"' on the Japanese layout and '@' on the US one. The Ro key is settled
// by position before the table is read, because the table pairs a backslash with '|', not with
// '_'.
char Shifted(char c, SDL_Scancode scancode) {
  const bool japanese = JapaneseLayout();
  if (japanese && scancode == SDL_SCANCODE_INTERNATIONAL1) return '_';  // the Ro key
  const char* table = japanese ? kJapaneseShift : kUsShift;
  for (size_t i = 0; table[i] && table[i + 1]; i += 2) {
    if (table[i] == c) return table[i + 1];
  }
  return c;
}

// Key-down and key-up go to the bus through the same call, so the release bit is what tells them
// apart.
unsigned StateOf(const SDL_KeyboardEvent& key) {
  unsigned state = key.type == SDL_KEYUP ? IBUS_RELEASE_MASK : 0;
  if (key.keysym.mod & KMOD_SHIFT) state |= IBUS_SHIFT_MASK;
  if (key.keysym.mod & KMOD_CTRL) state |= IBUS_CONTROL_MASK;
  if (key.keysym.mod & KMOD_ALT) state |= IBUS_MOD1_MASK;
  if (key.keysym.mod & KMOD_CAPS) state |= IBUS_LOCK_MASK;
  return state;
}

// g_unichar_to_utf8 writes at most six bytes and no terminator; the zeroed array supplies it.
std::string Utf8Of(gunichar character) {
  char bytes[8] = {};
  g_unichar_to_utf8(character, bytes);
  return bytes;
}

}  // namespace

// Tries position, then name, then character. A keyval still 0 at the end makes ImeBusTakesKey
// decline the key.
BusKey BusKeyOf(const SDL_KeyboardEvent& key) {
  BusKey out;
  out.state = StateOf(key);
  const SDL_Keycode sym = key.keysym.sym;
  const SDL_Scancode scancode = key.keysym.scancode;
  for (const Positioned& p : kJapaneseKeys) {
    if (p.scancode == scancode) out.keyval = p.keyval;
  }
  if (scancode == SDL_SCANCODE_GRAVE && JapaneseLayout()) out.keyval = IBUS_KEY_Zenkaku_Hankaku;
  // Runs after the position checks, so a match by name replaces one by position.
  for (const Named& n : kNamedKeys) {
    if (n.sym == sym) out.keyval = n.keyval;
  }
  // These keys leave with text empty.
  if (out.keyval != 0) return out;
  const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
  if (sym >= 0x20 && sym < 0x7F) {
    char c = static_cast<char>(sym);
    if (std::isalpha(static_cast<unsigned char>(c))) {
      // Shift and Caps Lock cancel each other: both together give 'a', either alone 'A'. Caps Lock
      // does not touch digits or punctuation.
      const bool upper = shift != ((key.keysym.mod & KMOD_CAPS) != 0);
      c = static_cast<char>(upper ? std::toupper(c) : std::tolower(c));
    } else if (shift) {
      c = Shifted(c, scancode);
    }
    out.keyval = static_cast<unsigned char>(c);
  } else if (sym >= SDLK_KP_1 && sym <= SDLK_KP_0 && (key.keysym.mod & KMOD_NUM)) {
    // SDL orders the keypad codes 1 to 9 and then 0, so 0 needs its own case; KP_3 gives '1' + 2 =
    // '3'. Without Num Lock the keyval stays 0.
    out.keyval = sym == SDLK_KP_0 ? '0' : static_cast<unsigned>('1' + (sym - SDLK_KP_1));
  } else if (sym >= 0x80 && !(sym & SDLK_SCANCODE_MASK)) {
    // Past ASCII, a keycode without the scancode bit is a Unicode character; with the bit it names
    // a key that has no character.
    out.keyval = ibus_unicode_to_keyval(static_cast<gunichar>(sym));
  }
  // With Ctrl or Alt held, a key that is passed on must not also type its letter.
  if (!(key.keysym.mod & (KMOD_CTRL | KMOD_ALT))) out.text = TextOfKeyval(out.keyval);
  return out;
}

// OnForwardKey posts a WM_KEYDOWN for a nonzero result and falls back to TextOfKeyval on 0.
WPARAM VirtualKeyOfKeyval(unsigned keyval) {
  switch (keyval) {
    case IBUS_KEY_Return:
    case IBUS_KEY_KP_Enter: return VK_RETURN;
    case IBUS_KEY_BackSpace: return VK_BACK;
    case IBUS_KEY_Tab: return VK_TAB;
    case IBUS_KEY_Escape: return VK_ESCAPE;
    case IBUS_KEY_Delete: return VK_DELETE;
    case IBUS_KEY_Left: return VK_LEFT;
    case IBUS_KEY_Right: return VK_RIGHT;
    case IBUS_KEY_Up: return VK_UP;
    case IBUS_KEY_Down: return VK_DOWN;
    default: return 0;
  }
}

std::string TextOfKeyval(unsigned keyval) {
  const gunichar character = ibus_keyval_to_unicode(keyval);
  // Also catches the 0 that stands for a key value without a character.
  if (character < 0x20 || character == 0x7F) return {};
  return Utf8Of(character);
}
