// Stream sounds heard through the kept output: what their sources give, in
// which order, with which repeats and loop points, refilled by the pump.
#include "tests/engine/core/sound_stream_fixture.h"

namespace {

// Load types 1-3 make a primed stream sound; played once, it drains: its
// samples, then silence, and the ring stops once the cursor has passed the
// end.
TEST_F(StreamSoundTest, LoadTypesOneToThreeStreamAndDrainAtTheEnd) {
  const std::vector<int16_t> samples = Noise(44100, 1);
  const std::string file = MonoWave(samples);
  for (int loadType : {1, 2, 3}) {
    SCOPED_TRACE(loadType);
    const int sound = LoadAs(loadType, file);
    ASSERT_GE(sound, 0);
    const SoundRecord* record = FindSound(sound);
    EXPECT_EQ(record->stream, 1);
    EXPECT_EQ(record->s.primed, 1);
    EXPECT_EQ(record->s.sources[0].kind, loadType == 1 ? 0 : 2);
    EXPECT_EQ(QuerySoundLengthMs(sound), 1000);
    EXPECT_EQ(IsSoundPlaying(sound), 0);
    ASSERT_EQ(PlaySoundHandle(sound, 1, 1), 0);
    const uint64_t at = Frame();
    RunPumping(44100 + 10 * kPumpFrames);
    EXPECT_EQ(KeptLeft(at, at + 44100), samples);
    EXPECT_EQ(KeptLeft(at + 44100, Frame()), Silence(Frame() - at - 44100));
    EXPECT_EQ(IsSoundPlaying(sound), 0);
    EXPECT_EQ(QuerySoundPlayPositionMs(sound), 1000);
    EXPECT_EQ(DeleteSound(sound), 0);
  }
}

// Play type 3 wraps the sequence to its start, past the ring's six seconds
// too; the position counts from each restart.
TEST_F(StreamSoundTest, PlayTypeThreeWrapsToTheStart) {
  const std::vector<int16_t> samples = Noise(110250, 2);  // 2.5 s
  const int sound = LoadStream(MonoWave(samples));
  ASSERT_EQ(PlaySoundHandle(sound, 3, 1), 0);
  const uint64_t at = Frame();
  RunPumping(5 * 110250 + 22050);
  EXPECT_EQ(KeptLeft(at, at + 5 * 110250 + 22050),
            Joined({samples, samples, samples, samples, samples, Slice(samples, 0, 22050)}));
  EXPECT_EQ(IsSoundPlaying(sound), 1);
  EXPECT_EQ(QuerySoundPlayPositionMs(sound), 500);
  EXPECT_EQ(StopSoundPlayback(sound), 0);
  EXPECT_EQ(IsSoundPlaying(sound), 0);
}

// Refills that come 2.9 s apart still find a tenth of a second queued: the
// output has no gap and no sample twice.
TEST_F(StreamSoundTest, RefillsLateByAlmostThreeSecondsLeaveNoSeam) {
  const std::vector<int16_t> samples = Noise(20 * 44100, 3);
  const int sound = LoadStream(MonoWave(samples));
  ASSERT_EQ(PlaySoundHandle(sound, 1, 1), 0);
  const uint64_t at = Frame();
  RunPumping(samples.size() + 3 * 44100, 127890);  // 2.9 s
  EXPECT_EQ(KeptLeft(at, at + samples.size()), samples);
  EXPECT_EQ(IsSoundPlaying(sound), 0);
}

// Three sources of one handle play in turn, each as often as its repeat
// count says; a seek lands in the source its time falls in.
TEST_F(StreamSoundTest, ThreeSourcesPlayInTurnWithTheirRepeats) {
  const std::vector<int16_t> a = Noise(44100, 4), b = Noise(22050, 5), c = Noise(30870, 6);
  const int sound = LoadStream(MonoWave(a));
  const std::string fileB = MonoWave(b), fileC = MonoWave(c);
  ASSERT_EQ(AddStreamFromMemory(fileB.data(), fileB.size(), 1, sound, 2, -1), 0);
  ASSERT_EQ(AddStreamFromMemory(fileC.data(), fileC.size(), 0, sound, 0, -1), 0);
  EXPECT_EQ(QuerySoundLengthSamples(sound), 44100 + 22050 + 30870);
  ASSERT_EQ(PlaySoundHandle(sound, 1, 1), 0);
  uint64_t at = Frame();
  const std::vector<int16_t> sequence = Joined({a, b, b, c});
  RunPumping(sequence.size() + 20 * kPumpFrames);
  EXPECT_EQ(KeptLeft(at, at + sequence.size()), sequence);
  EXPECT_EQ(KeptLeft(at + sequence.size(), at + sequence.size() + 8000), Silence(8000));
  EXPECT_EQ(IsSoundPlaying(sound), 0);

  // 1.6 s: 0.1 s into the third source (the second counts once).
  ASSERT_EQ(SeekSoundMs(1600, sound), 0);
  ASSERT_EQ(PlaySoundHandle(sound, 1, 0), 0);
  at = Frame();
  RunPumping(30870 - 4410 + 10 * kPumpFrames);
  EXPECT_EQ(KeptLeft(at, at + 30870 - 4410), Slice(c, 4410, 30870));
  EXPECT_EQ(IsSoundPlaying(sound), 0);
  EXPECT_EQ(SeekSoundMs(2200, sound), -1);  // past the last source
}

// Play type 0 returns once the stream has drained, the pump refilling it
// and each 1 ms sleep moving the clock.
TEST_F(StreamSoundTest, PlayTypeZeroWaitsForTheEnd) {
  const std::vector<int16_t> samples = Noise(3 * 44100, 7);
  const int sound = LoadStream(MonoWave(samples));
  const uint64_t startUs = clock_.NowUs();
  ASSERT_EQ(PlaySoundHandle(sound, 0, 1), 0);
  EXPECT_EQ(IsSoundPlaying(sound), 0);
  EXPECT_GE(clock_.NowUs() - startUs, 3000000u);
  EXPECT_LE(clock_.NowUs() - startUs, 3100000u);
  EXPECT_EQ(KeptLeft(0, samples.size()), samples);
}

// fromTop 0 leaves a playing stream alone and resumes a stopped one where
// it stood; fromTop 1 restarts it from its first sample.
TEST_F(StreamSoundTest, FromTopRestartsAndOtherwiseResumes) {
  const std::vector<int16_t> samples = Noise(4 * 44100, 8);
  const int sound = LoadStream(MonoWave(samples));
  ASSERT_EQ(PlaySoundHandle(sound, 1, 1), 0);
  RunPumping(44100);
  ASSERT_EQ(PlaySoundHandle(sound, 1, 0), 0);  // plays: nothing changes
  RunPumping(22050);
  EXPECT_EQ(KeptLeft(0, 66150), Slice(samples, 0, 66150));
  ASSERT_EQ(StopSoundPlayback(sound), 0);
  EXPECT_EQ(QuerySoundPlayPositionMs(sound), 1500);
  RunPumping(10000);
  EXPECT_EQ(KeptLeft(66150, 76150), Silence(10000));
  ASSERT_EQ(PlaySoundHandle(sound, 1, 0), 0);  // resumes
  uint64_t at = Frame();
  RunPumping(44100);
  EXPECT_EQ(KeptLeft(at, at + 44100), Slice(samples, 66150, 110250));
  ASSERT_EQ(PlaySoundHandle(sound, 1, 1), 0);  // from the top
  at = Frame();
  RunPumping(44100);
  EXPECT_EQ(KeptLeft(at, at + 44100), Slice(samples, 0, 44100));
}

}  // namespace
