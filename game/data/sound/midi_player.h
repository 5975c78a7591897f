// The outside MIDI player that plays MIDI background music, reached through
// one forwarder per entry point. The player is the platform's stand-in
// (platform/sound/midi_player.h), loaded by the first SetMidiDevice whether or not
// the game folder holds the player's library; while it is not loaded every
// forwarder fails (-1) or does nothing, and the game plays without MIDI.
#pragma once

#include <cstdint>
#include <string>

// Loads the player when it is not loaded (a message box with the library's
// path when it cannot be), then chooses its output device (-1 the default,
// -1000 the other; the second argument 0). 0 when the player is ready; -1
// when there is none.
int SetMidiDevice(int device, int flag);
// Registers a song's file image under a list number (background music row
// + 1); the flag is 1. -1 for no player or no MIDI file.
int LoadMidiIntoList(const void* image, int32_t size, int flag, int32_t listNumber);
// Why LoadMidiIntoList refuses a file image, in a few English words for the
// log; "the MIDI player is not loaded" when the image itself is a song.
const char* MidiFileRefusal(const void* image, int32_t size);
// What the song of a list number leaves out for holding more at one tick
// than the player starts at once, in a few English words for the log;
// empty when nothing.
std::string MidiRowLeftOut(int32_t listNumber);
// Once a play: words for the log when the song that plays has had events
// dropped for coming faster than the player starts them; null otherwise.
const char* TakeMidiDropNote();
// Starts the player's synthesiser, which its load holds so that the
// SoundFont's samples load beside the game's frames, not beside its
// start-up (the frame loop calls it after its first pass); nothing when
// there is no player or it has started.
void StartMidiSynthesiser();
// Plays the song of a list number, looping, from startMs; the flag is 1.
// -1 for no player or no song under the number.
int PlayMidi(int flag, int32_t listNumber, int32_t startMs);
// Stops playback.
void StopMidi();
// Output level in hundredths of a decibel, -2500 (silent) to 0.
void SetMidiMasterVolume(int32_t volume);
// Speed depth: 0 normal, -100 half speed, 50 double.
void SetMidiTempo(int32_t depth);
// Releases the player, when one was loaded.
void ReleaseMidiDll();
