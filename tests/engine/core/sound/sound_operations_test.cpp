// Loaded sounds heard through the kept headless output: what plays, at
// which volume and rate, from which buffer, and what loads are refused.
#include "engine/core/sound/sound_operations.h"
#include "engine/core/api.h"
#include "tests/engine/core/sound/sound_device_fixture.h"
#include "tests/support/media/wave_writer.h"

#include <cmath>

namespace {

class SoundOperationsTest : public SoundDeviceTest {
protected:
  // A mono 16-bit sound at 44.1 kHz: samples 1..frames, distinct and
  // within 16 bits.
  int Load(int frames, int buffers = 1) {
    samples_.clear();
    for (int i = 0; i < frames; ++i) samples_.push_back(static_cast<int16_t>(i % 30000 + 1));
    const std::string file = WaveFile(PcmFormatChunkBody(1, 44100, 16, true), Pcm16Bytes(samples_));
    return LoadSoundFile(file.data(), file.size(), buffers, -1);
  }
  std::vector<int16_t> Samples(size_t from, size_t to) const {
    return std::vector<int16_t>(samples_.begin() + static_cast<long>(from), samples_.begin() + static_cast<long>(to));
  }
  std::vector<int16_t> samples_;
};

TEST_F(SoundOperationsTest, APlayedSoundReachesTheOutputOnceAndStops) {
  const int sound = Load(1000);
  ASSERT_GE(sound, 0);
  EXPECT_EQ(QuerySoundLengthMs(sound), 22);  // 1000 x 1000 / 44100
  EXPECT_EQ(QuerySoundFrequency(sound), 44100);
  RunToFrame(100);
  ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceBack, 1), 0);
  EXPECT_EQ(IsSoundPlaying(sound), 1);
  Run(1500);
  EXPECT_EQ(KeptLeft(100, 1100), Samples(0, 1000));
  EXPECT_EQ(KeptLeft(1100, 1600), std::vector<int16_t>(500, 0));
  EXPECT_EQ(IsSoundPlaying(sound), 0);
}

// Play type 0 returns once the sound has stopped, sleeping 1 ms at a time
// on the clock.
TEST_F(SoundOperationsTest, PlayTypeZeroWaitsForTheEnd) {
  const int sound = Load(4410);  // 100 ms
  const uint64_t startUs = clock_.NowUs();
  ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceWaiting, 1), 0);
  EXPECT_EQ(IsSoundPlaying(sound), 0);
  EXPECT_GE(clock_.NowUs() - startUs, 100000u);
  EXPECT_LE(clock_.NowUs() - startUs, 102000u);
  EXPECT_EQ(KeptLeft(0, 4410), samples_);
}

TEST_F(SoundOperationsTest, LoopsUntilStoppedAndResumesWhereItStopped) {
  const int sound = Load(300);
  ASSERT_EQ(PlaySoundHandle(sound, kPlayLooping, 1), 0);
  Run(750);
  std::vector<int16_t> twice = Samples(0, 300);
  twice.insert(twice.end(), samples_.begin(), samples_.end());
  twice.insert(twice.end(), samples_.begin(), samples_.begin() + 150);
  EXPECT_EQ(KeptLeft(0, 750), twice);
  EXPECT_EQ(StopSoundPlayback(sound), 0);
  EXPECT_EQ(QuerySoundPlayPositionMs(sound), 150 * 1000 / 44100);
  Run(100);
  ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceBack, 0), 0);  // not from the top: resumes
  const uint64_t at = Frame();
  Run(200);
  EXPECT_EQ(KeptLeft(at, at + 150), Samples(150, 300));
  EXPECT_EQ(KeptLeft(at + 150, at + 200), std::vector<int16_t>(50, 0));
}

TEST_F(SoundOperationsTest, VolumesAsGains) {
  const struct {
    int volume;
    long hundredths;
  } cases[] = {{255, 0}, {1000, 0}, {128, -299}, {1, -2406}, {0, -10000}, {-5, -10000}};
  for (const auto& c : cases) EXPECT_EQ(SoundVolumeToHundredthsDb(c.volume), c.hundredths) << c.volume;

  const int sound = Load(400);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volume);
    ASSERT_EQ(SetHandleVolume(c.volume, sound), 0);
    ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceBack, 1), 0);
    const uint64_t at = Frame();
    Run(400);
    const auto gain = static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, c.hundredths / 2000.0)));
    std::vector<int16_t> expected;
    for (int16_t s : samples_) expected.push_back(static_cast<int16_t>((s * gain + 32768) >> 16));
    EXPECT_EQ(KeptLeft(at, at + 400), expected);
  }
}

TEST_F(SoundOperationsTest, DoubleFrequencyPlaysEverySecondSampleAndMinusOneRestores) {
  const int sound = Load(1000);
  ASSERT_EQ(ApplySoundFrequency(88200, sound), 0);
  EXPECT_EQ(QuerySoundFrequency(sound), 44100);
  ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceBack, 1), 0);
  Run(600);
  std::vector<int16_t> halved;
  for (size_t i = 0; i < 1000; i += 2) halved.push_back(samples_[i]);
  EXPECT_EQ(KeptLeft(0, 500), halved);
  EXPECT_EQ(KeptLeft(500, 600), std::vector<int16_t>(100, 0));
  ASSERT_EQ(ApplySoundFrequency(-1, sound), 0);
  ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceBack, 1), 0);
  const uint64_t at = Frame();
  Run(1000);
  EXPECT_EQ(KeptLeft(at, at + 1000), samples_);
}

