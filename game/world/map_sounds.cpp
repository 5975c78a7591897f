/*
 * Reads two sound numbers from the current map's row of the system database and hands each to the
 * sound manager with a fade of 5, unless it is -2; both numbers are read before the first request
 * goes out.
 */
#include "game/world/map_sounds.h"

#include "game/data/records/database.h"
#include "game/data/sound/sound_manager.h"
#include "game/data/state/data_objects.h"
#include "game/world/map_state.h"

namespace {

constexpr int32_t kMapSettingsType = 0;  // of the system database, a row per map
constexpr int32_t kBgmContent = 1, kBgsContent = 2;
constexpr int32_t kUnchanged = -2;
constexpr int32_t kMapSoundFade = 5;

}  // namespace

void PlayMapSounds(const MapState& state) {
  const Database& db = *TheSystemDatabase;
  const int32_t bgm = GetDbInt(db, kMapSettingsType, state.mapId, kBgmContent);
  const int32_t bgs = GetDbInt(db, kMapSettingsType, state.mapId, kBgsContent);
  if (bgm != kUnchanged) SoundRequestSeam->playGameSound(kSoundBgm, bgm, kMapSoundFade, 0);
  if (bgs != kUnchanged) SoundRequestSeam->playGameSound(kSoundBgs, bgs, kMapSoundFade, 0);
}
