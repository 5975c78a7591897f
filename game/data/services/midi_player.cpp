/*
 * Answers each call that returns a value with -1, the no-player result, and ignores the rest.
 */
#include "game/data/services/midi_player.h"

int SetMidiDevice(int, int) { return -1; }
int LoadMidiIntoList(const void*, int32_t, int, int32_t) { return -1; }
int PlayMidi(int, int32_t, int32_t) { return -1; }
void StopMidi() {}
void SetMidiMasterVolume(int32_t) {}
void SetMidiTempo(int32_t) {}
void ReleaseMidiDll() {}
