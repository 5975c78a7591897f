// SDL scancodes to DIK codes, by key position.
#include "platform/input/dik_codes.h"

#include <SDL.h>

#include <array>

namespace {

// One row of kKeys. MakeTable narrows dik to an unsigned char, so a code must lie in 1..255 to
// survive, 0 being the answer for a key without a code.
struct Pair {
  SDL_Scancode scancode;
  int dik;
};

// Letters and digits are ranges (below); everything else is listed.
// clang-format off
constexpr Pair kKeys[] = {
    {SDL_SCANCODE_RETURN, DIK_RETURN},           {SDL_SCANCODE_ESCAPE, DIK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, DIK_BACK},          {SDL_SCANCODE_TAB, DIK_TAB},
    {SDL_SCANCODE_SPACE, DIK_SPACE},             {SDL_SCANCODE_CAPSLOCK, DIK_CAPITAL},
    // Punctuation at the positions of a Japanese keyboard.
    {SDL_SCANCODE_MINUS, DIK_MINUS},             {SDL_SCANCODE_EQUALS, DIK_CIRCUMFLEX},
    {SDL_SCANCODE_LEFTBRACKET, DIK_AT},          {SDL_SCANCODE_RIGHTBRACKET, DIK_LBRACKET},
    {SDL_SCANCODE_BACKSLASH, DIK_RBRACKET},      {SDL_SCANCODE_NONUSHASH, DIK_RBRACKET},
    {SDL_SCANCODE_SEMICOLON, DIK_SEMICOLON},     {SDL_SCANCODE_APOSTROPHE, DIK_COLON},
    {SDL_SCANCODE_COMMA, DIK_COMMA},             {SDL_SCANCODE_PERIOD, DIK_PERIOD},
    {SDL_SCANCODE_SLASH, DIK_SLASH},             {SDL_SCANCODE_NONUSBACKSLASH, DIK_OEM_102},
    {SDL_SCANCODE_INTERNATIONAL1, DIK_BACKSLASH}, {SDL_SCANCODE_INTERNATIONAL3, DIK_YEN},
    // The Japanese mode keys: half/full width, kana, conversion.
    {SDL_SCANCODE_GRAVE, DIK_KANJI},             {SDL_SCANCODE_LANG5, DIK_KANJI},
    {SDL_SCANCODE_INTERNATIONAL2, DIK_KANA},     {SDL_SCANCODE_LANG3, DIK_KANA},
    {SDL_SCANCODE_LANG4, DIK_KANA},              {SDL_SCANCODE_INTERNATIONAL4, DIK_CONVERT},
    {SDL_SCANCODE_INTERNATIONAL5, DIK_NOCONVERT},
    {SDL_SCANCODE_F11, DIK_F11},                 {SDL_SCANCODE_F12, DIK_F12},
    {SDL_SCANCODE_F13, DIK_F13},                 {SDL_SCANCODE_F14, DIK_F14},
    {SDL_SCANCODE_F15, DIK_F15},
    {SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ},       {SDL_SCANCODE_SCROLLLOCK, DIK_SCROLL},
    {SDL_SCANCODE_PAUSE, DIK_PAUSE},             {SDL_SCANCODE_INSERT, DIK_INSERT},
    {SDL_SCANCODE_HOME, DIK_HOME},               {SDL_SCANCODE_PAGEUP, DIK_PRIOR},
    {SDL_SCANCODE_DELETE, DIK_DELETE},           {SDL_SCANCODE_END, DIK_END},
    {SDL_SCANCODE_PAGEDOWN, DIK_NEXT},           {SDL_SCANCODE_RIGHT, DIK_RIGHT},
    {SDL_SCANCODE_LEFT, DIK_LEFT},               {SDL_SCANCODE_DOWN, DIK_DOWN},
    {SDL_SCANCODE_UP, DIK_UP},
    // The numeric pad.
    {SDL_SCANCODE_NUMLOCKCLEAR, DIK_NUMLOCK},    {SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, DIK_MULTIPLY},    {SDL_SCANCODE_KP_MINUS, DIK_SUBTRACT},
    {SDL_SCANCODE_KP_PLUS, DIK_ADD},             {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
    {SDL_SCANCODE_KP_1, DIK_NUMPAD1},            {SDL_SCANCODE_KP_2, DIK_NUMPAD2},
    {SDL_SCANCODE_KP_3, DIK_NUMPAD3},            {SDL_SCANCODE_KP_4, DIK_NUMPAD4},
    {SDL_SCANCODE_KP_5, DIK_NUMPAD5},            {SDL_SCANCODE_KP_6, DIK_NUMPAD6},
    {SDL_SCANCODE_KP_7, DIK_NUMPAD7},            {SDL_SCANCODE_KP_8, DIK_NUMPAD8},
    {SDL_SCANCODE_KP_9, DIK_NUMPAD9},            {SDL_SCANCODE_KP_0, DIK_NUMPAD0},
    {SDL_SCANCODE_KP_PERIOD, DIK_DECIMAL},       {SDL_SCANCODE_KP_EQUALS, DIK_NUMPADEQUALS},
    {SDL_SCANCODE_KP_COMMA, DIK_NUMPADCOMMA},
    // Modifiers and system keys.
    {SDL_SCANCODE_LCTRL, DIK_LCONTROL},          {SDL_SCANCODE_RCTRL, DIK_RCONTROL},
    {SDL_SCANCODE_LSHIFT, DIK_LSHIFT},           {SDL_SCANCODE_RSHIFT, DIK_RSHIFT},
    {SDL_SCANCODE_LALT, DIK_LMENU},              {SDL_SCANCODE_RALT, DIK_RMENU},
    {SDL_SCANCODE_LGUI, DIK_LWIN},               {SDL_SCANCODE_RGUI, DIK_RWIN},
    {SDL_SCANCODE_APPLICATION, DIK_APPS},
};
// clang-format on

// The letters A-Z in alphabetical order, as SDL numbers them.
constexpr int kLetters[26] = {DIK_A, DIK_B, DIK_C, DIK_D, DIK_E, DIK_F, DIK_G, DIK_H, DIK_I,
                              DIK_J, DIK_K, DIK_L, DIK_M, DIK_N, DIK_O, DIK_P, DIK_Q, DIK_R,
                              DIK_S, DIK_T, DIK_U, DIK_V, DIK_W, DIK_X, DIK_Y, DIK_Z};

// Builds the whole scancode-to-DIK table during compilation. The ranges are written first and
// kKeys last, so a row in kKeys would win over a range that covers the same scancode.
constexpr std::array<unsigned char, SDL_NUM_SCANCODES> MakeTable() {
  // The zero fill is what gives every scancode not written below the answer 0.
  std::array<unsigned char, SDL_NUM_SCANCODES> table{};
  // DIK codes of letters follow the rows of the keyboard, not the alphabet, so they need kLetters
  // instead of an offset: i = 0 writes DIK_A and i = 25 writes DIK_Z.
  for (int i = 0; i < 26; ++i) table[SDL_SCANCODE_A + i] = static_cast<unsigned char>(kLetters[i]);
  // 1-9 and 0 run in the same order in both numberings.
  for (int i = 0; i < 10; ++i) table[SDL_SCANCODE_1 + i] = static_cast<unsigned char>(DIK_1 + i);
  // Only F1 to F10 run on without a gap in both numberings. The DIK codes of F11 and later keys
  // sit elsewhere, which is why kKeys lists them one by one.
  for (int i = 0; i < 10; ++i) table[SDL_SCANCODE_F1 + i] = static_cast<unsigned char>(DIK_F1 + i);
  // Several scancodes may share one DIK code, as SDL_SCANCODE_GRAVE and SDL_SCANCODE_LANG5 both
  // give DIK_KANJI. The table therefore cannot be turned round into a single scancode per code.
  for (const Pair& pair : kKeys) table[pair.scancode] = static_cast<unsigned char>(pair.dik);
  return table;
}

// Being constexpr, the table is constant data that threads can read without a lock, and an index
// outside it in MakeTable stops the build instead of corrupting memory.
constexpr std::array<unsigned char, SDL_NUM_SCANCODES> kTable = MakeTable();

}  // namespace

// A lookup in kTable. The result 0 covers both a scancode out of range and a key that has no DIK
// code, and callers cannot tell the two apart.
int DikFromScancode(int sdlScancode) {
  // SDL_SCANCODE_UNKNOWN, which is 0, passes this check and reads an entry that MakeTable leaves
  // at 0.
  if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
  // The entries are unsigned, so codes above 127 stay positive: DIK_RCONTROL, 0x9D, comes back as
  // 157.
  return kTable[static_cast<size_t>(sdlScancode)];
}
