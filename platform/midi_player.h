// The outside MIDI player's stand-in: a FluidSynth synthesiser with a
// General MIDI SoundFont and no audio driver of its own, rendered into the
// sound mixer as one more voice (platform/sound_mixer.h). The game loads it
// and calls its entry points through its own forwarders.
//
// Songs are registered by list number and play looping from a start in
// milliseconds; the master volume is the voice's gain and the speed depth
// the synthesiser's tempo. Every call takes the mixer's lock, so on the
// headless output a change takes effect at the clock's time. Nothing plays
// while the sound output is closed.
#pragma once

#include "platform/seam.h"

#include <cstdint>

struct MidiPlayerFiles {
  // The SoundFont the synthesiser loads (a file path, UTF-8).
  const char* (*soundFont)();
};
// Real: Debian's General MIDI SoundFont, /usr/share/sounds/sf2/default-GM.sf2.
// Tests put a missing file in its place.
extern constinit Seam<MidiPlayerFiles> MidiPlayerFilesSeam;

// Starts the synthesiser with the SoundFont: the stand-in of loading the
// player. True when it runs (also when it already ran); false when no
// synthesiser starts or the SoundFont does not load.
bool LoadMidiPlayer();
bool MidiPlayerLoaded();
// The entry points. Each fails (-1) or does nothing while the player is
// not loaded.
// Chooses the output device; any device number plays into the mixer. 0.
int MidiPlayerSetDevice(int device, int flag);
// Keeps a copy of a song's file under a list number, replacing what was
// there. -1 when the bytes are no standard MIDI file the synthesiser plays
// (platform/midi_file.h), and the list number is left as it was.
int MidiPlayerReadList(const void* image, int32_t size, int flag, int32_t listNumber);
// Stops what plays and plays the song of the list number from startMs (a
// time past the song's end counts round the loop; a negative one is 0),
// looping from its start at its end, at the speed depth in force. -1 for a
// number with no song (what plays goes on).
int MidiPlayerPlay(int flag, int32_t listNumber, int32_t startMs);
// Stops playing and silences the synthesiser at once.
void MidiPlayerStop();
// Hundredths of a decibel, as a sound buffer's volume: gain 10^(V/2000);
// -2500 and below silent, above 0 as 0.
void MidiPlayerMasterVolume(int32_t volume);
// Speed depth d: tempo x (100 + 2d) / 100 from 0, x (200 + d) / 200 below
// (0 normal, 50 double, -100 half), kept between x 0.001 and x 1000. Applies
// to what plays and to later songs.
void MidiPlayerTempoDepth(int32_t depth);
// Ends the synthesiser and forgets the songs, the volume and the depth.
void FreeMidiPlayer();
