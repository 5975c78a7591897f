/*
 * Turns a device mode into a request to the virtual display, taking a field only when its dmFields
 * bit is set; the flags have no effect.
 */
#include "platform/display/display_settings.h"

#include "platform/display/virtual_display.h"

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD) {
  if (!mode) {
    RestoreVirtualDesktopMode();
    return DISP_CHANGE_SUCCESSFUL;
  }
  const VirtualDisplayMode now = CurrentVirtualMode();
  const int width = (mode->dmFields & DM_PELSWIDTH) ? static_cast<int>(mode->dmPelsWidth) : now.width;
  const int height = (mode->dmFields & DM_PELSHEIGHT) ? static_cast<int>(mode->dmPelsHeight) : now.height;
  const int bits = (mode->dmFields & DM_BITSPERPEL) ? static_cast<int>(mode->dmBitsPerPel) : now.bits;
  // A rate not given is passed on as 0, not filled in from the current mode.
  const int rate = (mode->dmFields & DM_DISPLAYFREQUENCY) ? static_cast<int>(mode->dmDisplayFrequency) : 0;
  return SetVirtualMode(width, height, bits, rate) ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_BADMODE;
}
