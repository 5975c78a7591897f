// Sound effects through the sound manager, heard in the kept output: their
// delay, stop requests, volume and speed from their rows, the files refused
// or missing, release after playing, and the limit of loaded effects; the
// count and the files of loaded sounds of every kind.
#include "engine/core/api.h"
#include "game/data/records/database.h"
#include "game/data/records/game_text.h"
#include "platform/sjis.h"
#include "tests/game/data/sound/sound_manager_fixture.h"
#include "tests/support/media/mpeg_audio_fixture.h"
#include "tests/support/media/wave_writer.h"

#include <string>
#include <vector>

namespace {

class SoundEffects : public SoundManagerTest {
protected:
  void SetUp() override {
    SoundManagerTest::SetUp();
    PutFile("se200.wav", ConstantWave(200, true, true));
    PutFile("se1000.wav", ConstantWave(1000, true, true));
    PutFile("se400.wav", ConstantWave(400, true, true));
  }
  // A fresh manager with nothing loaded, as at a start of the game.
  void Restart() {
    ApiDeleteAllSounds();
    *TheSoundManager = SoundManager();
  }
};

TEST_F(SoundEffects, PlayAfterTheirDelayInFrameSteps) {
  SetRows(kSoundSe, {{"se200.wav"}});
  const struct {
    int32_t delay, frameStep;
    int firstHeard, framesHeard;
    bool keptInCache;
  } cases[] = {
      {0, 1, 0, 12, true},                           // 200 ms: 12 frames, from the request's own frame
      {1, 1, 1, 12, true},                           // as move routes ask
      {30, 1, 30, 12, true}, {30, 2, 15, 12, true},  // two ticks a frame
      {-1, 1, -1, 0, false},                         // never played, released at the first update
  };
  for (const auto& c : cases) {
    Restart();
    FrameStep = c.frameStep;
    PlayGameSound(kSoundSe, 0, c.delay, 0);
    const auto [first, count] = HeardOnTheLeft(Frames(50));
    EXPECT_EQ(first, c.firstHeard) << "delay " << c.delay << " step " << c.frameStep;
    EXPECT_EQ(count, c.framesHeard) << "delay " << c.delay << " step " << c.frameStep;
    EXPECT_EQ(Cached(kSoundSe, 0) > 0, c.keptInCache) << "delay " << c.delay;
    EXPECT_TRUE(TheSoundManager->seQueue.empty());
  }
}

TEST_F(SoundEffects, AStopRequestSilencesEveryEffectAndEmptiesTheQueue) {
  SetRows(kSoundSe, {{"se1000.wav"}, {"se200.wav"}});
  PlayGameSound(kSoundSe, 0, 0, 0);
  PlayGameSound(kSoundSe, 1, 10, 0);
  EXPECT_EQ(Frame().first, 100);
  PlayGameSound(kSoundSe, 65535, 0, 0);
  EXPECT_EQ(HeardOnTheLeft(Frames(30)).first, -1) << "the playing effect stops, the waiting one never plays";
  EXPECT_TRUE(TheSoundManager->seQueue.empty());
  EXPECT_GT(Cached(kSoundSe, 0), 0) << "stopped, still loaded";
}

TEST_F(SoundEffects, VolumeAndSpeedComeFromTheRow) {
  const struct {
    SoundRowFixture row;
    int32_t volume;
    int framesHeard;
  } cases[] = {
      {{"se400.wav", 0, 0}, 100, 24},  // 0: full volume, own speed
      {{"se400.wav", 50, 100}, 50, 24},
      {{"se400.wav", 100, 200}, 100, 12},
      {{"se400.wav", 30, 50}, 30, 48},
  };
  for (const auto& c : cases) {
    ApiDeleteAllSounds();
    *TheSoundManager = SoundManager();
    SetRows(kSoundSe, {c.row});
    PlayGameSound(kSoundSe, 0, 0, 0);
    const std::vector<HeardVolumes> heard = Frames(60);
    EXPECT_EQ(heard[2].first, c.volume) << c.row.volume;
    EXPECT_EQ(HeardOnTheLeft(heard).second, c.framesHeard) << "speed " << c.row.speed;
  }
}

TEST_F(SoundEffects, MpegAudioIsRefusedSilentlyUnlessItsFramesCarryACheck) {
  const std::vector<int16_t> tone = ToneSamples(44100 / 2, 2, 44100);
  const std::string plain = EncodeMpegAudio(tone, 2, 44100, {.infoFrame = false});
  const std::string checked = EncodeMpegAudio(tone, 2, 44100, {.infoFrame = false, .crc = true});
  ASSERT_EQ(static_cast<uint8_t>(plain[1]), 0xFB);
  ASSERT_EQ(static_cast<uint8_t>(checked[1]), 0xFA);
  const std::string lowRate = EncodeMpegAudio(ToneSamples(22050 / 2, 1, 22050), 1, 22050, {.infoFrame = false});
  ASSERT_EQ(static_cast<uint8_t>(lowRate[1]), 0xF3);
  const struct {
    const char* what;
    std::string bytes;
    bool plays;
  } cases[] = {
      {"frames FF FB", plain, false},
      {"frames FF F3", lowRate, false},
      {"an ID3 tag first", "ID3" + std::string(7, '\0') + plain, false},
      {"frames FF FA, protected by a check", checked, true},
  };
  for (const auto& c : cases) {
    Restart();
    PutFile("music.mp3", c.bytes);
    SetRows(kSoundSe, {{"music.mp3"}});
    PlayGameSound(kSoundSe, 0, 0, 0);
    EXPECT_EQ(LoudestOver(10) > 1000, c.plays) << c.what;
    EXPECT_EQ(Cached(kSoundSe, 0) == -1, !c.plays) << c.what << ": refused for good";
  }
  EXPECT_TRUE(banner_.Banners().empty());
}

// A refused file's cache entry is -1, the queue's stop request: a request
// of it, the first or a later one, must not silence the other effects.
TEST_F(SoundEffects, ARefusedEffectLeavesTheOthersPlaying) {
  const std::vector<int16_t> tone = ToneSamples(44100 / 2, 2, 44100);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"MPEG audio", EncodeMpegAudio(tone, 2, 44100, {.infoFrame = false})},
      {"a WAVE of no samples", WaveFile(PcmFormatChunkBody(2, 44100, 16, true), "")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    PutFile("refused.wav", c.bytes);
    SetRows(kSoundSe, {{"se1000.wav"}, {"refused.wav"}});
    PlayGameSound(kSoundSe, 0, 0, 0);
    EXPECT_EQ(Frame().first, 100);
    for (int request = 0; request < 2; ++request) {
      PlayGameSound(kSoundSe, 1, 0, 0);
      EXPECT_EQ(Cached(kSoundSe, 1), -1);
      EXPECT_EQ(Frame().first, 100) << "request " << request;
    }
    EXPECT_TRUE(TheSoundManager->seQueue.empty());
  }
}

