/*
 * Looks up what the sound code needs to know about a sound and does its number work. A kind and a
 * number lead to a database row, the gate setting or a cached handle; the fade, frequency and
 * tempo functions turn percentages into the values a channel sets each frame. Nothing here keeps
 * state of its own.
 */
#include "game/data/sound/sound_rows.h"

#include "engine/core/api.h"
#include "game/data/files/game_ini.h"
#include "game/data/records/database.h"
#include "game/data/sound/sound_manager.h"
#include "game/data/state/data_objects.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr int32_t kVolumeContent = 1, kSpeedContent = 2, kExtraContent = 3;

int32_t SoundType(int32_t kind) { return kind + 1; }

// Clamping keeps the sign of a result too large for 32 bits: 3000000000 becomes 2147483647 instead
// of wrapping to a negative number.
int32_t ToInt(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

SoundRow ReadSoundRow(int32_t kind, int32_t number) {
  const Database& db = *TheSystemDatabase;
  const int32_t type = SoundType(kind);
  if (number < 0 || number >= SoundRowCount(kind)) return {};
  return {GetDbText(db, type, number, kSoundFileContent), GetDbInt(db, type, number, kVolumeContent),
          GetDbInt(db, type, number, kSpeedContent), GetDbInt(db, type, number, kExtraContent)};
}

// A negative count becomes 0, so ReadSoundRow's range check then refuses every number.
int32_t SoundRowCount(int32_t kind) { return std::max(GetDbDataCount(*TheSystemDatabase, SoundType(kind)), 0); }

bool SoundKindAudible(int32_t kind) {
  // The setting works like two bits, 1 for SE and 2 for BGM and BGS together; a value outside 1 to
  // 3 mutes all kinds.
  switch (kind) {
    case kSoundBgm:
    case kSoundBgs: return SEandBGM == 2 || SEandBGM == 3;
    case kSoundSe: return SEandBGM == 1 || SEandBGM == 3;
    default: return false;
  }
}

int32_t CachedSoundHandle(const SoundManager& manager, int32_t kind, int32_t number) {
  // The kind indexes a three-element array, so it is checked first.
  if (kind < kSoundBgm || kind > kSoundSe) return 0;
  const auto& cache = manager.handleCaches[kind];
  const auto entry = cache.find(number);
  return entry == cache.end() ? 0 : entry->second;
}

bool IsSoundEffectQueued(const SoundManager& manager, int32_t handle) {
  return std::any_of(manager.seQueue.begin(), manager.seQueue.end(),
                     [&](const QueuedSoundEffect& entry) { return entry.handle == handle; });
}

// With value 80 and 15 of 60 ticks left this gives 20, while FadingIn gives 60.
int32_t FadingOut(int64_t value, int32_t left, int32_t total) {
  if (total <= 0) return 0;
  return ToInt(value * left / total);
}

int32_t FadingIn(int64_t value, int32_t left, int32_t total) {
  if (total <= 0) return ToInt(value);
  // Widening total first keeps both the subtraction and the product in 64 bits.
  return ToInt(value * (int64_t{total} - left) / total);
}

int32_t SpeedFrequency(int32_t handle, int32_t speedPercent) {
  if (speedPercent == 0) return -1;
  return ToInt(int64_t{ApiQuerySoundFrequency(handle)} * speedPercent / 100);
}

int32_t MidiSpeedDepth(int32_t speedPercent) {
  const int64_t t = speedPercent;
  // Both branches meet at 0 for 100 percent: 200 gives 50, 50 gives -100.
  return ToInt(t >= 100 ? (t - 100) / 2 : 2 * t - 200);
}

bool HasSoundExtension(const std::string& name, const char* lower, const char* upper) {
  const size_t length = std::strlen(lower);
  if (name.size() < length) return false;
  // The length check above keeps this unsigned subtraction from wrapping. For "song.ogg" the loop
  // tries positions 3 and 4 and matches at 4.
  const size_t last = name.size() - length;
  for (size_t at = name.size() >= 5 ? name.size() - 5 : 0; at <= last; ++at) {
    if (name.compare(at, length, lower) == 0 || name.compare(at, length, upper) == 0) return true;
  }
  return false;
}
