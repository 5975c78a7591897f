// The keyboard's state by DIK code.
#include "engine/core/input/input_devices.h"

#include "engine/core/library/system_record.h"
#include "engine/core/window/message_pump.h"
#include "platform/input/dik_codes.h"
#include "platform/input/input_record.h"
#include "platform/kernel/kernel.h"

#include <cstring>

namespace {

// Keeps the 256-byte key table input.keys, in which bit 0x80 of a byte means the key is down, and
// turns it into joypad-style bits. UpdateKeyboardState fills the table from the virtual-key state
// alone in multimedia mode, otherwise from the keyboard device with the first key group laid over
// it on the main thread. Both paths pump messages before they sample, and both share keyboardDue
// and lastKeyboardUpdate to skip needless refreshes. KeyboardPadBits only reads the table, so a
// caller refreshes it first.
struct KeyPair {
  WPARAM virtualKey;
  int dik;
};

// Keys whose DIK state the virtual-key state overrides on the main thread:
// there the keyboard reads as the window's messages report it (Return
// includes the numeric pad's Enter, whose virtual key is the same).
// clang-format off
constexpr KeyPair kGroup1[] = {
    {'A', DIK_A}, {'B', DIK_B}, {'C', DIK_C}, {'D', DIK_D}, {'E', DIK_E}, {'F', DIK_F}, {'G', DIK_G},
    {'H', DIK_H}, {'I', DIK_I}, {'J', DIK_J}, {'K', DIK_K}, {'L', DIK_L}, {'M', DIK_M}, {'N', DIK_N},
    {'O', DIK_O}, {'P', DIK_P}, {'Q', DIK_Q}, {'R', DIK_R}, {'S', DIK_S}, {'T', DIK_T}, {'U', DIK_U},
    {'V', DIK_V}, {'W', DIK_W}, {'X', DIK_X}, {'Y', DIK_Y}, {'Z', DIK_Z},
    {'0', DIK_0}, {'1', DIK_1}, {'2', DIK_1 + 1}, {'3', DIK_1 + 2}, {'4', DIK_1 + 3}, {'5', DIK_1 + 4},
    {'6', DIK_1 + 5}, {'7', DIK_1 + 6}, {'8', DIK_1 + 7}, {'9', DIK_1 + 8},
    {VK_LEFT, DIK_LEFT}, {VK_UP, DIK_UP}, {VK_RIGHT, DIK_RIGHT}, {VK_DOWN, DIK_DOWN},
    {VK_OEM_PLUS, DIK_SEMICOLON}, {VK_OEM_1, DIK_COLON}, {VK_OEM_4, DIK_LBRACKET}, {VK_OEM_6, DIK_RBRACKET},
    {VK_OEM_3, DIK_AT}, {VK_OEM_102, DIK_BACKSLASH}, {VK_OEM_COMMA, DIK_COMMA}, {VK_OEM_MINUS, DIK_MINUS},
    {VK_OEM_5, DIK_YEN}, {VK_OEM_PERIOD, DIK_PERIOD}, {VK_OEM_2, DIK_SLASH},
    {VK_DELETE, DIK_DELETE}, {VK_ESCAPE, DIK_ESCAPE}, {VK_SPACE, DIK_SPACE}, {VK_BACK, DIK_BACK},
    {VK_TAB, DIK_TAB}, {VK_RETURN, DIK_RETURN},
    {VK_NUMPAD0, DIK_NUMPAD0}, {VK_NUMPAD0 + 1, DIK_NUMPAD1}, {VK_NUMPAD0 + 2, DIK_NUMPAD2},
    {VK_NUMPAD0 + 3, DIK_NUMPAD3}, {VK_NUMPAD0 + 4, DIK_NUMPAD4}, {VK_NUMPAD0 + 5, DIK_NUMPAD5},
    {VK_NUMPAD0 + 6, DIK_NUMPAD6}, {VK_NUMPAD0 + 7, DIK_NUMPAD7}, {VK_NUMPAD0 + 8, DIK_NUMPAD8},
    {VK_NUMPAD0 + 9, DIK_NUMPAD9},
    {VK_MULTIPLY, DIK_MULTIPLY}, {VK_ADD, DIK_ADD}, {VK_SUBTRACT, DIK_SUBTRACT}, {VK_DECIMAL, DIK_DECIMAL},
    {VK_DIVIDE, DIK_DIVIDE},
};
// clang-format on
// Keys the virtual-key state gives only on the multimedia path.
// clang-format off
constexpr KeyPair kGroup2[] = {
    {VK_RETURN, DIK_NUMPADENTER}, {VK_LSHIFT, DIK_LSHIFT}, {VK_RSHIFT, DIK_RSHIFT},
    {VK_LCONTROL, DIK_LCONTROL}, {VK_RCONTROL, DIK_RCONTROL}, {VK_PRIOR, DIK_PRIOR}, {VK_NEXT, DIK_NEXT},
    {VK_END, DIK_END}, {VK_HOME, DIK_HOME}, {VK_INSERT, DIK_INSERT}, {VK_LMENU, DIK_LMENU},
    {VK_RMENU, DIK_RMENU}, {VK_SCROLL, DIK_SCROLL}, {VK_CAPITAL, DIK_CAPITAL}, {VK_PAUSE, DIK_PAUSE},
    {VK_F1, DIK_F1}, {VK_F1 + 1, DIK_F1 + 1}, {VK_F1 + 2, DIK_F1 + 2}, {VK_F1 + 3, DIK_F1 + 3},
    {VK_F1 + 4, DIK_F1 + 4}, {VK_F1 + 5, DIK_F1 + 5}, {VK_F1 + 6, DIK_F1 + 6}, {VK_F1 + 7, DIK_F1 + 7},
    {VK_F1 + 8, DIK_F1 + 8}, {VK_F1 + 9, DIK_F10}, {VK_F1 + 10, DIK_F11}, {VK_F12, DIK_F12},
};
// clang-format on
static_assert(std::size(kGroup1) + std::size(kGroup2) == 99, "the table holds 99 pairs");

// Overwrites rather than merges: a virtual key that is up clears a down state already in the
// table. The whole byte is copied, so a held key with its toggle bit set arrives as 0x81, and
// readers have to test 0x80 instead of comparing values.
template <size_t N>
void CopyVirtualKeys(const KeyPair (&pairs)[N], const BYTE* virtualKeys, BYTE* keys) {
  for (const KeyPair& pair : pairs) keys[pair.dik] = virtualKeys[pair.virtualKey];
}

// GetKeyboardState follows the messages the calling thread has taken from its own queue, so its
// answer suits the device path only on the window's thread.
bool OnMainThread() { return GetCurrentThreadId() == GetSystemRecord().window.mainThreadId; }

// The millisecond clock moved on since the last refresh, or this is the first.
bool RefreshDue(InputDeviceRecord& input, DWORD now) { return input.keyboardDue || now != input.lastKeyboardUpdate; }

int UpdateMultimediaKeyboard(InputDeviceRecord& input, DWORD now) {
  // The order matters: messages are pumped only when a refresh is due. A nonzero ProcessMessage
  // leaves the table, the flag and the time untouched.
  if (!RefreshDue(input, now) || ProcessMessage() != 0) return 0;
  input.keyboardDue = 0;
  input.lastKeyboardUpdate = now;
  BYTE virtualKeys[256];
  GetKeyboardState(virtualKeys);
  // Codes outside the two groups have no source on this path and must read as up.
  std::memset(input.keys, 0, sizeof(input.keys));
  CopyVirtualKeys(kGroup1, virtualKeys, input.keys);
  // VK_RETURN is in both groups, so here either Enter key sets both DIK_RETURN and
  // DIK_NUMPADENTER.
  CopyVirtualKeys(kGroup2, virtualKeys, input.keys);
  return 1;
}

}  // namespace