TEST_F(SoundEffects, AMissingFileShowsItsBannerAnEmptyNameNothing) {
  SetRows(kSoundSe, {{""}, {"none.wav"}});
  PlayGameSound(kSoundSe, 0, 0, 0);
  EXPECT_TRUE(banner_.Banners().empty());
  PlayGameSound(kSoundSe, 1, 0, 0);
  ASSERT_EQ(banner_.Banners().size(), 1u);
  const ErrorBannerLayout& banner = banner_.Banners()[0];
  EXPECT_EQ(banner.lines[0], kFileReadErrorCaption);
  EXPECT_EQ(banner.lines[1], Utf8ToSjis("■SoundControl error:ファイル ｼｽﾃﾑDBﾀｲﾌﾟ3-1:") + DataFolder + "none.wav" +
                                 Utf8ToSjis(" が見つかりません\n"));
  EXPECT_EQ(banner.lines[2], "");
  EXPECT_EQ(HeardOnTheLeft(Frames(5)).first, -1);
  PlayGameSound(kSoundSe, 2, 0, 0);
  PlayGameSound(kSoundSe, 60000, 0, 0);
  EXPECT_EQ(banner_.Banners().size(), 1u) << "a number without a row plays nothing, silently";
}

// Content 3 above 0: the effect is released once it has played.
TEST_F(SoundEffects, ReleasedAfterPlayingWhenItsRowSaysSo) {
  PutFile("left200.wav", ConstantWave(200, true, false));
  PutFile("right200.wav", ConstantWave(200, false, true));
  SetRows(kSoundSe, {{"left200.wav", 0, 0, 1}, {"right200.wav", 0, 0, 0}});
  PlayGameSound(kSoundSe, 0, 0, 0);
  PlayGameSound(kSoundSe, 1, 0, 0);
  EXPECT_EQ(Frame(), HeardVolumes(100, 100));
  EXPECT_GT(Cached(kSoundSe, 0), 0) << "kept while it plays";
  Frames(15);
  EXPECT_EQ(Cached(kSoundSe, 0), 0) << "released once it ended";
  EXPECT_GT(Cached(kSoundSe, 1), 0);
  EXPECT_TRUE(TheSoundManager->seQueue.empty());
}

