// What the sound manager's parts share: a sound's row of the system
// database, the "SEandBGM" gate, the fade arithmetic and the handle a cache
// holds.
#pragma once

#include <cstdint>
#include <string>

struct SoundManager;

// The content of a sound's row that holds its file name.
constexpr int32_t kSoundFileContent = 0;

// A sound's row: system database type kind + 1, row number.
struct SoundRow {
  std::string fileName;  // content 0, relative to the data folder
  int32_t volume = 0;    // content 1; 0 means 100
  int32_t speed = 0;     // content 2; 0 means the sound's own
  int32_t extra = 0;     // content 3: the loop point in ms, an SE's release value
};
// A number without a row reads as an empty row (no file: nothing plays, no
// banner), not as one database banner per content.
SoundRow ReadSoundRow(int32_t kind, int32_t number);
// Rows of the kind's type; 0 when the type has none.
int32_t SoundRowCount(int32_t kind);

// Whether "SEandBGM" lets the kind play (kinds outside 0-2 never do).
bool SoundKindAudible(int32_t kind);

// The cached handle of the number (0 when none), without adding an entry.
int32_t CachedSoundHandle(const SoundManager& manager, int32_t kind, int32_t number);

// Whether an entry of the SE queue holds the handle.
bool IsSoundEffectQueued(const SoundManager& manager, int32_t handle);

// What a fade with left of total ticks to go gives of value: fading out
// value x left / total, fading in value x (total - left) / total, truncated
// toward zero, in 64 bits and cut to the int range. A fade of no length
// (total not above 0, from a negative tick count) is over: 0 out, value in.
int32_t FadingOut(int64_t value, int32_t left, int32_t total);
int32_t FadingIn(int64_t value, int32_t left, int32_t total);

// The frequency for a speed in percent: the sound's own rate x speed / 100,
// or the own rate (-1) for speed 0.
int32_t SpeedFrequency(int32_t handle, int32_t speedPercent);

// MIDI speed depth of a speed in percent: (t - 100) / 2 from 100 on, else
// 2t - 200.
int32_t MidiSpeedDepth(int32_t speedPercent);

// Whether the text ends in the extension (".ogg"): it starts at one of the
// text's last five positions, in lower or upper case as written.
bool HasSoundExtension(const std::string& name, const char* lower, const char* upper);
