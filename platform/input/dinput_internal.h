// Shared inside the DirectInput stand-in only: the device record and the
// SDL joysticks behind it.
#pragma once

#include "platform/input/dinput.h"

#include <SDL.h>

enum class InputDeviceKind { kKeyboard, kMouse, kJoystick };

struct AxisSetting {
  LONG min = 0, max = 65535;
  DWORD deadZone = 0;  // 0..10000 of the half range
};

struct InputDeviceState {
  ULONG references = 1;
  InputDeviceKind kind = InputDeviceKind::kKeyboard;
  const DIDATAFORMAT* format = nullptr;
  bool acquired = false;
  DWORD cooperativeLevel = 0;
  DWORD bufferSize = 0;
  HANDLE event = nullptr;
  // Joysticks.
  SDL_JoystickID id = -1;
  SDL_GameController* controller = nullptr;  // null: a plain joystick
  SDL_Joystick* joystick = nullptr;
  AxisSetting axes[6];  // by DIJOFS offset / 4: X, Y, Z, Rx, Ry, Rz
};

// --- SDL joysticks (dinput_joysticks.cpp).
// Starts or stops SDL's joystick and game-controller subsystems.
bool StartSdlJoysticks();
void StopSdlJoysticks();
// Takes SDL's joystick news: updates the joysticks, drains their events
// from SDL's queue and sets the notification event of every opened device
// that had input.
void TakeSdlJoystickNews();
GUID JoystickInstanceGuid(SDL_JoystickID id);
// False for a GUID that names no joystick.
bool JoystickIdOfGuid(const GUID& guid, SDL_JoystickID* id);
// The device index of an attached joystick; -1 when it is gone.
int JoystickDeviceIndex(SDL_JoystickID id);
// Opens the attached joystick into the device record (kept in the list of
// opened devices); false when it cannot be opened.
bool OpenSdlJoystick(InputDeviceState& device, int deviceIndex);
void CloseSdlJoystick(InputDeviceState& device);
bool IsSdlJoystickAttached(const InputDeviceState& device);
void ReadSdlJoystick(const InputDeviceState& device, DIJOYSTATE* state);
// Names in Shift-JIS, as GetDeviceInfo and EnumDevices report them.
void DescribeJoystick(int deviceIndex, DIDEVICEINSTANCEA* instance);