// Every request stamps its row; above 30 loaded effects the least recently
// requested one that neither plays nor waits in the queue is released.
TEST_F(SoundEffects, TheLeastRecentlyRequestedIdleEffectMakesRoom) {
  std::vector<SoundRowFixture> rows;
  for (int i = 0; i < 32; ++i) rows.push_back({"se200.wav"});
  SetRows(kSoundSe, rows);
  for (int32_t number = 0; number < 30; ++number) {
    PlayGameSound(kSoundSe, number, 0, 0);
    Frames(13);  // played to its end
  }
  PlayGameSound(kSoundSe, 0, 0, 0);    // 0 is the newest again
  PlayGameSound(kSoundSe, 1, 100, 0);  // 1 waits in the queue
  PlayGameSound(kSoundSe, 30, 0, 0);   // the 31st
  EXPECT_GT(Cached(kSoundSe, 0), 0);
  EXPECT_GT(Cached(kSoundSe, 1), 0);
  EXPECT_EQ(Cached(kSoundSe, 2), 0) << "the least recently requested idle one";
  EXPECT_GT(Cached(kSoundSe, 3), 0);
  EXPECT_GT(Cached(kSoundSe, 30), 0);
  Frames(13);
  PlayGameSound(kSoundSe, 31, 0, 0);
  EXPECT_EQ(Cached(kSoundSe, 3), 0);
  EXPECT_EQ(HeardOnTheLeft(Frames(3)).first, 0) << "the new one plays";
}

}  // namespace

// The test play's count and list of loaded sounds: over the three kinds, the
// rows of each kind's type that hold a sound, listed by their files. A
// refused file holds none, and a cached sound whose row the database no
// longer has is neither counted nor listed.
TEST_F(SoundEffects, LoadedSoundsAreCountedAndListedOverTheThreeKinds) {
  PutFile("refused.mp3", EncodeMpegAudio(ToneSamples(44100 / 2, 2, 44100), 2, 44100, {.infoFrame = false}));
  SetRows(kSoundBgm, {{"se1000.wav"}});
  SetRows(kSoundBgs, {{"se400.wav"}, {"se200.wav"}});
  SetRows(kSoundSe, {{"se200.wav"}, {"refused.mp3"}});
  const SoundManager& manager = *TheSoundManager;
  EXPECT_EQ(CountLoadedSounds(manager, *TheSystemDatabase), 0);
  SoundControl(kSoundBgm, 0);
  SoundControl(kSoundBgs, 1);
  SoundControl(kSoundSe, 0);
  SoundControl(kSoundSe, 1);
  ASSERT_EQ(Cached(kSoundSe, 1), -1);
  EXPECT_EQ(CountLoadedSounds(manager, *TheSystemDatabase), 3);
  EXPECT_EQ(LoadedSoundNames(manager, *TheSystemDatabase),
            (std::vector<std::string>{"se1000.wav", "se200.wav", "se200.wav"}));
  SetRows(kSoundBgs, {{"se400.wav"}});
  EXPECT_EQ(CountLoadedSounds(manager, *TheSystemDatabase), 2);
  EXPECT_EQ(LoadedSoundNames(manager, *TheSystemDatabase), (std::vector<std::string>{"se1000.wav", "se200.wav"}));
  EXPECT_EQ(CountLoadedSounds(manager, Database{}), 0);
  EXPECT_EQ(LoadedSoundNames(manager, Database{}), std::vector<std::string>{});
}
