// The game's three sound channels: background music (BGM, kind 0),
// background sound (BGS, kind 1) and sound effects (SE, kind 2). Sound n of
// kind k is row n of system database type k + 1: content 0 the file (in the
// data folder), 1 the volume in percent (0 means 100), 2 the speed in percent
// (0 means the sound's own), 3 the loop point in ms (BGM, BGS) or, for an SE,
// the release-after-play value. The files are loaded through the library's
// sound operations and cached by number; BGM and BGS fade in and out, SEs
// wait in a queue for their delay, MIDI music goes through the MIDI player.
// One game-wide object (TheSoundManager), made fresh at every start of the
// game. The current BGM and BGS numbers are the main interpreter's (saved
// with it).
#pragma once

#include "platform/seam.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct Database;

enum SoundKind : int32_t { kSoundBgm = 0, kSoundBgs = 1, kSoundSe = 2 };

// One queued sound effect.
struct QueuedSoundEffect {
  int32_t handle;        // -1: stop every sound effect
  int32_t delay;         // frames until it plays; below 0 once played and kept
  int32_t releaseAfter;  // above 0: kept after playing, released once it ends
};

// A channel that fades: BGM or BGS.
struct SoundChannel {
  int32_t previousHandle = 0;  // the sound fading out (0 none)
  int32_t currentHandle = 0;   // the sound fading in or playing (0 none)
  int32_t ticksLeft = -1;      // -1: no fade
  int32_t totalTicks = -1;
  int32_t targetVolume = 0;    // percent (system variable 95 or 97)
  int32_t speedPercent = 100;  // (system variable 96 or 98)
  int32_t startVolume = 0;     // the target of the sound now fading out
};

struct SoundManager {
  // Per kind, sound number -> library sound handle (0 not loaded, -1
  // refused: later requests for it do nothing).
  std::map<int32_t, int32_t> handleCaches[3];
  SoundChannel bgm, bgs;
  std::vector<QueuedSoundEffect> seQueue;
  // SE use stamps by sound number; the least recently used SE is released
  // when more than 30 are loaded.
  std::map<int32_t, int32_t> seUseStamps;
  int32_t useCounter = 0;
  // Per BGM row: 1 when its file is registered with the MIDI player.
  std::vector<uint8_t> midiFlags;
  bool currentBgmIsMidi = false;
  bool previousBgmWasMidi = false;
  // The file-name scan has run (only once the MIDI player is available).
  bool scanned = false;
  // Frames until the MIDI speed is applied again (-1 idle).
  int32_t midiSpeedCountdown = -1;
  // Per BGM and BGS row: 1 when its file is Ogg Vorbis.
  std::vector<uint8_t> bgmOggFlags, bgsOggFlags;
};

// SE loads above this release the least recently used SE.
constexpr size_t kMaxLoadedSoundEffects = 30;

// Plays sound number of the kind; -1 or 65535 stops the channel. For BGM and
// BGS ticks is the fade length in frames and startMs (from 1) where playback
// starts; for an SE ticks is the delay. "SEandBGM" of Game.ini gates it: a
// muted BGM or BGS only records the number; a muted SE does nothing.
void PlayGameSound(int32_t kind, int32_t number, int32_t ticks, int32_t startMs);
// Loads sound number of the kind into the cache without playing it. A
// missing file shows the error banner (an empty name nothing); MPEG audio
// files are refused silently.
void SoundControl(int32_t kind, int32_t number);
// Stops and deletes the cached sound and clears its entry, unless it is the
// current BGM or BGS; false when nothing was released.
bool ReleaseCachedSound(int32_t kind, int32_t number);
// Stops and deletes the cached sound of that handle; nothing for handle 0
// or -1, or the current BGM (kind 0) or BGS (kind 1).
void ReleaseSoundHandle(int32_t kind, int32_t handle);
// all: every cached sound and every library sound. Otherwise (a map change)
// the cached sounds that do not play and, for SEs, are not queued.
void ReleaseSounds(int32_t all);
// The sounds loaded: per kind, the cached sounds of the rows of system
// database type kind + 1 (a refused file holds no sound and is not counted).
// Test play shows it.
int32_t CountLoadedSounds(const SoundManager& manager, const Database& system);
// The file names (content 0 of their rows) of the sounds CountLoadedSounds
// counts: the BGM, then the BGS, then the SEs, each kind by number.
std::vector<std::string> LoadedSoundNames(const SoundManager& manager, const Database& system);
// Once a frame: the BGM and BGS fades and the SE queue.
void UpdateSound();
// -1000 while the BGM (kind 0) or BGS (kind 1) that plays is an Ogg Vorbis
// file (its length counts one second of padding), else 0.
int32_t GetOggOffset(int32_t kind);
// Reads the rows' file names: which BGM and BGS are Ogg Vorbis and, while
// the MIDI player is available, registers the MIDI BGM files with it.
void ScanSoundFiles();

// The sound values of the running game the variable-operation command
// reads: 1 and 2 the BGM and BGS numbers, 3 and 4 their play positions, 5
// and 6 their lengths in ms plus GetOggOffset; 3 and 5 are -1 for MIDI.
int32_t GetSoundValue(int32_t code);

// System variables 95-98: BGM volume, BGM speed, BGS volume, BGS speed. A
// volume write fades the channel from 0 to the new volume over 3 frames; a
// speed write changes the playing sound's frequency (a MIDI BGM's tempo).
int32_t GetSoundSystemVariable(int32_t number);
void SetSoundSystemVariable(int32_t number, int32_t value);

// The requests the event commands, move routes and the choice window make;
// tests record them.
struct SoundRequests {
  void (*playGameSound)(int32_t kind, int32_t number, int32_t ticks, int32_t startMs);
  void (*soundControl)(int32_t kind, int32_t number);
  bool (*releaseCachedSound)(int32_t kind, int32_t number);
};
extern constinit Seam<SoundRequests> SoundRequestSeam;
