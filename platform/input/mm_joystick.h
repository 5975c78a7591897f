// The multimedia joystick functions over the Linux joystick devices
// (/dev/input/js0, js1, ...): the engine's input path when SDL's joystick
// subsystem cannot start. Axes read 0..65535 with the centre at 0x7FFF.
#pragma once

#include "platform/window/window_types.h"

using MMRESULT = UINT;
constexpr MMRESULT JOYERR_NOERROR = 0;
constexpr MMRESULT JOYERR_PARMS = 165;
constexpr MMRESULT JOYERR_UNPLUGGED = 167;

constexpr UINT JOYCAPS_HASZ = 0x1;
constexpr UINT JOYCAPS_HASR = 0x2;
constexpr DWORD JOY_RETURNALL = 0xFF;
constexpr DWORD JOY_POVCENTERED = 0xFFFF;

struct JOYCAPSA {
  char szPname[32];  // Shift-JIS
  UINT wNumButtons;
  UINT wNumAxes;
  UINT wCaps;  // JOYCAPS_HASZ, JOYCAPS_HASR
};

struct JOYINFOEX {
  DWORD dwSize, dwFlags;
  DWORD dwXpos, dwYpos, dwZpos, dwRpos, dwUpos, dwVpos;  // axes 0-5
  DWORD dwButtons;                                       // bit n: button n + 1
  DWORD dwButtonNumber;                                  // buttons held
  DWORD dwPOV;
  DWORD dwReserved1, dwReserved2;
};

// JOYERR_PARMS for an id out of range, JOYERR_UNPLUGGED when no joystick
// answers at that id. A device that did not answer is tried again after a
// second at the earliest.
MMRESULT joyGetDevCapsA(UINT id, JOYCAPSA* caps, UINT size);
// Takes the events the device has queued since the last call.
MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info);

// --- Test hook: the folder of the devices ("js0", "js1", ...); null gives
// back /dev/input. Closes every open device.
void SetJoystickDeviceFolder(const char* folder);
