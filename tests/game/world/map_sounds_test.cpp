// The map's background music and sound: the map's row of system database
// type 0 names them (contents 1 and 2); -2 leaves a channel as it is.
#include "game/world/map_sounds.h"
#include "game/data/records/database.h"
#include "game/world/map_state.h"
#include "tests/support/environment/sound_request_recorder.h"
#include "tests/support/game_state/game_state_fixture.h"

namespace {

using MapSounds = GameState;

TEST_F(MapSounds, TheMapsRowNamesItsMusicAndSound) {
  Database& db = *TheSystemDatabase;
  if (db.contents.empty()) db.contents.resize(1);
  DbTypeContents& maps = db.contents[0];
  maps.itemCodes = {2000, 1000, 1001};
  const struct {
    int32_t bgm, bgs;
    std::vector<SoundRequest> requests;
  } cases[] = {
      {4, 7, {{SoundEntry::kPlay, kSoundBgm, 4, 5, 0}, {SoundEntry::kPlay, kSoundBgs, 7, 5, 0}}},
      {-1, -2, {{SoundEntry::kPlay, kSoundBgm, -1, 5, 0}}},
      {-2, -1, {{SoundEntry::kPlay, kSoundBgs, -1, 5, 0}}},
      {-2, -2, {}},
  };
  for (const auto& c : cases) {
    maps.rows.assign(3, DbDataRow{});
    maps.rows[2].numbers = {c.bgm, c.bgs};
    TheMapState->mapId = 2;
    SoundRequestRecorder sounds;
    PlayMapSounds(*TheMapState);
    EXPECT_EQ(sounds.Requests(), c.requests) << c.bgm << " " << c.bgs;
  }
  EXPECT_TRUE(banner_.Banners().empty());
}

}  // namespace
