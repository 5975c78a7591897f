// The library's input: the keyboard by DIK code, the mouse buttons and up to
// eight joypads, read through the DirectInput stand-in (platform/input/dinput.h);
// when that cannot start, through the multimedia joystick functions and the
// virtual-key state, for the rest of the run. Everything here runs under
// ApiLock.
#pragma once

#include "platform/input/dinput.h"

constexpr int kJoypadSlots = 8;
// ReadPadButtons: add the keyboard's bits to the pad's.
constexpr int kPadWithKeyboard = 0x1000;
// TestAnyInput's device mask.
constexpr int kAnyInputKeysAndPads = 1;
constexpr int kAnyInputMouse = 4;

struct JoypadRecord {
  IDirectInputDevice7* device = nullptr;  // DirectInput: null for an empty slot
  GUID instance{};
  HANDLE event = nullptr;
  DIJOYSTATE state{};
  int hasZAndR = 0;  // multimedia: the joystick has Z and R axes
  DWORD lastPoll = 0;
  int pollDue = 1;  // the next poll runs whatever the clock says
};

struct InputDeviceRecord {
  int fallback = 0;  // 1 once DirectInput failed: the multimedia path from then on
  int version8 = 0;  // the object came up as interface version 8
  IDirectInput7* directInput = nullptr;
  int multimediaMode = 0;  // set up on the multimedia path
  IDirectInputDevice7* mouse = nullptr;
  IDirectInputDevice7* keyboard = nullptr;
  HANDLE keyboardEvent = nullptr;
  DWORD lastKeyboardUpdate = 0;
  int keyboardDue = 1;  // the next refresh runs whatever the clock says
  BYTE keys[256] = {};  // by DIK code, bit 7 down
  int padCount = 0;     // one past the highest slot a pad took (8 on the multimedia path)
  JoypadRecord pads[kJoypadSlots];
};

InputDeviceRecord& GetInputDevices();
bool InputDevicesSetUp();

// Sets the devices up (nothing when they are); 0, or 1 when the keyboard's
// notification cannot be set up. Failures of the keyboard or the mouse end
// the program. Fills the pump's joypad step and the activation link.
int InitInputDevices();
int EndInputDevices();
// After an activation change: the pads' cooperative levels follow it.
void ReacquireInputDevices();
// The pump's joypad step: an unplugged pad's slot is freed (it reads idle),
// a newly plugged pad takes the lowest free slot.
void StepJoypads();

// Keyboard (input_keyboard.cpp). 1 when the key state was refreshed.
int UpdateKeyboardState();
// The pad bits of the keyboard (arrows and numeric pad, Z X C A S D Q W,
// Escape, Space), from the current key state.
int KeyboardPadBits();
// Pads (input_joypads.cpp). SetUpJoypads fills the slots with the pads
// attached now; ReleaseJoypads empties every slot.
void SetUpJoypads();
void ReleaseJoypads();
void PollJoypad(int index);
// A pad's button word from its last poll: 1 down, 2 left, 4 right, 8 up,
// button k (0..23) bit 4 + k.
int JoypadButtonWord(int index);
// A multimedia axis position (0..0xFFFF) as -1000..1000.
LONG MultimediaAxisValue(DWORD position);

// The reads: each first waits while the window is inactive and, before the
// devices are set up, sets them up instead (its result is then the read's).
int ReadAllKeyStates(BYTE* buffer);  // 0 or 1 per DIK code; 0
int ReadPadButtons(int pad);         // pad from 1, 0 none; plus kPadWithKeyboard
int ReadMouseButtons();              // 1 left, 2 right, 4 middle, ...
// kAnyInputKeysAndPads: the first DIK code down (Caps Lock, Kana and Kanji
// aside), else -1 for a pad button; kAnyInputMouse: -1 for a mouse button.
// 0 for none.
int TestAnyInput(int mask);
// Waits until held input is released, then until a key, pad button or mouse
// button is pressed, pumping messages; the press (TestAnyInput), 0 when the
// pump ended the wait. The body of ApiWaitForAnyKey.
int WaitForAnyKey();
