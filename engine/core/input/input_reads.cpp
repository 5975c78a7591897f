// The reads the game makes: all keys, a pad's buttons, the mouse buttons,
// any input at all, and the wait for a key.
#include "engine/core/api.h"
#include "engine/core/input/input_devices.h"
#include "engine/core/library/system_record.h"
#include "engine/core/window/message_pump.h"
#include "platform/input/dik_codes.h"
#include "platform/input/input_record.h"
#include "platform/kernel/kernel.h"

#include <atomic>
#include <cstdint>

namespace {

bool Closing() {
  const SystemRecord& record = GetSystemRecord();
  return record.run.ending != 0 ||
         std::atomic_ref<const int>(record.window.endRequest).load(std::memory_order_acquire) == 1;
}

// Every read first waits while the window is inactive. Before the devices
// are set up (and unless the window closes) the read sets them up instead:
// false, with the set-up's result as the read's.
bool BeginInputRead(int* result) {
  WaitWhileInactive();
  if (InputDevicesSetUp() || Closing()) return true;
  *result = InitInputDevices();
  return false;
}

int MouseButtonBits() {
  InputDeviceRecord& input = GetInputDevices();
  if (input.multimediaMode) {
    BYTE virtualKeys[256];
    GetKeyboardState(virtualKeys);
    return (virtualKeys[VK_LBUTTON] & 0x80 ? 1 : 0) | (virtualKeys[VK_RBUTTON] & 0x80 ? 2 : 0) |
           (virtualKeys[VK_MBUTTON] & 0x80 ? 4 : 0);
  }
  if (!input.mouse) return 0;
  DIMOUSESTATE2 mouse;
  if (input.mouse->GetDeviceState(sizeof(mouse), &mouse) != DI_OK) {
    input.mouse->Acquire();
    if (input.mouse->GetDeviceState(sizeof(mouse), &mouse) != DI_OK) return 0;
  }
  int bits = 0;
  for (int i = 0; i < 8; ++i) {
    if (mouse.rgbButtons[i] & 0x80) bits |= 1 << i;
  }
  return bits;
}

}  // namespace

int ReadAllKeyStates(BYTE* buffer) {
  int result = 0;
  if (!BeginInputRead(&result)) return result;
  UpdateKeyboardState();
  const BYTE* keys = GetInputDevices().keys;
  for (int i = 0; i < 256; ++i) buffer[i] = keys[i] >> 7;
  return 0;
}

int ReadPadButtons(int pad) {
  int result = 0;
  if (!BeginInputRead(&result)) return result;
  const int64_t index = int64_t{pad & ~kPadWithKeyboard} - 1;  // any int names no pad or a pad
  int word = 0;
  if (index >= 0 && index < GetInputDevices().padCount) {
    PollJoypad(static_cast<int>(index));
    word = JoypadButtonWord(static_cast<int>(index));
  }
  if (pad & kPadWithKeyboard) {
    UpdateKeyboardState();
    word |= KeyboardPadBits();
  }
  return word;
}

int ReadMouseButtons() {
  int result = 0;
  if (!BeginInputRead(&result)) return result;
  return MouseButtonBits();
}

int TestAnyInput(int mask) {
  int result = 0;
  if (!BeginInputRead(&result)) return result;
  InputDeviceRecord& input = GetInputDevices();
  if (mask & kAnyInputKeysAndPads) {
    UpdateKeyboardState();
    // Caps Lock, Kana and Kanji are mode keys, not a press.
    for (int code = 0; code < 256; ++code) {
      if (code == DIK_CAPITAL || code == DIK_KANA || code == DIK_KANJI) continue;
      if (input.keys[code] & 0x80) return code;
    }
    for (int index = 0; index < input.padCount; ++index) {
      PollJoypad(index);
      if (JoypadButtonWord(index) != 0) return -1;
    }
  }
  if ((mask & kAnyInputMouse) && MouseButtonBits() != 0) return -1;
  return 0;
}

int WaitForAnyKey() {
  constexpr int kEverything = 7;  // keys, pads and mouse
  // Input held at the call is released first.
  while (ApiProcessMessage() == 0 && ApiTestAnyInput(kEverything) != 0) Sleep(1);
  while (ApiProcessMessage() == 0) {
    if (const int pressed = ApiTestAnyInput(kEverything)) return pressed;
    Sleep(1);
  }
  return 0;
}
