// The game's three sound channels: background music (kind 0), background
// sound (kind 1) and sound effects (kind 2), sound n of kind k being row n
// of system database type k + 1. One game-wide object (TheSoundManager),
// made fresh at every start of the game.
//
// The channels play nothing yet: the library has no sound operations. The
// entries are the ones the game calls, so its frame and start-up call them
// where they belong.
#pragma once

#include <cstdint>
#include <map>

enum SoundKind : int32_t { kSoundBgm = 0, kSoundBgs = 1, kSoundSe = 2 };

struct SoundManager {
  // Per kind, sound number -> library sound handle (0 not loaded).
  std::map<int32_t, int32_t> handleCaches[3];
  // The background music now playing goes through the MIDI player.
  bool currentBgmIsMidi = false;
};

// Plays sound number of the kind with a fade of fadeFrames from position
// (ms); -1 or 65535 stops the channel.
void PlayGameSound(int32_t kind, int32_t number, int32_t fadeFrames, int32_t position);
// The channels' fades and the queued sound effects, once a frame.
void UpdateSound();
// Releases the cached sounds on a map change (flag 0 keeps those playing).
void ReleaseSounds(int32_t flag);
