// The outside MIDI player's stand-in: a synthesiser over a General MIDI
// SoundFont (platform/sound/midi_synthesiser.h), rendered into the sound mixer as
// one more voice (platform/sound/sound_mixer.h). The game loads it and calls its
// entry points through its own forwarders.
//
// Loading checks the SoundFont and holds the synthesiser's start until the
// game's frame loop has made its first pass, or a play or a wait needs it;
// then the synthesiser starts on a thread of its own, so that nobody waits
// for the SoundFont's samples: songs are registered, and the volume and
// the speed set, at once. (Started beside the game's start-up, the load's
// page faults and threads slowed the start-up's own by a sixth.) A play
// asked for before the synthesiser is there starts when it comes; on the
// headless output, whose time is the clock's, the play waits for it
// instead, so a song starts at the clock's time of the request whatever
// the loader's speed.
//
// Songs are registered by list number and play looping from a start in
// milliseconds; the master volume is the voice's gain and the speed depth
// the synthesiser's tempo. Every call takes the mixer's lock, so on the
// headless output a change takes effect at the clock's time. Nothing plays
// while the sound output is closed. Load, play and free from one thread.
#pragma once

#include "platform/seam.h"

#include <cstdint>
#include <memory>
#include <string>

class MidiSynthesiser;

struct MidiPlayerParts {
  // The SoundFont the synthesiser loads (a file path, UTF-8).
  const char* (*soundFont)();
  // Starts a synthesiser with the SoundFont, on the loader's thread; null
  // when it does not start.
  std::unique_ptr<MidiSynthesiser> (*startSynthesiser)(const std::string& soundFont);
};
// Real: Debian's General MIDI SoundFont, /usr/share/sounds/sf2/default-GM.sf2,
// and MidiSynthesiser::Start. Tests put a missing file in its place, or
// hold the start back.
extern constinit Seam<MidiPlayerParts> MidiPlayerSeam;

// The stand-in of loading the player: checks that the SoundFont reads as
// one on the outside (platform/sound/midi_synthesiser.h) and returns, the
// synthesiser's start held. True when the player is loaded (also when it
// already was); false when the SoundFont is missing or plainly no
// SoundFont. A SoundFont damaged within is found by the loader: the player
// stays loaded, and plays fail (-1) from then on.
bool LoadMidiPlayer();
bool MidiPlayerLoaded();
// Starts the held synthesiser on the loader's thread and returns; nothing
// when it is not held (started already, or no player). A play and a wait
// start it too.
void StartMidiSynthesiserLoad();
// Starts the synthesiser when it is held, then waits until it has started,
// or failed to; at once when the player is not loaded. True when it is
// there. May be called from another thread than the player's, but not
// while FreeMidiPlayer runs.
bool WaitForMidiSynthesiser();
// The entry points. Each fails (-1) or does nothing while the player is
// not loaded.
// Chooses the output device; any device number plays into the mixer. 0.
int MidiPlayerSetDevice(int device, int flag);
// Keeps a copy of a song's file under a list number, replacing what was
// there. -1 when the bytes are no standard MIDI file the synthesiser plays
// (platform/sound/midi_file.h), and the list number is left as it was.
int MidiPlayerReadList(const void* image, int32_t size, int flag, int32_t listNumber);
// Why MidiPlayerReadList refuses these bytes, in a few English words;
// null when they are a song it plays.
const char* MidiPlayerRefusal(const void* image, int32_t size);
// What the song registered under the list number left out for holding
// more at one tick than the synthesiser starts at once
// (platform/sound/midi_file.h), in a few English words for the log; empty
// when nothing, or no song is registered there.
std::string MidiPlayerLeftOut(int32_t listNumber);
// Stops what plays and plays the song of the list number from startMs (a
// time past the song's end counts round the loop; a negative one is 0),
// looping from its start at its end, at the speed depth in force. -1 for a
// number with no song (what plays goes on), or when the synthesiser could
// not start.
int MidiPlayerPlay(int flag, int32_t listNumber, int32_t startMs);
// A few English words for the log, once a play, when the song that plays
// has had events dropped for coming faster than the synthesiser starts
// them (platform/sound/midi_synthesiser.h); null otherwise.
const char* MidiPlayerTakeDropNote();
// Stops playing (or a play waiting for the synthesiser) and silences the
// synthesiser at once.
void MidiPlayerStop();
// Hundredths of a decibel, as a sound buffer's volume: gain 10^(V/2000);
// -2500 and below silent, above 0 as 0.
void MidiPlayerMasterVolume(int32_t volume);
// Speed depth d: tempo x (100 + 2d) / 100 from 0, x (200 + d) / 200 below
// (0 normal, 50 double, -100 half), kept between x 0.001 and x 1000. Applies
// to what plays and to later songs.
void MidiPlayerTempoDepth(int32_t depth);
// Ends the synthesiser and forgets the songs, the volume and the depth, at
// once: a synthesiser still held is never started, and a load under way is
// abandoned, not waited for (its loader ends what it made by itself). So
// is one under way when the process ends.
void FreeMidiPlayer();
// Waits for every load started, those abandoned too. The player never
// needs it; tests wait here for what a held start did.
void WaitForMidiLoads();
