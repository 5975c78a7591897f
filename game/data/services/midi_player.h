// The outside MIDI player that plays MIDI background music. None is found
// on this platform yet: the game then plays without MIDI.
#pragma once

// Chooses the player's output device (-1 the default, -1000 the other; the
// second argument 0). 0 when the player is ready; -1 when there is none.
int SetMidiDevice(int device, int flag);
// Releases the player, when one was loaded.
void ReleaseMidiDll();
