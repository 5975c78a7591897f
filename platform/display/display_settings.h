// ChangeDisplaySettingsA: the display-mode change of the no-DirectDraw
// mode, recorded on the virtual display like every mode change.
#pragma once

#include "platform/win_types.h"

// The 156-byte device mode; only the fields below are read.
struct DEVMODEA {
  BYTE dmDeviceName[32];
  WORD dmSpecVersion, dmDriverVersion, dmSize, dmDriverExtra;
  DWORD dmFields;
  BYTE dmMiddle[64];
  DWORD dmBitsPerPel, dmPelsWidth, dmPelsHeight, dmDisplayFlags, dmDisplayFrequency;
  BYTE dmTail[28];
};
static_assert(sizeof(DEVMODEA) == 156, "the device mode is 156 bytes");

constexpr DWORD DM_BITSPERPEL = 0x40000;
constexpr DWORD DM_PELSWIDTH = 0x80000;
constexpr DWORD DM_PELSHEIGHT = 0x100000;
constexpr DWORD DM_DISPLAYFREQUENCY = 0x400000;
constexpr DWORD CDS_FULLSCREEN = 0x4;
constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_BADMODE = -2;

// Null restores the desktop's mode. Fields not given keep the mode in force.
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);
