#include "game/data/services/midi_player.h"

int SetMidiDevice(int, int) { return -1; }
void ReleaseMidiDll() {}