// Returns 1 when the table was refreshed and 0 when it keeps its earlier contents, which callers
// may still read.
int UpdateKeyboardState() {
  InputDeviceRecord& input = GetInputDevices();
  const DWORD now = timeGetTime();
  if (input.multimediaMode) return UpdateMultimediaKeyboard(input, now);
  if (!input.keyboard) return 0;
  // A zero timeout makes this a poll. A signalled event lets a second refresh through within the
  // same millisecond.
  const bool signalled = input.keyboardEvent && WaitForSingleObject(input.keyboardEvent, 0) == WAIT_OBJECT_0;
  if (!RefreshDue(input, now) && !signalled) return 0;
  if (ProcessMessage() != 0) return 0;
  // Read into a local buffer first, so a failed read leaves the last good table in place.
  BYTE keys[256];
  if (input.keyboard->GetDeviceState(sizeof(keys), keys) != DI_OK) {
    // GetDeviceState fails once the device has lost its acquisition, so it is acquired again and
    // read once more. After a second failure the time stays unrecorded.
    input.keyboard->Acquire();
    if (input.keyboard->GetDeviceState(sizeof(keys), keys) != DI_OK) return 0;
  }
  std::memcpy(input.keys, keys, sizeof(keys));
  input.keyboardDue = 0;
  input.lastKeyboardUpdate = now;
  if (input.keyboardEvent) ResetEvent(input.keyboardEvent);
  // On other threads the device's bytes stand for every key.
  if (OnMainThread()) {
    BYTE virtualKeys[256];
    GetKeyboardState(virtualKeys);
    CopyVirtualKeys(kGroup1, virtualKeys, input.keys);
  }
  return 1;
}

int KeyboardPadBits() {
  const BYTE* keys = GetInputDevices().keys;
  auto down = [keys](int dik) { return (keys[dik] & 0x80) != 0; };
  int bits = 0;
  if (down(DIK_NUMPAD2) || down(DIK_DOWN)) bits |= 0x1;
  if (down(DIK_NUMPAD4) || down(DIK_LEFT)) bits |= 0x2;
  if (down(DIK_NUMPAD6) || down(DIK_RIGHT)) bits |= 0x4;
  if (down(DIK_NUMPAD8) || down(DIK_UP)) bits |= 0x8;
  // The position in this list fixes the bit: Z at 0 gives 0x10, Escape at 8 gives 0x1000 and Space
  // at 9 gives 0x2000. Inserting a key shifts the bits of those after it.
  constexpr int kButtons[] = {DIK_Z, DIK_X, DIK_C, DIK_A, DIK_S, DIK_D, DIK_Q, DIK_W, DIK_ESCAPE, DIK_SPACE};
  for (int i = 0; i < static_cast<int>(std::size(kButtons)); ++i) {
    if (down(kButtons[i])) bits |= 0x10 << i;
  }
  return bits;
}