// Five buffers in turn, each started where the one before it is: the
// sixth play comes back to the first, which still plays, and leaves it;
// from the top the next one restarts.
TEST_F(SoundOperationsTest, FiveBuffersPlayInTurn) {
  const int sound = Load(20000, 5);
  SoundRecord* record = FindSound(sound);
  ASSERT_EQ(record->bufferCount, 5);
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceBack, 0), 0);
    Run(100);
  }
  const uint64_t at = Frame();
  Run(10);
  std::vector<int16_t> fiveVoices;
  for (int16_t s : Samples(at, at + 10)) fiveVoices.push_back(static_cast<int16_t>(5 * s));
  EXPECT_EQ(KeptLeft(at, at + 10), fiveVoices);
  ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceBack, 0), 0);  // the first call's buffer again: left playing
  EXPECT_EQ(record->lastPlayed, 1);
  DWORD cursor = 0;
  ASSERT_EQ(GetSoundBufferPosition(record, 1, &cursor), 0);
  EXPECT_EQ(cursor, 510u * 2);
  ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceBack, 1), 0);  // the next from the top
  ASSERT_EQ(GetSoundBufferPosition(record, 2, &cursor), 0);
  EXPECT_EQ(cursor, 0u);
  EXPECT_EQ(IsSoundPlaying(sound), 1);
  EXPECT_EQ(StopSoundPlayback(sound), 0);
  EXPECT_EQ(IsSoundPlaying(sound), 0);
}

TEST_F(SoundOperationsTest, SeeksMoveABufferThatIsNotPlaying) {
  const int sound = Load(44100);
  EXPECT_EQ(SeekSoundMs(500, sound), 0);
  EXPECT_EQ(QuerySoundPlayPositionMs(sound), 500);
  ASSERT_EQ(PlaySoundHandle(sound, kPlayOnceBack, 0), 0);
  const uint64_t at = Frame();
  Run(100);
  EXPECT_EQ(KeptLeft(at, at + 100), Samples(22050, 22150));
  EXPECT_EQ(SeekSoundMs(100, sound), -1);  // its one buffer plays
  EXPECT_EQ(QuerySoundLengthMs(sound), 1000);
  StopSoundPlayback(sound);
  // Past either end: no position past 32 bits is asked for.
  SeekSoundMs(INT32_MAX, sound);
  EXPECT_EQ(SeekSoundMs(-5, sound), 0);
  EXPECT_EQ(QuerySoundPlayPositionMs(sound), 0);
}

TEST_F(SoundOperationsTest, RefusedLoadsLeaveNoHandle) {
  const std::string good = WaveFile(PcmFormatChunkBody(1, 8000, 16, true), Pcm16Bytes(ToneSamples(100, 1, 8000)));
  EXPECT_EQ(LoadSoundFile(good.data(), good.size(), 11, -1), -1);
  EXPECT_EQ(LoadSoundFile("not a sound", 11, 1, -1), -1);
  EXPECT_TRUE(Logged("音声ファイルのＰＣＭへの変換に失敗しました"));
  EXPECT_EQ(SelectSoundLoadType(4), -1);
  // The next handle is the table's first: nothing was left behind.
  const int first = LoadSoundFile(good.data(), good.size(), 10, -1);
  EXPECT_EQ(first & 0xFFFF, 0);
  EXPECT_EQ(FindSound(first)->bufferCount, 10);
}

// A sound with no whole sample fills no buffer: the load is refused with a
// log line, and the game goes on.
TEST_F(SoundOperationsTest, ASoundThatDecodesToNothingIsRefused) {
  const struct {
    const char* name;
    std::string file;
  } cases[] = {{"empty data", WaveFile(PcmFormatChunkBody(2, 22050, 16, true), "")},
               {"less than a frame", WaveFile(PcmFormatChunkBody(2, 22050, 16, true), "abc")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ApiLoadSoundFile(c.file.data(), static_cast<int>(c.file.size()), 5, -1), -1);
    EXPECT_TRUE(Logged("音声ファイルのＰＣＭへの変換に失敗しました"));
  }
  const std::string good = WaveFile(PcmFormatChunkBody(1, 8000, 16, true), Pcm16Bytes(ToneSamples(100, 1, 8000)));
  EXPECT_EQ(ApiLoadSoundFile(good.data(), static_cast<int>(good.size()), 1, -1) & 0xFFFF, 0);
}

// A loop point's ms x rate takes 64 bits: past about 97 s at 44.1 kHz it
// would wrap in 32.
TEST(SoundLoopPoint, MillisecondsTimesRateDoNotWrap) {
  const struct {
    int ms;
    uint32_t rate;
    int64_t sample;
  } cases[] = {
      {0, 44100, 0},           {1000, 44100, 44100},     {97391, 44100, 4294943},
      {97392, 44100, 4294987}, {100000, 44100, 4410000}, {3600000, 48000, 172800000},
      {1, 22050, 22},          {-5, 44100, 0},           {INT32_MAX, 44100, int64_t{INT32_MAX} * 44100 / 1000}};
  for (const auto& c : cases) EXPECT_EQ(SoundLoopPointSample(c.ms, c.rate), c.sample) << c.ms << " ms at " << c.rate;
}

}  // namespace
