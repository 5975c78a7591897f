// The game's three sound channels: background music (kind 0), background
// sound (kind 1) and sound effects (kind 2), sound n of kind k being row n
// of system database type k + 1. One game-wide object (TheSoundManager),
// made fresh at every start of the game.
//
// The channels play nothing yet: the library has no sound operations. The
// entries are the ones the game calls, so its frame, start-up and commands
// call them where they belong; until the channels play, the manager keeps
// what each entry was asked in its requests, until the next sound update.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

enum SoundKind : int32_t { kSoundBgm = 0, kSoundBgs = 1, kSoundSe = 2 };

// An entry the game called: play (PlayGameSound), load into the cache
// (SoundControl) or release from it (ReleaseCachedSound).
enum class SoundEntry : uint8_t { kPlay, kLoad, kRelease };
struct SoundRequest {
  SoundEntry entry;
  int32_t kind, number;
  int32_t fadeFrames = 0, position = 0;  // of a play
  bool operator==(const SoundRequest&) const = default;
};

struct SoundManager {
  // Per kind, sound number -> library sound handle (0 not loaded).
  std::map<int32_t, int32_t> handleCaches[3];
  // The background music now playing goes through the MIDI player.
  bool currentBgmIsMidi = false;
  // The entries called since the last sound update, in order.
  std::vector<SoundRequest> requests;
};

// Plays sound number of the kind with a fade of fadeFrames from position
// (ms); -1 or 65535 stops the channel.
void PlayGameSound(int32_t kind, int32_t number, int32_t fadeFrames, int32_t position);
// Loads sound number of the kind into the cache without playing it.
void SoundControl(int32_t kind, int32_t number);
// Stops and deletes the cached sound unless it is the background music or
// sound now playing; false when nothing was released.
bool ReleaseCachedSound(int32_t kind, int32_t number);
// The channels' fades and the queued sound effects, once a frame.
void UpdateSound();
// Releases the cached sounds on a map change (flag 0 keeps those playing).
void ReleaseSounds(int32_t flag);
