// Keys and mouse buttons as the events taken from SDL's queue left them.
// The window stand-in notes every key and mouse-button event it takes (on the
// video thread); the keyboard and mouse stand-ins read the result. Keeping our
// own record, rather than asking SDL for its keyboard state, lets an event
// pushed into SDL's queue press a key as a person's key press does.
#pragma once

#include "platform/window/window_types.h"

// Called by the window stand-in for each event it takes.
void NoteKeyEvent(int sdlScancode, bool down);
void NoteMouseButtonEvent(int sdlButton, bool down);
// Forgets every held key and button (SDL video ended: no window, no input).
void ReleaseHeldInput();

bool IsScancodeDown(int sdlScancode);
// The buttons held: bit 0 left, 1 right, 2 middle, 3 and 4 the extra buttons.
unsigned MouseButtonsHeld();
// The event is set whenever a key goes down or up; null stops that.
void SetKeyChangeEvent(HANDLE event);

// The state of every virtual key, bit 7 set while it is down: keys by
// position (platform/input/virtual_keys.h), the side-specific Shift, Control and
// Alt codes besides the shared ones, and the mouse buttons (VK_LBUTTON,
// VK_RBUTTON, VK_MBUTTON). Toggle bits are not kept.
BOOL GetKeyboardState(BYTE* states);
