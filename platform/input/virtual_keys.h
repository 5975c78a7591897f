// SDL scancodes to the virtual-key codes of WM_KEYDOWN, by key position.
#pragma once

#include "platform/window/window_types.h"

// 0 for a key without a virtual-key code here.
WPARAM VirtualKeyFromScancode(int sdlScancode);
// The first scancode of the virtual key; 0 when there is none.
int ScancodeFromVirtualKey(WPARAM virtualKey);
