// Every start of the game stops the music, the background sound and the
// effects, deletes every sound and begins with a fresh sound manager.
#include "engine/core/api.h"
#include "game/core/start_block.h"
#include "tests/game/data/sound/sound_manager_fixture.h"
#include "tests/support/game_files/database_writer.h"
#include "tests/support/graphics/running_graphics.h"
#include "tests/support/media/wave_writer.h"

namespace {

class StartSounds : public SoundManagerTest {
protected:
  RunningGraphics graphics_;
};

TEST_F(StartSounds, EveryStartSilencesAndForgetsEverySound) {
  PutFile("left.wav", ConstantWave(5000, true, false));
  PutFile("right.wav", ConstantWave(5000, false, true));
  SetRows(kSoundBgm, {{"left.wav"}});
  SetRows(kSoundSe, {{"right.wav"}});
  PlayGameSound(kSoundBgm, 0, 0, 0);
  PlayGameSound(kSoundSe, 0, 5, 0);
  Frames(2);
  const int32_t music = Cached(kSoundBgm, 0), effect = Cached(kSoundSe, 0);
  ASSERT_GT(music, 0);
  // The start block reads the variable database afresh.
  PutDatabaseFiles(folder_, "BasicData\\CDataBase", SmallDbFixture(1));
  RunStartBlock(true);
  EXPECT_EQ(ApiIsSoundPlaying(music), -1) << "deleted";
  EXPECT_EQ(ApiIsSoundPlaying(effect), -1);
  for (int32_t kind : {kSoundBgm, kSoundBgs, kSoundSe}) EXPECT_TRUE(TheSoundManager->handleCaches[kind].empty());
  EXPECT_TRUE(TheSoundManager->seQueue.empty());
  EXPECT_EQ(TheSoundManager->bgm.targetVolume, 0);
  EXPECT_EQ(Frames(8), std::vector<HeardVolumes>(8, {0, 0})) << "the queued effect never plays";
}

}  // namespace
